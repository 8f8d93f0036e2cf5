// The main window's shell: its first date range, layout selection, the routes into the content
// area, the Detail layout's grouping modes and the flush request when the window becomes key.
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DatabaseFlushRequesting.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/Application.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QWidget>

using VantryLegacy::MainAppPreferences;
using namespace std::chrono_literals;

namespace {

// Serves as both the application's delegate and the flush interface, so a flush request sent to
// the delegate ends up in this list. Nothing is flushed; the intervals are kept in the order they
// came, with an empty optional for a request that names none.
class FlushRecorder final : public Platform::ApplicationDelegate, public DatabaseFlushRequesting {
public:
    void requestDatabaseFlush(std::optional<std::chrono::milliseconds> minimumInterval) override { requests << minimumInterval; }
    QList<std::optional<std::chrono::milliseconds>> requests;
};

class MainWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
        // Every key goes, not a chosen few: these tests write the hour shift, the date range, the
        // hidden layouts and the selected segment, and one left behind would change the first
        // state of the next window or layout.
        for (const QString &key : preferences.defaults().allKeys())
            preferences.removeObject(key);
        // The pending range is held statically, outside the preferences, so wiping those does not
        // clear it. Left set, it would win over the stored range in a later case.
        PendingInitialDateRange::resetForTesting();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events << event; });
    }
    // The recorder captures this fixture, so it has to be replaced before the fixture goes; an
    // event logged afterwards would be appended to a destroyed list.
    void TearDown() override { VantryLegacy::AnalyticsWrapper::setRecorderForTesting({}); }

    QList<VantryLegacy::AnalyticsEvent> events;
};

// The raw unit is looked up and the result dereferenced unchecked, so pass only values the lookup
// knows, such as 8, 16 and 8192 used below.
DateRangePicker::PickedDateRange range(qint64 offset, quint64 unit, int hourShift)
{
    return DateRangePicker::PickedDateRange::relative(offset, *DateRangePicker::calendarUnitFromRawValue(unit), hourShift);
}

// An empty pending or stored means that source is not set at all. The stored value is raw bytes,
// so that a case can hold something that does not decode.
struct InitialRangeCase {
    const char *name;
    std::optional<PendingInitialDateRange::Value> pending;
    std::optional<QByteArray> stored;
    DateRangePicker::PickedDateRange expected;
};

class InitialRange : public MainWindowControllerTest, public ::testing::WithParamInterface<InitialRangeCase> { };

TEST_P(InitialRange, ComesFromTheLinkTheStoredRangeOrToday)
{
    // The shift is set before the controller exists. A range built from the pending value or from
    // the default takes this 3, while a stored range keeps its own: the Stored case goes in with 5
    // and must come out with 5.
    MainAppPreferences::sharedInstance().setHourShift(3);
    if (GetParam().pending)
        PendingInitialDateRange::set(GetParam().pending->unit, GetParam().pending->offset);
    if (GetParam().stored)
        MainAppPreferences::sharedInstance().set(*GetParam().stored, MainWindowController::dateRangeKey);
    MainWindowController controller;
    // Called for its effect: asking for the window loads it, and with it the picker checked next.
    controller.window();
    ASSERT_NE(controller.dateRangePicker(), nullptr);
    EXPECT_EQ(controller.dateRangePicker()->dateRange(), GetParam().expected);
    // Reading it leaves the pending range for the next window.
    EXPECT_EQ(PendingInitialDateRange::value(), GetParam().pending);
}

