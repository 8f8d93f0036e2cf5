#include "Vantry/MainWindow/MainWindowCommands.h"

#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowEditCommands.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Foundation/Localization.h"

#include <QPointer>

using DateRangePicker::CalendarUnit;
using DateRangePicker::PickedDateRange;
using Platform::Menu;
using Platform::MenuItem;

namespace MainWindowCommands {

std::optional<PickedDateRange> dateRangeForCommand(const QString &actionName, int tag, int hourShift)
{
    if (actionName == QLatin1String("selectToday:"))
        return PickedDateRange::relative(0, CalendarUnit::Day, hourShift);
    if (actionName == QLatin1String("selectYesterday:"))
        return PickedDateRange::relative(-1, CalendarUnit::Day, hourShift);
    if (actionName == QLatin1String("selectThisWeek:"))
        return PickedDateRange::relative(0, CalendarUnit::Week, hourShift);
    if (actionName == QLatin1String("selectThisMonth:"))
        return PickedDateRange::relative(0, CalendarUnit::Month, hourShift);
    if (actionName == QLatin1String("selectThisYear:"))
        return PickedDateRange::relative(0, CalendarUnit::Year, hourShift);
    if (actionName == QLatin1String("selectPastDays:") && tag >= 1)
        return PickedDateRange::pastDays(tag, 0, hourShift);
    return std::nullopt;
}

namespace {
// The commands on the shown activities and their timeline; false for another action.
bool performActivityCommand(MainWindowController &controller, const QString &action)
{
    if (action == QLatin1String("reapplyAllRules:"))
        controller.reapplyAllRules();
    else if (action == QLatin1String("createTasksFromAllActivities:"))
        controller.createTasksFromAllActivities();
    else if (action == QLatin1String("zoomTimelineIn:"))
        controller.zoomTimeline(true);
    else if (action == QLatin1String("zoomTimelineOut:"))
        controller.zoomTimeline(false);
    else if (action == QLatin1String("toggleArchivedProjectVisibilityGlobally:"))
        controller.toggleArchivedProjectVisibilityGlobally();
    else
        return false;
    return true;
}
} // namespace

void perform(MainWindowController &controller, MenuItem &item)
{
    const QString action = item.actionName();
    MainWindowContentViewController *content = controller.currentContentViewController();
    CustomizedDateRangePickerView *picker = controller.dateRangePicker();
    if (action == QLatin1String("selectMainWindowTab:")) {
        controller.selectLayout(item.tag());
    } else if (action == QLatin1String("selectDetailLayoutWithMode:")) {
        controller.selectLayout(0);
        if (QTabBar *segment = controller.detailLayout().modeSegment()) {
            segment->setCurrentIndex(item.tag());
            controller.detailLayout().segmentSelected(segment);
        }
    } else if (const auto range = dateRangeForCommand(action, item.tag(), VantryLegacy::MainAppPreferences::sharedInstance().hourShift())) {
        if (picker)
            picker->setDateRange(*range);
    } else if (action == QLatin1String("selectPreviousDateRange:")) {
        if (picker)
            picker->stepBackward();
    } else if (action == QLatin1String("selectNextDateRange:")) {
        if (picker)
            picker->stepForward();
    } else if (action == QLatin1String("selectCustomDateRange:")) {
        if (picker)
            picker->openExpandedPicker();
    } else if (action == QLatin1String("toggleTimelineOrientation:")) {
        controller.toggleTimelineOrientation();
    } else if (action == QLatin1String("clearTimelineSelection:")) {
        if (content)
            content->timelineViewController().timelineView()->setSelectionRange(std::nullopt);
    } else if (action == QLatin1String("startOrStopTaskActivity:")) {
        controller.startOrStopTaskActivity(MainWindowController::SenderKind::menuItem);
    } else if (action == QLatin1String("startTaskActivity:") || action == QLatin1String("switchTaskActivity:")) {
        controller.startTaskActivity(MainWindowController::SenderKind::menuItem);
    } else if (action == QLatin1String("addTaskActivity:")) {
        controller.addTaskActivity(MainWindowController::SenderKind::menuItem);
    } else if (action == QLatin1String("editLatestTaskActivity:")) {
        controller.editLatestTaskActivity();
    } else if (action == QLatin1String("addProject:")) {
        controller.addProject(nullptr);
    } else if (performActivityCommand(controller, action)) {
    } else if (action == QLatin1String("requestCreateTasksFromSelectedActivities:")) {
        if (ActivityListController *list = controller.activityListForMenuCommands())
            list->requestCreateTasksFromSelectedActivities();
    } else if (action == QLatin1String("search:")) {
        if (QLineEdit *field = controller.searchField()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    }
}

namespace {
// Zoom, archived projects, rules and batch creation, at the end of the View menu.
template <class Add>
void addActivityCommands(const std::shared_ptr<Menu> &view, const Add &add)
{
    view->addSeparator();
    add(view, VTR("Zoom In", "Main Menu: View: Title of the item that zooms the timeline in."), QStringLiteral("zoomTimelineIn:"), 0,
        QStringLiteral("+"));
    add(view, VTR("Zoom Out", "Main Menu: View: Title of the item that zooms the timeline out."), QStringLiteral("zoomTimelineOut:"), 0,
        QStringLiteral("-"));
    view->addSeparator();
    add(view, VTR("Show Archived Projects", "Main Menu: View: Title of the item that shows or hides archived projects."),
        QStringLiteral("toggleArchivedProjectVisibilityGlobally:"));
    add(view, VTR("Reapply Rules", "Main Menu: View: Title of the item that applies the project rules to the shown activities again."),
        QStringLiteral("reapplyAllRules:"));
    add(view,
        VTR("Create Time Entries from All Activities…",
            "Main Menu: View: Title of the item that makes time entries from all activities of the date range."),
        QStringLiteral("createTasksFromAllActivities:"));
}
} // namespace

std::shared_ptr<Menu> makeMenus(MainWindowController &controller)
{
    auto bar = Menu::create();
    QPointer<MainWindowController> target(&controller);
    const auto handler = [target](MenuItem &item) {
        if (target)
            perform(*target, item);
    };
    auto add = [&](const std::shared_ptr<Menu> &menu, const QString &title, const QString &action, int tag = 0, const QString &key = {}) {
        auto item = menu->addItem(title, action, handler, key);
        item->setTag(tag);
        return item;
    };
    auto submenu = [&](const QString &title) {
        auto menu = Menu::create(title);
        menu->setItemValidator(&controller);
        auto item = MenuItem::create(title);
        item->setSubmenu(menu);
        bar->addItem(item);
        return menu;
    };

    // Edit first, as the desktop's applications place it.
    auto editItem = Platform::MenuItem::create(VTR("Edit", "Main Menu: Edit: Title of the Edit menu."));
    editItem->setSubmenu(controller.editCommands().makeMenu());
    bar->addItem(editItem);

    auto view = submenu(VTR("View", "Main Menu: View: Title of the View menu."));
    add(view, VTR("Activities", "Layout: Details: Title for the Details section."), QStringLiteral("selectMainWindowTab:"), 0,
        QStringLiteral("1"));
    add(view, VTR("Stats", "Layout: Overview: Title for the Overview section."), QStringLiteral("selectMainWindowTab:"), 1,
        QStringLiteral("2"));
    add(view, VTR("Reports", "Layout: Reports: Title for the Reports section."), QStringLiteral("selectMainWindowTab:"), 2,
        QStringLiteral("3"));
    add(view, VTR("Teams", "Layout: Teams: Title for the Teams section."), QStringLiteral("selectMainWindowTab:"), 3, QStringLiteral("4"));
    view->addSeparator();
    add(view, VTR("Unified", "Layout: Details: Title of the unified grouping mode."), QStringLiteral("selectDetailLayoutWithMode:"), 0);
    add(view, VTR("Split", "Layout: Details: Title of the split grouping mode."), QStringLiteral("selectDetailLayoutWithMode:"), 1);
    add(view, VTR("Chronological", "Layout: Details: Title of the chronological grouping mode."),
        QStringLiteral("selectDetailLayoutWithMode:"), 2);
    view->addSeparator();
    add(view, VTR("Toggle Timeline Orientation", "Main Menu: View: Title of the item that turns the timeline."),
        QStringLiteral("toggleTimelineOrientation:"));
    add(view, VTR("Clear Timeline Selection", "Main Menu: View: Title of the item that clears the timeline's selection."),
        QStringLiteral("clearTimelineSelection:"));
    add(view, VTR("Search", "Main Menu: View: Title of the item that focuses the search field."), QStringLiteral("search:"), 0,
        QStringLiteral("f"));
    addActivityCommands(view, add);

    auto go = submenu(VTR("Go", "Main Menu: Go: Title of the Go menu."));
    add(go, VTR("Today", "Date Range Picker: Menu item: the current day."), QStringLiteral("selectToday:"), 0, QStringLiteral("t"));
    add(go, VTR("Yesterday", "Date Range Picker: Menu item: the day before today."), QStringLiteral("selectYesterday:"), 0,
        QStringLiteral("y"));
    add(go, VTR("This Week", "Date Range Picker: Menu item: the current week."), QStringLiteral("selectThisWeek:"));
    add(go, VTR("This Month", "Date Range Picker: Menu item: the current month."), QStringLiteral("selectThisMonth:"));
    add(go, VTR("This Year", "Date Range Picker: Menu item: the current year."), QStringLiteral("selectThisYear:"));
    add(go, VTR("Last 7 Days", "Date Range Picker: Menu item: the seven days up to today."), QStringLiteral("selectPastDays:"), 7);
    add(go, VTR("Last 30 Days", "Date Range Picker: Menu item: the thirty days up to today."), QStringLiteral("selectPastDays:"), 30);
    go->addSeparator();
    add(go, VTR("Previous", "Main Menu: Go: Title of the item that moves the date range one step back."),
        QStringLiteral("selectPreviousDateRange:"), 0, QStringLiteral("["));
    add(go, VTR("Next", "Main Menu: Go: Title of the item that moves the date range one step forward."),
        QStringLiteral("selectNextDateRange:"), 0, QStringLiteral("]"));
    add(go, VTR("Custom Range…", "Date Range Picker: Menu item that opens the expanded picker."), QStringLiteral("selectCustomDateRange:"));

    auto timer = submenu(VTR("Timer", "Main Menu: Timer: Title of the Timer menu."));
    add(timer, VTR("Start Timer…", "Main Window: Title of the menu item that lets the user start a timer."),
        QStringLiteral("startOrStopTaskActivity:"));
    add(timer, VTR("Switch Timer…", "Main Menu: Timer: Title of the item that starts a new timer in place of the running one."),
        QStringLiteral("switchTaskActivity:"));
    add(timer, VTR("Add Time Entry…", "Main Menu: Timer: Title of the item that adds a time entry."), QStringLiteral("addTaskActivity:"));
    add(timer, VTR("Edit Latest Time Entry…", "Main Menu: Timer: Title of the item that edits the latest time entry."),
        QStringLiteral("editLatestTaskActivity:"));
    timer->addSeparator();
    add(timer, VTR("New Project", "Main Window: Toolbar: Title of the new-project button."), QStringLiteral("addProject:"));

    // The selected rows of the current activity list: validation gives the two parent items the
    // list's submenus, whose items act on the list themselves.
    auto activity = submenu(VTR("Activity", "Main Menu: Activity: Title of the Activity menu."));
    add(activity,
        VTR("Assign to Project",
            "Activity List Context Menu: Title of the menu item that lets the user select a project to assign activities to."),
        QStringLiteral("assignToProjectParentPlaceholder:"));
    add(activity, VTR("Set Billing Status", "Activity List Context Menu: Title of the menu item that lets the user change billing status."),
        QStringLiteral("setBillingStatusParentPlaceholder:"));
    activity->addSeparator();
    add(activity,
        VTR("Create Time Entries",
            "Activity List Context Menu: Context menu item for batch creating time entries for selected activities."),
        QStringLiteral("requestCreateTasksFromSelectedActivities:"));
    return bar;
}

} // namespace MainWindowCommands
