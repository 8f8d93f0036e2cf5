// The toolbar: the timer button's text, image and tint; starting and stopping only with a
// tracker running; the orientation toggle's validation; the title after the layout.
#include "Vantry/MainWindow/MainWindowCommands.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowToolbar.h"

#include "Frameworks/VantryDatabase/Entities/FilterWrapper.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"
#include "Frameworks/VantryUI/ScreenDurationTracker.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QToolBar>

#include <algorithm>
#include <QEvent>
#include <QMessageBox>
#include <QToolButton>

using VantryLegacy::MainAppPreferences;

using namespace std::chrono_literals;

namespace {

// Builds the state of a running entry from only the two parts the button reads here. A given
// project gets the colour #3366cc, the one the table below expects as its tint, and without a
// project info.project stays unset.
VantryUI::OngoingTaskActivityInfo running(std::optional<QString> title, std::optional<QString> project)
{
    VantryUI::OngoingTaskActivityInfo info;
    info.taskActivity.title = std::move(title);
    if (project) {
        VantryDatabase::Project p;
        p.title = *project;
        p.color = QStringLiteral("#3366cc");
        info.project = p;
    }
    return info;
}

TEST(TimerButtonState, NamesTheRunningTimerAndTintsForItsProject)
{
    // The last three fields are the expected results. A color of nullopt means the button must
    // carry no tint.
    struct Case {
        const char *name;
        std::optional<VantryUI::OngoingTaskActivityInfo> running;
        bool tint;
        TimerButtonState::Action action;
        QString text;
        std::optional<QColor> color;
    };
    const QColor blue(QStringLiteral("#3366cc"));
    using A = TimerButtonState::Action;
    // The text takes a non-empty title first, then the project's title, then the plain "Stop
    // Timer". An empty title counts as none, so EmptyTitle yields "Stop 'Client Work'". The tint
    // needs both the flag and a project: ProjectOnly has the project but passes false and gets no
    // colour. TitleWithMarks holds a percent sign followed by an at sign, which has to reach the
    // text as it stands and not be taken for a format placeholder.
    for (const Case &c : std::vector<Case>{
             {"NoTimer", std::nullopt, true, A::start, QStringLiteral("Start Timer"), std::nullopt},
             {"Titled", running(QStringLiteral("Write report"), QStringLiteral("Client Work")), true, A::stop,
              QStringLiteral("Stop 'Write report'"), blue},
             {"ProjectOnly", running(std::nullopt, QStringLiteral("Client Work")), false, A::stop, QStringLiteral("Stop 'Client Work'"),
              std::nullopt},
             {"EmptyTitle", running(QString(), QStringLiteral("Client Work")), true, A::stop, QStringLiteral("Stop 'Client Work'"), blue},
             {"Nothing", running(std::nullopt, std::nullopt), true, A::stop, QStringLiteral("Stop Timer"), std::nullopt},
             {"TitleWithMarks", running(QStringLiteral("50%@home"), std::nullopt), true, A::stop, QStringLiteral("Stop '50%@home'"),
              std::nullopt},
         }) {
        const auto state = TimerButtonState::make(c.running, c.tint);
        EXPECT_EQ(state.action, c.action) << c.name;
        EXPECT_EQ(state.text, c.text) << c.name;
        EXPECT_EQ(state.tint, c.color) << c.name;
        // The symbol follows the action alone, so neither title, project nor tint may change it.
        EXPECT_EQ(state.symbolName, c.action == A::start ? QStringLiteral("clock.badge.play") : QStringLiteral("clock.badge.stop"));
    }
}

TEST(DeviceFilterState, AllDevicesReadEverythingAndAChoiceOnlyKnownDevices)
{
    using VantryDatabase::Device;
    using VantryUI::DeviceSelection;
    // The name stays optional because an unnamed device is titled in its own way. The uuid is what
    // a selection refers to, while the numeric ID is what the holder is given for one of its
    // devices.
    const auto device = [](qint64 id, const char *uuid, std::optional<QString> name) {
        Device d;
        d.id = VantryDatabase::Identifier<Device>(id);
        d.uuid = QString::fromLatin1(uuid);
        d.name = std::move(name);
        return d;
    };
    const Device laptop = device(1, "A", QStringLiteral("Laptop"));
    const Device desk = device(2, "B", std::nullopt);
    // The second argument is the ID of desk, which makes desk this computer. That is why the
    // unnamed desk can be titled "This Computer" below.
    const auto holder = std::make_shared<const VantryDatabase::DevicesHolder>(std::vector<Device>{laptop, desk},
                                                                              VantryDatabase::Identifier<Device>(2));
    struct Case {
        const char *name;
        DeviceSelection selection;
        std::shared_ptr<const VantryDatabase::DevicesHolder> devices;
        // An unset filter and an empty one are opposites: nullopt puts no limit on the devices,
        // while an empty vector matches none of them.
        std::optional<std::vector<Device>> filter;
        QString title;
    };
    // A choice is resolved against the known devices, and the title counts what was found, not
    // what was asked for. Choosing "Z", or choosing "A" while the holder is null, gives an empty
    // filter and "0 Devices" and does not fall back to all devices. A single match is titled by
    // its name, and two matches become "2 Devices".
    for (const Case &c : std::vector<Case>{
             {"all", DeviceSelection::all(), holder, std::nullopt, QStringLiteral("All Devices")},
             {"all without devices known", DeviceSelection::all(), nullptr, std::nullopt, QStringLiteral("All Devices")},
             {"one named", DeviceSelection::devices({QStringLiteral("A")}), holder, std::vector<Device>{laptop}, QStringLiteral("Laptop")},
             {"this computer without a name", DeviceSelection::devices({QStringLiteral("B")}), holder, std::vector<Device>{desk},
              QStringLiteral("This Computer")},
             {"both", DeviceSelection::devices({QStringLiteral("A"), QStringLiteral("B")}), holder, std::vector<Device>{laptop, desk},
              QStringLiteral("2 Devices")},
             {"a device that is gone", DeviceSelection::devices({QStringLiteral("Z")}), holder, std::vector<Device>{},
              QStringLiteral("0 Devices")},
             {"a choice before the devices are known", DeviceSelection::devices({QStringLiteral("A")}), nullptr, std::vector<Device>{},
              QStringLiteral("0 Devices")},
         }) {
        auto filter = DeviceFilterState::filter(c.selection, c.devices);
        // The order of the filter's devices is not part of the expectation, so they are sorted by
        // uuid before comparing. The check skips the unset filter of the "all" rows, which has
        // nothing to sort.
        if (filter)
            std::sort(filter->begin(), filter->end(), [](const Device &a, const Device &b) { return a.uuid < b.uuid; });
        EXPECT_EQ(filter, c.filter) << c.name;
        EXPECT_EQ(DeviceFilterState::buttonTitle(c.selection, c.devices), c.title) << c.name;
    }
}

TEST(TaskSuggestionsHint, IsDueWhenMostOfALongEnoughTotalIsAssigned)
{
    // Durations are given in seconds, so the ten-hour rows pass a total of 36000.
    const double hour = 3600;
    // Taken from the controller, so that the two rows at the border move along if the threshold
    // changes.
    const double minimum = MainWindowController::minimumTotalTimeToColorUnassignedItem;
    struct Case {
        const char *name;
        double total;
        std::optional<double> unassigned;
        bool due;
    };
    // Both limits are inclusive. Two of ten hours is exactly 20% unassigned and still due, while
    // 2.5 hours is 25% and not. A total equal to the minimum counts, and one second less does not,
    // even with nothing unassigned. An unknown unassigned time is not read as zero, which would
    // make the hint due.
    for (const Case &c : std::vector<Case>{
             {"15% unassigned", 10 * hour, 1.5 * hour, true},
             {"exactly a fifth", 10 * hour, 2 * hour, true},
             {"25% unassigned", 10 * hour, 2.5 * hour, false},
             {"unassigned time unknown", 10 * hour, std::nullopt, false},
             {"all assigned", 10 * hour, 0, true},
             {"a total just long enough", minimum, 0.1 * minimum, true},
             {"a total too short", minimum - 1, 0, false},
         })
        EXPECT_EQ(MainWindowController::taskSuggestionsHintIsDue(VantryDatabase::ItemDurations({}, c.total, c.unassigned)), c.due)
            << c.name;
}

TEST(FiltersButtonState, NamesOneFilterAndCountsSeveral)
{
    using VantryUI::GroupingListElement;
    // Wraps a bare filter in the shared, constant wrapper that a grouping list element is made
    // from, so no database is needed.
    const auto filter = [](qint64 id, const char *title) {
        VantryDatabase::Filter f;
        f.id = VantryDatabase::Identifier<VantryDatabase::Filter>(id);
        f.title = QString::fromLatin1(title);
        return GroupingListElement::filter(std::make_shared<const VantryDatabase::FilterWrapper>(f));
    };
    const auto meetings = filter(1, "Meetings");
    const auto deepWork = filter(2, "Deep Work");
    // The group row can be selected like a filter but is not one, which is what the rows with
    // header are about.
    const auto header = GroupingListElement::virtualElement(VantryUI::VirtualGroupingListElement::filtersHeader({}));
    struct Case {
        const char *name;
        std::vector<GroupingListElement> selected;
        QString title;
        bool active;
    };
    // The group row selected alone leaves the button inactive with its plain title. Among several
    // elements it does count, as the number is the size of the selection: two filters and the
    // header give "3 Filters".
    for (const Case &c : std::vector<Case>{
             {"None", {}, QStringLiteral("Filters"), false},
             {"TheGroupRow", {header}, QStringLiteral("Filters"), false},
             {"One", {meetings}, QStringLiteral("Meetings"), true},
             {"Two", {meetings, deepWork}, QStringLiteral("2 Filters"), true},
             {"Three", {meetings, deepWork, header}, QStringLiteral("3 Filters"), true},
         }) {
        const auto state = FiltersButtonState::make(c.selected);
        EXPECT_EQ(state.title, c.title) << c.name;
        EXPECT_EQ(state.active, c.active) << c.name;
        // The filled circle goes with an active selection and the outlined one with none, whatever
        // the title says.
        EXPECT_EQ(state.imageName,
                  c.active ? QStringLiteral("line.horizontal.3.decrease.circle.fill") : QStringLiteral("line.horizontal.3.decrease.circle"))
            << c.name;
    }
}

// Gives each test unset window preferences and a record of the analytics events it causes. Both
// preference stores and the recorder are shared by the whole process, so a value left by one test
// would otherwise reach the next.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        resetWindowSettings(VantryLegacy::HelperPreferences::sharedInstance());
        // The recorder captures this fixture, so it has to be taken out again in TearDown, before
        // the fixture is destroyed.
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events << event.name; });
    }
    void TearDown() override { VantryLegacy::AnalyticsWrapper::setRecorderForTesting({}); }
    // Names only, in the order they were logged; attributes are dropped.
    QStringList events;
};