// Precedence runs from pending to stored to the default of offset 0, unit 16. In
// PendingWinsOverStored the stored offset -4 is ignored. Bytes that are not JSON and the unknown
// unit 32 both give the whole default, so the offset 1 stored beside that unit is dropped too.
INSTANTIATE_TEST_SUITE_P(MainWindowController, InitialRange,
                         ::testing::Values(InitialRangeCase{"Nothing", std::nullopt, std::nullopt, range(0, 16, 3)},
                                           InitialRangeCase{"Pending", PendingInitialDateRange::Value{8192, -1}, std::nullopt,
                                                            range(-1, 8192, 3)},
                                           InitialRangeCase{"PendingWinsOverStored", PendingInitialDateRange::Value{16, 0},
                                                            range(-4, 8, 0).encode(), range(0, 16, 3)},
                                           InitialRangeCase{"Stored", std::nullopt, range(-4, 8, 5).encode(), range(-4, 8, 5)},
                                           InitialRangeCase{"StoredGarbage", std::nullopt, QByteArray("{not json"), range(0, 16, 3)},
                                           InitialRangeCase{"StoredUnknownUnit", std::nullopt,
                                                            QByteArray(R"({"kind":"relative","offset":1,"unit":32})"), range(0, 16, 3)}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(MainWindowControllerTest, AStoredAbsoluteRangeIsShownAsStored)
{
    const auto stored = range(0, 16, 0);
    const auto absolute = DateRangePicker::PickedDateRange::absolute(QDate(2026, 3, 2), QDate(2026, 3, 8), 2);
    MainAppPreferences::sharedInstance().set(absolute.encode(), MainWindowController::dateRangeKey);
    MainWindowController controller;
    controller.window();
    EXPECT_EQ(controller.dateRangePicker()->dateRange(), absolute);
    // A range of the other kind must compare unequal; without this, the check above would also
    // pass if equality ignored how a range was made.
    EXPECT_NE(controller.dateRangePicker()->dateRange(), stored);
}

// The position counts all layouts, hidden ones included. An empty expectedSidebar means that no
// sidebar row is selected.
struct LayoutCase {
    const char *name;
    int position;
    QStringList hidden;
    int expectedLayout;
    std::optional<int> expectedSidebar;
};

class LayoutSelection : public MainWindowControllerTest, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(LayoutSelection, SelectsVisibleLayoutsInTheSidebarAndHiddenOnesDirectly)
{
    if (!GetParam().hidden.isEmpty())
        MainAppPreferences::sharedInstance().set(GetParam().hidden, MainWindowController::hiddenLayoutIdentifiersKey);
    MainWindowController controller;
    controller.window();
    // Starting from layout 1 makes a refused position visible: -1 and 4 must leave 1 in place,
    // which differs from falling back to 0. It also means that position 0 has to cause a real
    // change.
    controller.selectLayout(1);
    controller.selectLayout(GetParam().position);
    EXPECT_EQ(controller.currentLayoutIndex(), GetParam().expectedLayout);
    EXPECT_EQ(controller.sidebarSelection(), GetParam().expectedSidebar);
}

INSTANTIATE_TEST_SUITE_P(MainWindowController, LayoutSelection,
                         ::testing::Values(LayoutCase{"Detail", 0, {}, 0, 0}, LayoutCase{"Teams", 3, {}, 3, 3},
                                           LayoutCase{"BelowRange", -1, {}, 1, 1}, LayoutCase{"AboveRange", 4, {}, 1, 1},
                                           LayoutCase{"HiddenLayout", 2, {QStringLiteral("ReportsLayout")}, 2, std::nullopt},
                                           LayoutCase{"OtherLayoutHidden", 0, {QStringLiteral("ReportsLayout")}, 0, 0}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(MainWindowControllerTest, CommandsReachTheContentArea)
{
    MainWindowController controller;
    EXPECT_EQ(controller.currentContentViewController(), nullptr);
    controller.editTaskActivity(1); // nothing there yet: nothing happens
    controller.window();
    MainWindowContentViewController *content = controller.currentContentViewController();
    ASSERT_NE(content, nullptr);

    // The spy needs the content controller, which is null until the window has been loaded.
    QSignalSpy edits(content, &MainWindowContentViewController::editTaskActivityRequested);
    controller.editTaskActivity(-5);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.at(0).at(0).toLongLong(), -5);

    // The content area's project list takes the command (without a database it adds nothing).
    QPushButton button;
    controller.addProject(&button);
    controller.addProject(nullptr);
    // The list has been empty since SetUp, so exactly two events also shows that loading the
    // window and the edit command logged nothing.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).name, QStringLiteral("GroupingListViewController.addProject"));
    EXPECT_EQ(events.at(0).attributes.value(QStringLiteral("eventSource")), QStringLiteral("button"));
    EXPECT_EQ(events.at(1).attributes.value(QStringLiteral("eventSource")), QStringLiteral("unknown"));

    // A plain view controller is not of the main window's content type, so the getter answers null
    // although content is set.
    controller.setContentViewController(new Platform::ViewController);
    EXPECT_EQ(controller.currentContentViewController(), nullptr);
}

TEST_F(MainWindowControllerTest, BecomingKeyAsksTheDelegateForAFlush)
{
    // The application and the recorder are declared outside the inner block, so they outlive the
    // controller that reaches them through the shared pointer.
    Platform::Application application;
    Platform::Application::setShared(&application);
    FlushRecorder recorder;
    application.setDelegate(&recorder);
    {
        MainWindowController controller;
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers before it returns, so the request can be checked at once, without a
        // real activation by the window system.
        QCoreApplication::sendEvent(controller.window(), &activate);
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests.constFirst(), std::optional(30'000ms));
    }
    // The delegate and the shared pointer refer to objects on this stack, so both are cleared
    // before those go out of scope.
    application.setDelegate(nullptr);
    Platform::Application::setShared(nullptr);
}

struct SegmentCase {
    const char *name;
    std::optional<qint64> stored;
    int expected;
};

class StoredSegment : public MainWindowControllerTest, public ::testing::WithParamInterface<SegmentCase> { };

TEST_P(StoredSegment, StartsTheDetailLayoutInItsMode)
{
    if (GetParam().stored)
        MainAppPreferences::sharedInstance().set(*GetParam().stored, QStringLiteral("DetailLayout_selectedSection"));
    // The layout is made after the preference is written, because its starting mode is taken from
    // there.
    DetailLayout layout;
    EXPECT_EQ(layout.activeGroupingMode(), GetParam().expected);
    EXPECT_EQ(layout.modeSegment()->currentIndex(), GetParam().expected);
}

// Modes 0, 1 and 2 are kept; 5 and -1 lie outside them and start in mode 0, as an unset preference
// does.
INSTANTIATE_TEST_SUITE_P(MainWindowController, StoredSegment,
                         ::testing::Values(SegmentCase{"Unset", std::nullopt, 0}, SegmentCase{"Zero", 0, 0}, SegmentCase{"One", 1, 1},
                                           SegmentCase{"Two", 2, 2}, SegmentCase{"Five", 5, 0}, SegmentCase{"Negative", -1, 0}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(MainWindowControllerTest, ChoosingASegmentStoresAndLogsTheMode)
{
    DetailLayout layout;
    QSignalSpy refresh(&layout, &DetailLayout::refreshRequested);
    layout.modeSegment()->setCurrentIndex(2);
    EXPECT_EQ(layout.activeGroupingMode(), 0) << "setting the index from code is no choice yet";
    // This call is the user's route. It reads the index set above, and it alone changes the mode,
    // stores 2, logs one event and asks for one refresh.
    layout.segmentSelected(layout.modeSegment());
    EXPECT_EQ(layout.activeGroupingMode(), 2);
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("DetailLayout_selectedSection")), 2);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.constFirst().name, QStringLiteral("DetailLayout.controllerSelected"));
    EXPECT_EQ(events.constFirst().attributes.value(QStringLiteral("contentIdentifier")), QStringLiteral("ChronologicalGrouping"));
    EXPECT_EQ(refresh.size(), 1);
}

} // namespace
