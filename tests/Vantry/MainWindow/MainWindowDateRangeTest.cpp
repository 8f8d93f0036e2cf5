// The window's date range on a fake clock: re-resolved on a new day, on becoming key and on an
// hour-shift change; stored on every change, after queued work is given up; the busy
// indicator's delays; the layout restored at load and hidden from the sidebar.
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowDateRange.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/MainWindow/OverviewLayout.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/TeamsLayout.h"
#include "Vantry/MainWindow/SidebarContentController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <atomic>

using DateRangePicker::CalendarUnit;
using DateRangePicker::PickedDateRange;
using VantryDatabase::DateRange;
using VantryLegacy::MainAppPreferences;
using namespace std::chrono_literals;

namespace {

// All dates lie in January 2026, so a test names just the day and the time: utc(6, 0) is the
// midnight that ends the 5th.
QDateTime utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute), Qt::UTC);
}

class DateRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before any controller is made, so that timers started by the window run on
        // this clock and move when a test advances it.
        clock.install();
        resetWindowSettings(VantryLegacy::MainAppPreferences::sharedInstance());
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events << event; });
    }
    void TearDown() override
    {
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        // The clock is a member of the fixture. The shared pointer is cleared here, while the
        // clock still exists, so nothing later reaches a destroyed scheduler.
        Platform::Scheduler::setShared(nullptr);
    }

    Platform::FakeScheduler clock{utc(5, 9)};
    QList<VantryLegacy::AnalyticsEvent> events;
};

TEST_F(DateRangeTest, TodayMovesOnAtMidnightWhenTheWindowBecomesKeyAndWithThePicker)
{
    // A fixed zone keeps the expected midnights the same on every machine.
    const QTimeZone zone = QTimeZone::utc();
    // A relay hands its current value to a new subscriber, which is why the first range arrives
    // during subscribe. The key subject holds no value, so the first range must not wait for it.
    Rx::BehaviorRelay<PickedDateRange> picker(PickedDateRange::relative(0, CalendarUnit::Day));
    Rx::PublishSubject<Rx::Unit> key;
    Rx::BehaviorRelay<int> hourShift(0);
    std::vector<DateRange> seen;
    auto subscription = MainWindowDateRange::resolved(picker.asObservable(), key.asObservable(),
                                                      MainWindowDateRange::dayChanges(zone, clock), hourShift.asObservable(), zone)
                            .subscribe([&](const DateRange &range) { seen.push_back(range); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), DateRange(utc(5, 0), utc(6, 0)));

    // Within the day nothing changes, even when the window becomes key.
    clock.advance(std::chrono::hours(14) + 59min);
    // The clock has gone from 09:00 to 23:59. The key event makes the range resolve again, but it
    // gives the same two midnights, so nothing is passed on.
    key.onNext({});
    EXPECT_EQ(seen.size(), 1u) << "repeats are dropped";
    // Midnight passes with no user action.
    clock.advance(1min);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), DateRange(utc(6, 0), utc(7, 0)));

    // A wall-clock jump (a wake from sleep) is caught when the window becomes key.
    clock.setWallClock(utc(8, 10));
    key.onNext({});
    EXPECT_EQ(seen.back(), DateRange(utc(8, 0), utc(9, 0)));

    picker.accept(PickedDateRange::pastDays(7));
    // Seven past days include today: on the 8th they run from the start of the 2nd to the midnight
    // that ends the 8th.
    EXPECT_EQ(seen.back(), DateRange(utc(2, 0), utc(9, 0)));
    subscription.dispose();
}

