#pragma once

#include "Vantry/MainWindow/SidebarContentController.h"

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

class GroupingListViewController;
class QSplitter;

class SidebarViewControllerDelegate {
public:
    virtual ~SidebarViewControllerDelegate() = default;
    virtual void layoutSelected(SidebarItem &item) = 0;
    virtual void hideLayout(SidebarItem &item) = 0;
};

// The main window's split view: the sidebar (the layouts above the project list) and, beside
// it, the main item.
class SidebarViewController : public Platform::ViewController, public SidebarContentControllerDelegate {
    Q_OBJECT
public:
    explicit SidebarViewController(QObject *parent = nullptr);

    void setDelegate(SidebarViewControllerDelegate *delegate) { m_delegate = delegate; }

    // The sidebar item's controller: the layout rows and the project list.
    SidebarContentController &sidebarContentController() const { return *m_sidebarContent; }

    // The main item's controller; becomes a child of this one. Null for none.
    Platform::ViewController *mainItemViewController() const { return m_mainItem; }
    void setMainItemViewController(Platform::ViewController *controller);

    // The project list shown in the sidebar, below the layouts; not owned (the content area
    // keeps it whatever the layout).
    GroupingListViewController *groupingListViewController() const;
    void setGroupingListViewController(GroupingListViewController *controller);

    // SidebarContentControllerDelegate
    void sidebarContentControllerDidSelect(SidebarContentController &controller, SidebarItem &item) override;
    void sidebarContentControllerDidRequestToHide(SidebarContentController &controller, SidebarItem &item) override;

protected:
    void loadView() override;

private:
    SidebarViewControllerDelegate *m_delegate = nullptr;
    SidebarContentController *m_sidebarContent;
    QPointer<Platform::ViewController> m_mainItem;
    QPointer<QSplitter> m_splitter;
};