TEST_F(ToolbarTest, TheTintFollowsTheWindowsSettingElseTheHelpers)
{
    // With neither setting stored, the tint is on.
    EXPECT_TRUE(TimerButtonState::tintForProjectSetting());
    VantryLegacy::HelperPreferences::sharedInstance().set(false, QStringLiteral("colorStatusItemForCurrentTaskProject"));
    EXPECT_FALSE(TimerButtonState::tintForProjectSetting());
    // The helper's value is still false at this point, so a true result can come only from the
    // window's own setting, which takes precedence.
    MainAppPreferences::sharedInstance().set(true, QStringLiteral("MainWindowController_colorStopTimerItemForCurrentTimerProject"));
    EXPECT_TRUE(TimerButtonState::tintForProjectSetting());
}

TEST_F(ToolbarTest, StartingWithoutATrackerLogsThenAlertsAndOpensNothing)
{
    MainWindowController controller;
    // Replaces the question whether a tracker is running, so the answer does not depend on the
    // machine the test runs on.
    controller.setTrackerRunningCheck([] { return false; });
    // Called for its effect: it loads the window, and with it the toolbar whose buttons are asked
    // for next.
    controller.window();
    QToolButton *start = controller.startTaskActivityButton();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), QStringLiteral("Start Timer"));
    start->click();
    // The whole list is compared, so the press must be logged even though the start is refused,
    // and nothing else may be logged beside it.
    EXPECT_EQ(events, QStringList{QStringLiteral("MainWindowController.startTaskActivityButtonPressed")});
    // The alert is looked up by object name below the window, so it must be a child of the window
    // and still exist after click() has returned.
    auto *alert = controller.window()->findChild<QMessageBox *>(QStringLiteral("trackerMissingAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), TrackerMissingAlert::messageText());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal) << "a sheet on the window";
    // Takes the alert out of the window's children. Otherwise the last expectation of this test
    // would find this one again and could not tell whether stopping had opened another.
    delete alert;

    // Stopping with no timer running does nothing at all, not even the alert.
    events.clear();
    controller.stopTaskActivity(start);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(controller.window()->findChild<QMessageBox *>(QStringLiteral("trackerMissingAlert")));
}

// A database that cannot be opened: nothing can be added or timed, and the toolbar's and the
// menu's commands that need the database are off and say why, before and after the window loads.
TEST_F(ToolbarTest, WithoutItsDatabaseTheCommandsThatNeedItAreOffAndSayWhy)
{
    const QString reason = QStringLiteral("Vantry cannot open its database");
    for (const bool beforeLoading : {true, false}) {
        SCOPED_TRACE(beforeLoading ? "told before the window loads" : "told after");
        MainWindowController controller;
        // At this point there is no toolbar yet, so the controller has to keep the reason and
        // apply it when the window loads.
        if (beforeLoading)
            controller.setDatabaseUnavailable(reason);
        controller.window();
        if (!beforeLoading)
            controller.setDatabaseUnavailable(reason);
        auto *newProject = controller.window()->findChild<QAction *>(QStringLiteral("newProjectItem"));
        ASSERT_TRUE(newProject);
        EXPECT_FALSE(newProject->isEnabled());
        EXPECT_EQ(newProject->toolTip(), QStringLiteral("New Project\n") + reason);
        for (QToolButton *button : {controller.addTaskActivityButton(), controller.startTaskActivityButton()}) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->isEnabled());
            // The tooltip keeps the button's own text as its first line and adds the reason as the
            // second, for example "Start Timer" above "Vantry cannot open its database".
            EXPECT_EQ(button->toolTip(), button->text() + u'\n' + reason);
        }
        // The items are made from a title and an action name alone, so validation has to decide by
        // the action name and the controller's state.
        for (const QString &action :
             {QStringLiteral("startOrStopTaskActivity:"), QStringLiteral("switchTaskActivity:"), QStringLiteral("addTaskActivity:"),
              QStringLiteral("editLatestTaskActivity:"), QStringLiteral("addProject:")}) {
            auto item = Platform::MenuItem::create(QStringLiteral("Command"), action);
            EXPECT_FALSE(controller.validateMenuItem(*item)) << action.toStdString();
        }
        // The commands that need no database stay on.
        auto search = Platform::MenuItem::create(QStringLiteral("Search"), QStringLiteral("search:"));
        EXPECT_TRUE(controller.validateMenuItem(*search));
    }
}