TEST_F(DateRangeTest, TheBusyIndicatorWaitsBeforeShowingAndBeforeHiding)
{
    Rx::BehaviorRelay<bool> busy(false);
    std::vector<std::pair<qint64, bool>> shown;
    // Times are recorded relative to this point, in milliseconds of the fake clock, so the
    // expected pairs below are exact.
    const auto start = clock.uptime();
    auto subscription = MainWindowDateRange::busyIndicator(busy.asObservable()).subscribe([&](bool value) {
        shown.emplace_back((clock.uptime() - start).count(), value);
    });
    // Even the initial idle value is held back for the hiding delay, hence the first entry at 100.
    clock.advance(100ms);
    EXPECT_EQ(shown, (std::vector<std::pair<qint64, bool>>{{100, false}}));
    shown.clear();

    // 150 ms of work: never shown.
    busy.accept(true);
    clock.advance(150ms);
    busy.accept(false);
    clock.advance(1000ms);
    // Work ran from 100 to 250. Showing was due at 300 but was cancelled by the end of the work,
    // and the idle value came 100 ms after it, at 350. It is passed on although nothing had been
    // shown.
    EXPECT_EQ(shown, (std::vector<std::pair<qint64, bool>>{{350, false}}));
    shown.clear();

    // A second of work: shown after 200 ms, hidden 100 ms after it ends.
    busy.accept(true);
    clock.advance(1000ms);
    busy.accept(false);
    clock.advance(1000ms);
    // The clock stood at 1250 when the work began and at 2250 when it ended, so 1250 + 200 gives
    // 1450 and 2250 + 100 gives 2350.
    EXPECT_EQ(shown, (std::vector<std::pair<qint64, bool>>{{1450, true}, {2350, false}}));
    subscription.dispose();
}

using VantryTest::Gate;

TEST_F(DateRangeTest, ANewRangeGivesUpQueuedWorkThenIsStored)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    MainWindowController controller;
    controller.window();
    // The first range is stored at once.
    EXPECT_EQ(preferences.getData(MainWindowController::dateRangeKey), PickedDateRange::relative(0, CalendarUnit::Day).encode());
    EXPECT_EQ(preferences.getInt(MainWindowController::displayCountKey), 1);

    // Work for the first range waits behind a busy worker of the queue.
    Platform::DispatchQueue &queue = controller.backgroundQueue();
    // Four blocks are to hold the queue's workers until their gates open. With a worker left free,
    // the old work would run at once and there would be nothing left to give up. The blocks keep
    // references into this vector, so it must not be resized.
    std::vector<Gate> gates(4);
    for (Gate &gate : gates)
        queue.async([&gate] { gate.pass(); });
    // All four have to be running before the range changes; a gate block still waiting in the
    // queue could be given up along with the old work.
    ASSERT_TRUE(
        VantryTest::waitFor([&] { return std::all_of(gates.begin(), gates.end(), [](const Gate &gate) { return gate.entered.load(); }); }));
    std::atomic<int> oldWork{0};
    std::atomic<int> newWork{0};
    queue.async([&] { ++oldWork; });
    // As the view models do: each resolved range queues its preparation.
    auto preparation = controller.windowDateRange()->skip(1).subscribe([&](const DateRange &) { queue.async([&] { ++newWork; }); });

    const auto lastWeek = PickedDateRange::relative(-1, CalendarUnit::Week);
    // The change runs through in this call: the queued work is dropped, the subscriber above
    // queues its preparation, and the new range is stored, all while the workers are still held.
    controller.dateRangePicker()->setDateRange(lastWeek);
    EXPECT_EQ(preferences.getData(MainWindowController::dateRangeKey), lastWeek.encode());
    for (Gate &gate : gates)
        gate.open = true;
    // The gates must be open by now, or this wait would not end.
    queue.waitUntilIdle();
    EXPECT_EQ(oldWork, 0) << "work queued for the old range is given up";
    EXPECT_EQ(newWork, 1) << "the new range's work is queued after the old was given up";

    // The same week picked as its days: nothing new to prepare, so the queued work stays.
    for (Gate &gate : gates) {
        // Both flags are reset while the queue is idle. With entered left true, the wait below
        // would succeed before the new blocks had started.
        gate.open = false;
        gate.entered = false;
    }
    for (Gate &gate : gates)
        queue.async([&gate] { gate.pass(); });
    ASSERT_TRUE(
        VantryTest::waitFor([&] { return std::all_of(gates.begin(), gates.end(), [](const Gate &gate) { return gate.entered.load(); }); }));
    queue.async([&] { ++oldWork; });
    const auto [weekStart, weekEnd] = lastWeek.bounds(clock.now(), QTimeZone::systemTimeZone());
    // An absolute range names its last day inclusively, while the bounds end at the midnight after
    // it, so one day is taken off: a week ending at midnight on the 5th has the 4th as its last
    // day.
    const auto sameWeek = PickedDateRange::absolute(weekStart.toTimeZone(QTimeZone::systemTimeZone()).date(),
                                                    weekEnd.toTimeZone(QTimeZone::systemTimeZone()).date().addDays(-1));
    // The case rests on this: the picked range is of another kind, yet it resolves to the same two
    // instants.
    ASSERT_EQ(sameWeek.bounds(clock.now(), QTimeZone::systemTimeZone()), std::make_pair(weekStart, weekEnd));
    controller.dateRangePicker()->setDateRange(sameWeek);
    for (Gate &gate : gates)
        gate.open = true;
    queue.waitUntilIdle();
    // The count goes from 0 to 1 because the waiting block survived. The preparation count stays
    // at 1, since an unchanged resolved range is not sent out again.
    EXPECT_EQ(oldWork, 1) << "work for a range still shown is not given up";
    EXPECT_EQ(newWork, 1);
    preparation.dispose();
    // Back to the relative week, because the checks below expect the hour shift to be applied to
    // that form.
    controller.dateRangePicker()->setDateRange(lastWeek);

    std::optional<DateRange> resolved;
    // The current range is delivered during subscribe, so the subscription can be disposed of at
    // once and the value is already there.
    controller.windowDateRange()->subscribe([&](const DateRange &range) { resolved = range; }).dispose();
    ASSERT_TRUE(resolved);
    const auto [start, end] = lastWeek.bounds(clock.now(), QTimeZone::systemTimeZone());
    EXPECT_EQ(*resolved, DateRange(start, end));

    // An hour shift set in the preferences reaches the picker's range and its stored form.
    preferences.setHourShift(4);
    EXPECT_EQ(controller.dateRangePicker()->dateRange(), PickedDateRange::relative(-1, CalendarUnit::Week, 4));
    EXPECT_EQ(preferences.getData(MainWindowController::dateRangeKey), PickedDateRange::relative(-1, CalendarUnit::Week, 4).encode());
}

