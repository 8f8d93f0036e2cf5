#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

class QSplitter;

// The main window's split view: the sidebar of layouts and, beside it, the main item.
class SidebarViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit SidebarViewController(QObject *parent = nullptr);

    // The main item's controller; becomes a child of this one. Null for none.
    Platform::ViewController *mainItemViewController() const { return m_mainItem; }
    void setMainItemViewController(Platform::ViewController *controller);

protected:
    void loadView() override;

private:
    QPointer<Platform::ViewController> m_mainItem;
    QPointer<QSplitter> m_splitter;
};