TEST_F(ToolbarTest, TheWindowIsTitledAfterItsLayoutAndTheToggleNeedsATimeline)
{
    MainWindowController controller;
    controller.window();
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Activities"));
    // Layouts are chosen by index: 0 is Activities, 1 is Stats and 2 is the reports layout that
    // the screen time tests use.
    controller.selectLayout(1);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Stats"));
    // No data prepared: neither timeline nor explainer, so nothing to turn.
    ASSERT_TRUE(controller.toggleTimelineOrientationItem());
    EXPECT_FALSE(controller.toggleTimelineOrientationItem()->isEnabled());
    // The filters popover opens once, however often it is asked for.
    controller.showFilters();
    ASSERT_TRUE(controller.filterListPopover());
    EXPECT_TRUE(controller.filterListPopover()->isVisible());
    QWidget *popover = controller.filterListPopover();
    controller.showFilters();
    // The same pointer shows that the second request kept the open popover instead of building
    // another, and the count below shows that it was not logged again.
    EXPECT_EQ(controller.filterListPopover(), popover);
    EXPECT_EQ(events.count(QStringLiteral("MainWindowController.showFilters")), 1);
    popover->hide();

    // A plain view controller has no content area that could rule the toggle out. Validation then
    // leaves the item enabled, unlike the case above, where a content area exists but has no
    // timeline to turn.
    controller.setContentViewController(new Platform::ViewController);
    controller.validateToolbarItems();
    EXPECT_TRUE(controller.toggleTimelineOrientationItem()->isEnabled()) << "no content area: enabled";
}

} // namespace

