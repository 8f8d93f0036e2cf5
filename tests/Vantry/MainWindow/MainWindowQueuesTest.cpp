// The window's data processing queue meets a new range and the window's end: what was queued for
// the old range is given up, but a re-application of the rules the user asked for still runs;
// closing the window gives up what is queued and waits for what runs before the models go.
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>

#include <atomic>
#include <thread>
#include <vector>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;
using VantryTest::Gate;

namespace {

// The stored range opens the window on this day, and the first test then moves to the day before
// it.
const QDate planDay(2026, 1, 4);

QDateTime at(QDate day, int hour)
{
    // The hour is local wall time and the result is UTC: hour 9 in a zone two hours ahead of UTC
    // is stored as 07:00 UTC.
    return QDateTime(day, QTime(hour, 0), Qt::LocalTime).toUTC();
}

DateRangePicker::PickedDateRange wholeDay(QDate day)
{
    return DateRangePicker::PickedDateRange::absolute(day, day);
}

class MainWindowQueuesTest : public ::testing::Test {
protected:
    // The settings are wiped before the range is stored, since the wipe removes every key. The
    // range in turn is stored before the controller is made, so that the window opens on planDay.
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        scheduler.install();
        wrapper = openWindowTestDatabase(QStringLiteral("window-queues"));
        wrapper->db().mutate([&](DatabaseMutator &m) {
            const Project chosen = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                   1.0, false, std::nullopt, {});
            // The rule says the plan is planning; the user gave it to the client by hand.
            m.insertProject(std::nullopt, QStringLiteral("Planning"), std::nullopt, 2, QStringLiteral("#20a040"), 1.0, false,
                            StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                        {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                        {QStringLiteral("value"), QStringLiteral("Quarterly")}}),
                            {});
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), std::nullopt, QStringLiteral("Editor"));
            plan = insertWindowActivity(m, editor, QStringLiteral("Quarterly Plan"), at(planDay, 9), at(planDay, 10));
            // The plan now carries the ID of a project that has no rule. Reapplying the rules is
            // expected to clear this ID, which is how the first test tells that the rules ran.
            AppActivity::SetProjectID(chosen.id, {plan}).apply(m);
        });
        MainAppPreferences::sharedInstance().set(wholeDay(planDay).encode(), MainWindowController::dateRangeKey);
        controller = std::make_unique<MainWindowController>();
        controller->setTrackerRunningCheck([] { return true; });
        controller->window()->show();
        settle();
    }
    void TearDown() override
    {
        // The controller goes while its database and scheduler still exist. If the test has
        // already destroyed it, this reset does nothing.
        controller.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
        wrapper.reset();
        Platform::Scheduler::setShared(nullptr);
    }

    void settle()
    {
        // Each round drains both queues, then runs what is due without moving the clock, then Qt's
        // events. Work that a later step queues is picked up by the next round. Call this only
        // with the gates open, as a held worker never lets its queue become idle.
        for (int i = 0; i < 8; ++i) {
            controller->backgroundQueue().waitUntilIdle();
            wrapper->db().dispatchQueue().waitUntilIdle();
            scheduler.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Empty both for an activity without a project and for one that is no longer found.
    std::optional<Identifier<Project>> projectOfPlan() const
    {
        const auto activity = AppActivity::fetch(wrapper->db(), plan);
        return activity ? activity->projectID : std::nullopt;
    }
    // Holds every worker of the queue, so that what is queued next stays queued.
    static void hold(Platform::DispatchQueue &queue, std::vector<Gate> &gates)
    {
        // One gate per worker: with a concurrency of 4, four blocks occupy the whole queue. The
        // blocks keep references to the gates, so the vector must not be resized or destroyed
        // until they have passed.
        gates = std::vector<Gate>(size_t(queue.maximumConcurrency()));
        for (Gate &gate : gates)
            queue.async([&gate] { gate.pass(); });
        // Until every block has entered its gate, a free worker could still start what the test
        // queues next. A failed assertion returns from this function only, not from the test.
        ASSERT_TRUE(VantryTest::waitFor(
            [&] { return std::all_of(gates.begin(), gates.end(), [](const Gate &gate) { return gate.entered.load(); }); }));
    }

    Platform::FakeScheduler scheduler;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
    Identifier<AppActivity> plan;
};

TEST_F(MainWindowQueuesTest, ANewRangeGivesUpQueuedReadsButNotTheRulesTheUserReapplied)
{
    // Without a project at the start, the final check for none would prove nothing.
    ASSERT_TRUE(projectOfPlan());
    std::vector<Gate> gates;
    hold(controller->backgroundQueue(), gates);
    std::atomic<int> readsForTheOldRange = 0;
    controller->backgroundQueue().async([&] { ++readsForTheOldRange; });
    controller->reapplyAllRules();
    // The range changes while every worker is held, so the read queued above cannot have started
    // yet.
    controller->dateRangePicker()->setDateRange(wholeDay(planDay.addDays(-1)));
    for (Gate &gate : gates)
        gate.open = true;
    settle();

    EXPECT_EQ(readsForTheOldRange, 0) << "work for the range left behind is given up";
    EXPECT_FALSE(projectOfPlan()) << "the plan went back to its rule although the range changed meanwhile";
}

TEST_F(MainWindowQueuesTest, TheWindowGoingGivesUpQueuedWorkAndWaitsForWhatRuns)
{
    std::vector<Gate> gates, prefetching;
    hold(controller->backgroundQueue(), gates);
    hold(controller->prefetchQueue(), prefetching);
    std::atomic<int> queued = 0;
    std::atomic<bool> runningFinished = false;
    controller->backgroundQueue().async([&] { ++queued; });
    controller->prefetchQueue().async([&] { ++queued; });
    // The work under way ends a moment after the window is asked to go.
    std::thread opener([&] {
        std::this_thread::sleep_for(50ms);
        // Set before any gate opens, so a window that waits for its held workers cannot be gone
        // while this is still false.
        runningFinished = true;
        for (std::vector<Gate> *held : {&gates, &prefetching})
            for (Gate &gate : *held)
                gate.open = true;
    });
    // This blocks the test's thread until the held work ends, which is why another thread has to
    // open the gates.
    controller.reset();
    EXPECT_TRUE(runningFinished) << "the window went while its work still ran";
    // Joined before the gates go out of scope, because the thread still writes to them.
    opener.join();
    EXPECT_EQ(queued, 0);
}

} // namespace
