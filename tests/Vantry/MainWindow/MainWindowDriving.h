#pragma once

// The main window in a test, driven as its menus and lists would be: the queues and the fake clock
// run until all is quiet, the window's menu items are validated as opening their menus would, rows
// are selected in the lists and in the sidebar.
#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/GroupingListOutlineView.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QItemSelectionModel>

#include <chrono>
#include <memory>
#include <vector>

namespace MainWindowDriving {

// That time of today, local time.
inline QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate(), QTime(0, 0), Qt::LocalTime).toUTC().addSecs(hour * 3600 + minute * 60);
}

// The main window on the shared database, shown at a size that lays every layout out, with a
// tracker that counts as running.
inline std::unique_ptr<MainWindowController> showWindow()
{
    auto controller = std::make_unique<MainWindowController>();
    controller->setTrackerRunningCheck([] { return true; });
    controller->window()->resize(1200, 800);
    controller->window()->show();
    return controller;
}

// Closes the window and the shared database and puts the clock and the modifier keys back.
inline void closeWindow(std::unique_ptr<MainWindowController> &controller, std::shared_ptr<VantryUI::DatabaseWrapper> &wrapper)
{
    Platform::Application::setModifierFlagsOverride(std::nullopt);
    controller.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
    wrapper.reset();
    Platform::Scheduler::setShared(nullptr);
}

// Runs the window's queues (and the database's, when given), the fake clock and the event loop
// until what they start has run.
inline void settle(MainWindowController &controller, Platform::FakeScheduler &scheduler, VantryDatabase::Database *db = nullptr)
{
    for (int i = 0; i < 8; ++i) {
        if (db)
            db->dispatchQueue().waitUntilIdle();
        controller.backgroundQueue().waitUntilIdle();
        controller.prefetchQueue().waitUntilIdle();
        scheduler.advance(std::chrono::milliseconds(0));
        QCoreApplication::processEvents();
    }
}

// The item of the window's menus with that action, validated as opening its menu would.
inline std::shared_ptr<Platform::MenuItem> menuItem(const MainWindowController &controller, const QString &action)
{
    for (const auto &top : controller.windowMenus()->items())
        if (top->submenu())
            for (const auto &candidate : top->submenu()->items())
                if (candidate->actionName() == action) {
                    candidate->menu()->simulateOpen();
                    candidate->menu()->simulateClose();
                    return candidate;
                }
    return nullptr;
}

// The rows of a list whose text is one of titles, every row expanded first.
inline QList<int> rowsTitled(ActivityListController &list, const QStringList &titles)
{
    list.outlineView()->expandAll();
    QList<int> found;
    for (int row = 0; row < list.outlineView()->numberOfRows(); ++row) {
        const auto shown = list.activityHolder()->displayable(list.outlineView()->itemAtRow(row));
        if (shown && titles.contains(shown->text))
            found << row;
    }
    return found;
}

inline VantryUI::GroupingListElement sidebarProject(const MainWindowController &controller,
                                                    VantryDatabase::Identifier<VantryDatabase::Project> id)
{
    const auto element = controller.projectListModel()->item(QStringLiteral("project:%1").arg(id.rawValue));
    EXPECT_TRUE(element) << id.rawValue;
    return element ? *element : VantryUI::GroupingListElement::synthetic(QStringLiteral("missing"), QStringLiteral("missing"));
}

// Selects exactly these projects in the sidebar's project list.
inline void selectInSidebar(const MainWindowController &controller,
                            const std::vector<VantryDatabase::Identifier<VantryDatabase::Project>> &projects)
{
    GroupingListOutlineView *outline = controller.projectListController()->outlineView();
    outline->selectionModel()->clearSelection();
    for (const auto &id : projects)
        outline->selectionModel()->select(outline->itemModel().indexOf(sidebarProject(controller, id)),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace MainWindowDriving