namespace {

TEST_F(ToolbarTest, ScreenTimeIsTrackedUnderTheCurrentLayoutWhileTheWindowIsKey)
{
    MainWindowController controller;
    QWidget *window = controller.window();
    EXPECT_EQ(controller.trackedScreenName(), std::nullopt) << "not key yet";
    // The window is not shown here, so its activation is sent by hand. sendEvent delivers at once,
    // and the next line can already read the result.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activate);
    EXPECT_EQ(controller.trackedScreenName(), QStringLiteral("DetailLayout.UnifiedGrouping"));
    // Changing the layout while the window is key switches the tracked name directly, without a
    // new activation.
    controller.selectLayout(2);
    EXPECT_EQ(controller.trackedScreenName(), QStringLiteral("ReportsLayout.new"));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window, &deactivate);
    EXPECT_EQ(controller.trackedScreenName(), std::nullopt);
    // Switching layouts while not key tracks nothing.
    controller.selectLayout(0);
    EXPECT_EQ(controller.trackedScreenName(), std::nullopt);
    // The layout chosen while the window was not key is picked up now, so tracking resumes under
    // layout 0 and not under the reports layout tracked last.
    QCoreApplication::sendEvent(window, &activate);
    EXPECT_EQ(controller.trackedScreenName(), QStringLiteral("DetailLayout.UnifiedGrouping"));
}

} // namespace