TEST_F(DateRangeTest, TheBusyIndicatorFollowsTheWindowsQueue)
{
    MainWindowController controller;
    controller.window();
    QAction *indicator = controller.progressIndicatorItem();
    ASSERT_TRUE(indicator);
    ASSERT_EQ(controller.progressIndicator()->accessibleName(), QStringLiteral("Loading"));
    // Lets the delayed first idle value pass, so the indicator starts out hidden and the 200 ms
    // below are counted from the queued work alone.
    clock.advance(1s);
    EXPECT_FALSE(indicator->isVisible());

    Gate gate;
    controller.backgroundQueue().async([&] { gate.pass(); });
    clock.advance(199ms);
    EXPECT_FALSE(indicator->isVisible());
    clock.advance(1ms);
    EXPECT_TRUE(indicator->isVisible()) << "shown after 200 ms of work";

    // Opened before the wait, as the queue cannot become idle while its block is held. The fake
    // clock stands still meanwhile, so the hiding delay starts from zero here.
    gate.open = true;
    controller.backgroundQueue().waitUntilIdle();
    clock.advance(99ms);
    EXPECT_TRUE(indicator->isVisible());
    clock.advance(1ms);
    EXPECT_FALSE(indicator->isVisible()) << "hidden 100 ms after the queue went idle";
}

TEST_F(DateRangeTest, TheDisplayCountGrowsWithEveryWindow)
{
    // The count lives in the preferences, so the second controller carries on from the first one's
    // 1 and stores 2.
    for (int i = 1; i <= 2; ++i) {
        MainWindowController controller;
        controller.window();
        EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(MainWindowController::displayCountKey), i);
    }
}

// The stored index counts the visible layouts, whereas expectedLayout is a position among all of
// them.
struct RestoreCase {
    const char *name;
    std::optional<bool> restores;
    std::optional<qint64> index;
    QStringList hidden;
    int expectedLayout;
};

class LayoutRestore : public DateRangeTest, public ::testing::WithParamInterface<RestoreCase> { };

