#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

#include "Vantry/ActivityLists/GroupingListViewController.h"
class QSplitter;
class QVBoxLayout;

// The main window's split view: the sidebar (the layouts above the project list) and, beside
// it, the main item.
class SidebarViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit SidebarViewController(QObject *parent = nullptr);

    // The main item's controller; becomes a child of this one. Null for none.
    Platform::ViewController *mainItemViewController() const { return m_mainItem; }
    void setMainItemViewController(Platform::ViewController *controller);

    // The project list shown in the sidebar, below the layouts; not owned (the content area
    // keeps it whatever the layout).
    GroupingListViewController *groupingListViewController() const { return m_groupingList; }
    void setGroupingListViewController(GroupingListViewController *controller);

protected:
    void loadView() override;

private:
    void placeGroupingList();

    QPointer<Platform::ViewController> m_mainItem;
    QPointer<GroupingListViewController> m_groupingList;
    QPointer<QSplitter> m_splitter;
    QPointer<QVBoxLayout> m_sidebarLayout;
};