namespace {

TEST_F(ToolbarTest, HiddenLabelsLeaveImagesAndTooltips)
{
    // Set before the controller exists, so the toolbar is built with its labels already hidden.
    MainAppPreferences::sharedInstance().set(true, QStringLiteral("MainWindowController_hideToolbarButtonLabels"));
    MainWindowController controller;
    controller.window();
    for (QToolButton *button : {controller.startTaskActivityButton(), controller.addTaskActivityButton()}) {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << button->objectName().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
    // With the label hidden, the tooltip is where the user can still read the button's text.
    EXPECT_EQ(controller.startTaskActivityButton()->toolTip(), QStringLiteral("Start Timer"));
}

TEST_F(ToolbarTest, TogglingTheOrientationTurnsTheTimelineAndIsLogged)
{
    MainWindowController controller;
    controller.window();
    // A reference to the controller's live value, so each value() below reads the current state,
    // while before is a copy of the first one.
    auto &orientation = controller.currentContentViewController()->timelineOrientation();
    const auto before = orientation.value();
    controller.toggleTimelineOrientation();
    EXPECT_NE(orientation.value(), before);
    EXPECT_EQ(events.count(QStringLiteral("MainWindowController.toggleTimelineOrientation")), 1);
    // There are two orientations, so a second toggle must lead back to the first.
    controller.toggleTimelineOrientation();
    EXPECT_EQ(orientation.value(), before);
}

} // namespace

namespace {

TEST(DeviceFilterButton, StartsFromTheStoredChoiceAndStoresTheNextOne)
{
    resetWindowSettings(MainAppPreferences::sharedInstance());
    // Stored before the controller is created, as the choice is read when the window starts. The
    // uuid is one that the new database does not contain.
    DeviceFilterState::store(VantryUI::DeviceSelection::devices({QStringLiteral("another-computer")}));
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(VantryTest::temporaryRoot()).filePath(QStringLiteral("device-filter.sqlite"));
    auto wrapper = VantryUI::DatabaseWrapper::open(options);
    ASSERT_TRUE(wrapper);
    // The controller takes no database as an argument, so it is given this one through the shared
    // instance.
    VantryUI::DatabaseWrapper::setSharedInstance(wrapper);
    {
        // The inner scope destroys the controller before the shared database is cleared below.
        MainWindowController controller;
        controller.window();
        QAction *item = nullptr;
        for (QAction *action : controller.window()->findChild<QToolBar *>(QStringLiteral("MainWindowToolbar"))->actions())
            if (action->objectName() == QLatin1String("deviceSelectionItem"))
                item = action;
        ASSERT_TRUE(item);
        EXPECT_EQ(controller.deviceSelection().value(), VantryUI::DeviceSelection::devices({QStringLiteral("another-computer")}));
        // A computer this database never heard of: nothing is read, and the button stays to undo it.
        EXPECT_EQ(controller.deviceSelectionButton()->text(), QStringLiteral("0 Devices"));
        EXPECT_TRUE(item->isVisible());

        // Accepting a value is all that is done here: the stored choice, the button's text and the
        // item's visibility must all follow from it without a further call.
        controller.deviceSelection().accept(VantryUI::DeviceSelection::all());
        EXPECT_EQ(DeviceFilterState::storedSelection(), VantryUI::DeviceSelection::all());
        EXPECT_EQ(controller.deviceSelectionButton()->text(), QStringLiteral("All Devices"));
        EXPECT_FALSE(item->isVisible()) << "one computer's records: nothing to choose";
    }
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

} // namespace

namespace {

// The time spent on each layout while the window is key, on the fake clock: each period is told
// once, with its own layout's name and length, when the layout or the key state changes.
TEST_F(ToolbarTest, ScreenTimeIsToldWithTheDurationOfEachPeriod)
{
    // A local object that is installed as the shared scheduler, so the shared pointer has to be
    // reset before this function ends.
    Platform::FakeScheduler scheduler;
    scheduler.install();
    std::vector<std::pair<QString, double>> told;
    // Replaces the fixture's recorder for this test, so events stays empty and only the screen
    // duration events are kept, as pairs of name and seconds.
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) {
        if (event.name == VantryUI::ScreenDurationTracker::eventName)
            told.emplace_back(event.attributes.value(QStringLiteral("screenName")).toString(),
                              event.attributes.value(QStringLiteral("duration")).toDouble());
    });
    {
        // The scope ends before the list is compared, so anything reported while the controller is
        // destroyed would be counted as well.
        MainWindowController controller;
        QWidget *window = controller.window();
        QEvent activate(QEvent::WindowActivate);
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(window, &activate);
        scheduler.advance(40s);
        // Ends the first period at 40 seconds and starts the next one under the reports layout,
        // which runs for 25 seconds until the window stops being key.
        controller.selectLayout(2);
        scheduler.advance(25s);
        QCoreApplication::sendEvent(window, &deactivate);
        // Not key: nothing counts, whatever is shown.
        scheduler.advance(300s);
        controller.selectLayout(1);
        scheduler.advance(60s);
        QCoreApplication::sendEvent(window, &activate);
        // The period goes on across the second activation: 7.5 and 2.5 seconds are told as one
        // entry of 10. Restarting there would give two entries or lose the first part.
        scheduler.advance(7500ms);
        // Becoming key again on the same layout is the same period.
        QCoreApplication::sendEvent(window, &activate);
        scheduler.advance(2500ms);
        QCoreApplication::sendEvent(window, &deactivate);
    }
    // The 300 and 60 seconds spent while not key appear nowhere, and layout 1 is told only for the
    // time after the window became key again.
    const std::vector<std::pair<QString, double>> expected{
        {QStringLiteral("DetailLayout.UnifiedGrouping"), 40.0},
        {QStringLiteral("ReportsLayout.new"), 25.0},
        {QStringLiteral("OverviewLayout"), 10.0},
    };
    EXPECT_EQ(told, expected);
    Platform::Scheduler::setShared(nullptr);
}

// Commands chosen in the menu bar are told as such.
TEST_F(ToolbarTest, MenuCommandsAreLoggedAsMenuItemPresses)
{
    MainWindowController controller;
    // With a tracker reported as running, the start commands are not stopped by the missing
    // tracker alert.
    controller.setTrackerRunningCheck([] { return true; });
    controller.window();
    for (const char *action : {"addTaskActivity:", "startTaskActivity:", "startOrStopTaskActivity:"}) {
        Platform::MenuItem item(QStringLiteral("Command"), QString::fromLatin1(action));
        MainWindowCommands::perform(controller, item);
    }
    EXPECT_EQ(events.count(QStringLiteral("MainWindowController.addTaskActivityMenuItemPressed")), 1);
    // Two of the three commands end here: no timer is running, so startOrStopTaskActivity: acts as
    // a start and is logged under the same name as startTaskActivity:.
    EXPECT_EQ(events.count(QStringLiteral("MainWindowController.startTaskActivityMenuItemPressed")), 2);
    // A command from the menu must not be logged as a button press too, so every name ending in
    // "Pressed" has to end in "MenuItemPressed".
    EXPECT_FALSE(std::any_of(events.cbegin(), events.cend(), [](const QString &name) {
        return name.endsWith(QLatin1String("Pressed")) && !name.endsWith(QLatin1String("MenuItemPressed"));
    }));
    // The toolbar's buttons stay buttons.
    events.clear();
    controller.addTaskActivityButton()->click();
    EXPECT_EQ(events.count(QStringLiteral("MainWindowController.addTaskActivityButtonPressed")), 1);
}

} // namespace