TEST_P(LayoutRestore, OpensTheMostRecentVisibleLayout)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    // An empty restores leaves the preference unset, which acts as on: the Stored case sets none
    // and still opens layout 2.
    if (GetParam().restores)
        preferences.set(*GetParam().restores, MainWindowController::restoresMostRecentLayoutKey);
    if (GetParam().index)
        preferences.set(*GetParam().index, MainWindowController::mostRecentLayoutIndexKey);
    if (!GetParam().hidden.isEmpty())
        preferences.set(GetParam().hidden, MainWindowController::hiddenLayoutIdentifiersKey);
    MainWindowController controller;
    controller.window();
    EXPECT_EQ(controller.currentLayoutIndex(), GetParam().expectedLayout);
    MainWindowLayout *current = controller.currentContentViewController()->layout();
    ASSERT_TRUE(current);
    EXPECT_EQ(current, controller.allLayouts().at(std::size_t(GetParam().expectedLayout)));
    // Exactly the shown layout may be active. The cast relies on all the window's layouts deriving
    // from MainWindowLayoutBase.
    for (MainWindowLayout *layout : controller.allLayouts())
        EXPECT_EQ(static_cast<MainWindowLayoutBase *>(layout)->active().value(), layout == current);
}

// With OverviewLayout hidden, the visible layouts are 0, 2 and 3, so stored index 2 means layout
// 3. With TeamsLayout hidden, three are visible and index 3 is past the end, which opens layout 0,
// as -1 does.
INSTANTIATE_TEST_SUITE_P(MainWindowController, LayoutRestore,
                         ::testing::Values(RestoreCase{"Unset", std::nullopt, std::nullopt, {}, 0},
                                           RestoreCase{"Stored", std::nullopt, 2, {}, 2}, RestoreCase{"StoredZero", true, 0, {}, 0},
                                           RestoreCase{"RestoringOff", false, 2, {}, 0},
                                           RestoreCase{"IndexOfAHiddenLayout", std::nullopt, 3, {QStringLiteral("TeamsLayout")}, 0},
                                           RestoreCase{"IndexAfterAHiddenOne", std::nullopt, 2, {QStringLiteral("OverviewLayout")}, 3},
                                           RestoreCase{"Negative", std::nullopt, -1, {}, 0}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(DateRangeTest, ChoosingALayoutIsRememberedAndHidingItLeavesTheSidebar)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    {
        MainWindowController controller;
        controller.window();
        auto *content = controller.currentContentViewController();
        QListWidget *rows = controller.window()->findChild<QListWidget *>(QStringLiteral("sidebar"));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->count(), 4);
        EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Activities"));
        EXPECT_EQ(rows->item(3)->text(), QStringLiteral("Teams"));
        // Changing the row in the widget stands for a click in the sidebar: it switches the
        // content and stores the index.
        rows->setCurrentRow(3);
        EXPECT_EQ(content->layout()->layoutIdentifier(), QStringLiteral("TeamsLayout"));
        EXPECT_EQ(preferences.getInt(MainWindowController::mostRecentLayoutIndexKey), 3);

        // Only the Teams layout may go; the Activities layout takes its place.
        controller.hideLayout(*controller.allLayouts().at(0));
        EXPECT_EQ(rows->count(), 4);
        controller.hideLayout(*controller.allLayouts().at(3));
        EXPECT_EQ(preferences.getStringArray(MainWindowController::hiddenLayoutIdentifiersKey), QStringList{QStringLiteral("TeamsLayout")});
        ASSERT_EQ(rows->count(), 3);
        EXPECT_EQ(content->layout()->layoutIdentifier(), QStringLiteral("DetailLayout"));
        // Two hide requests were made but one event was logged, so the refused one for the first
        // layout leaves no trace.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.constFirst().name, QStringLiteral("MainWindowController.requestedToHideItem"));
        EXPECT_EQ(events.constFirst().attributes.value(QStringLiteral("layoutIdentifier")), QStringLiteral("TeamsLayout"));
        // A hidden layout is still reachable by number, with no row selected.
        controller.selectLayout(3);
        EXPECT_EQ(content->layout()->layoutIdentifier(), QStringLiteral("TeamsLayout"));
        EXPECT_TRUE(rows->selectedItems().isEmpty());
        // This choice replaces the remembered index with 1. Teams stays hidden, but it comes after
        // Overview, so 1 still means Overview among the visible layouts.
        controller.selectLayout(1);
        EXPECT_EQ(content->layout()->layoutIdentifier(), QStringLiteral("OverviewLayout"));
        EXPECT_EQ(rows->currentRow(), 1);
    }
    // The next window opens on the remembered layout.
    MainWindowController controller;
    controller.window();
    EXPECT_EQ(controller.currentContentViewController()->layout()->layoutIdentifier(), QStringLiteral("OverviewLayout"));
}

} // namespace
