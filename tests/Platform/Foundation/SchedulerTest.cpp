/*
 * Drives the scheduler and the dispatch queue through their public calls and checks order, timing,
 * cancellation and the thread that work runs on. The FakeScheduler tests move time by hand with
 * advance, runPending and setWallClock, so their results don't depend on real waiting. The queue
 * tests use real worker threads and settle them with waitUntilIdle or a Gate before they read
 * plain variables. Where a FakeScheduler is installed as the shared one, main-queue work and
 * observer calls arrive only when the test runs that clock.
 */
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <vector>

using namespace Platform;
using namespace std::chrono_literals;

TEST(FakeScheduler, RunsWorkInDueOrderAtItsTime)
{
    FakeScheduler clock;
    // Each entry pairs a label with the milliseconds the fake clock had moved when that work ran.
    std::vector<std::pair<int, qint64>> ran;
    const QDateTime start = clock.now();
    // Scheduled first but due last, so due order and insertion order differ. The two entries at
    // 100 ms tie, and the earlier call has to win.
    clock.schedule(300ms, [&] { ran.push_back({3, start.msecsTo(clock.now())}); });
    clock.schedule(100ms, [&] { ran.push_back({1, start.msecsTo(clock.now())}); });
    clock.schedule(100ms, [&] { ran.push_back({2, start.msecsTo(clock.now())}); });

    // 99 ms stops one short of the first deadline, and 1 ms more reaches 100 and runs two. The
    // last step ends at 1100 ms, yet the third entry records 300: while work runs, the clock
    // stands at its due time, not at the end of the advance.
    EXPECT_EQ(clock.advance(99ms), 0);
    EXPECT_EQ(clock.advance(1ms), 2);
    EXPECT_EQ(clock.advance(1000ms), 1);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0], std::make_pair(1, qint64(100)));
    EXPECT_EQ(ran[1], std::make_pair(2, qint64(100)));
    EXPECT_EQ(ran[2], std::make_pair(3, qint64(300)));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(FakeScheduler, WorkScheduledByWorkRunsWithinTheSameAdvance)
{
    FakeScheduler clock;
    int fired = 0;
    // A named std::function captured by reference can schedule itself again, and it has to outlive
    // the advance that calls it.
    std::function<void()> tick = [&] {
        ++fired;
        clock.schedule(1000ms, tick);
    };
    clock.schedule(1000ms, tick);
    // Work falls due at 1000, 2000 and so on up to 10000 ms. The end of the range counts, hence
    // ten runs and not nine.
    clock.advance(10'000ms);
    EXPECT_EQ(fired, 10);
}

TEST(FakeScheduler, CancelledWorkNeverRuns)
{
    FakeScheduler clock;
    bool ran = false;
    auto work = clock.schedule(10ms, [&] { ran = true; });
    work.cancel();
    clock.advance(1s);
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(FakeScheduler, WallClockWorkFollowsClockChanges)
{
    FakeScheduler clock;
    bool ran = false;
    // After ten minutes 3000 s are still left. Moving the wall clock 7200 s on passes the deadline
    // with no further advance.
    clock.scheduleAt(clock.now().addSecs(3600), [&] { ran = true; });
    clock.advance(10min);
    EXPECT_FALSE(ran);
    // The user sets the clock past the deadline: the work is due at once.
    clock.setWallClock(clock.now().addSecs(7200));
    EXPECT_TRUE(ran);
}

TEST(FakeScheduler, MainQueueRunsThroughTheInstalledScheduler)
{
    FakeScheduler clock;
    clock.install();
    int ran = 0;
    DispatchQueue::main().async([&] { ++ran; });
    DispatchQueue::main().asyncAfter(5s, [&] { ++ran; });
    // Even work without a delay waits for the scheduler and never runs inside async itself.
    EXPECT_EQ(ran, 0);
    clock.runPending();
    EXPECT_EQ(ran, 1);
    clock.advance(5s);
    EXPECT_EQ(ran, 2);
}

TEST(RealScheduler, RunsOnTheMainThreadWhenScheduledFromAWorker)
{
    std::atomic<bool> onMain{false};
    std::atomic<bool> done{false};
    DispatchQueue worker(QStringLiteral("worker"));
    worker.async([&] {
        Scheduler::shared().schedule(1ms, [&] {
            // Stored before done, so once the wait sees done, onMain already holds its answer.
            onMain = DispatchQueue::isMainThread();
            done = true;
        });
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return done.load(); }));
    EXPECT_TRUE(onMain.load());
}

TEST(DispatchQueue, SerialQueueKeepsOrder)
{
    // A width of one means no two items overlap, which is what lets them append to a plain vector
    // without a lock.
    DispatchQueue queue(QStringLiteral("serial"), QualityOfService::UserInitiated, 1);
    std::vector<int> order;
    for (int i = 0; i < 50; ++i)
        queue.async([&order, i] { order.push_back(i); });
    queue.waitUntilIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

using VantryTest::Gate;

TEST(DispatchQueue, CancelAllGivesUpQueuedWorkOnly)
{
    DispatchQueue queue(QStringLiteral("serial"), QualityOfService::UserInitiated, 1);
    Gate gate;
    std::vector<int> ran;
    queue.async([&] {
        gate.pass();
        ran.push_back(0);
    });
    // The first item must be running before cancelAll, or it would still count as queued and be
    // dropped too.
    ASSERT_TRUE(VantryTest::waitFor([&] { return gate.entered.load(); }));
    for (int i = 1; i <= 3; ++i)
        queue.async([&ran, i] { ran.push_back(i); });
    queue.cancelAll();
    queue.async([&] { ran.push_back(4); });
    gate.open = true;
    queue.waitUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{0, 4})) << "the running work finishes, the queued is dropped, later work runs";
    EXPECT_FALSE(queue.hasUnfinishedWork());
}

TEST(DispatchQueue, ConcurrentPerformRunsEveryIndexOnceOnTheCallerAndTheWorkers)
{
    DispatchQueue queue(QStringLiteral("concurrent"), QualityOfService::UserInitiated, 3);
    // One counter per index shows a skipped index as 0 and a repeated one as 2.
    std::vector<std::atomic<int>> runs(500);
    queue.concurrentPerform(runs.size(), [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].load(), 1) << "index " << i;

    // Two calls that each wait for the other can only end when they run side by side.
    std::atomic<int> started = 0;
    std::atomic<int> metTheOther = 0;
    queue.concurrentPerform(2, [&](size_t) {
        ++started;
        // The deadline turns an endless wait into a failure. Run one after the other, the first
        // call would give up with started at 1 and add nothing, the second would add 1, and the
        // total would be 1 instead of 2.
        const QDeadlineTimer deadline(20000);
        while (started < 2 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        metTheOther += started == 2;
    });
    EXPECT_EQ(metTheOther.load(), 2);

    bool called = false;
    queue.concurrentPerform(0, [&](size_t) { called = true; });
    EXPECT_FALSE(called);
}

TEST(DispatchQueue, ConcurrentPerformFromTheQueuesOwnBusyWorkerRunsOnThatWorker)
{
    DispatchQueue queue(QStringLiteral("serial"), QualityOfService::UserInitiated, 1);
    std::vector<int> runs(100, 0);
    std::atomic<bool> elsewhere = false;
    queue.async([&] {
        const QThread *caller = QThread::currentThread();
        // The only worker is this one, so no helper can start before everything has run here.
        queue.concurrentPerform(runs.size(), [&](size_t i) {
            ++runs[i];
            elsewhere = elsewhere || QThread::currentThread() != caller;
        });
    });
    queue.waitUntilIdle();
    EXPECT_EQ(runs, std::vector<int>(100, 1));
    EXPECT_FALSE(elsewhere.load());
}

TEST(DispatchQueue, ReportsUnfinishedWorkOnTheMainThreadInOrder)
{
    FakeScheduler clock;
    clock.install();
    std::vector<bool> seen;
    std::vector<bool> seenByRemoved;
    {
        DispatchQueue queue(QStringLiteral("concurrent"), QualityOfService::UserInitiated, 2);
        queue.observeUnfinishedWork([&](bool busy) { seen.push_back(busy); });
        const auto removed = queue.observeUnfinishedWork([&](bool busy) { seenByRemoved.push_back(busy); });
        EXPECT_FALSE(queue.hasUnfinishedWork());

        Gate gate;
        queue.async([&] { gate.pass(); });
        // With two workers this item can finish while the gate holds the first, but the queue is
        // still busy, so observers get a single true.
        queue.async([] {});
        EXPECT_TRUE(queue.hasUnfinishedWork());
        EXPECT_TRUE(seen.empty()) << "delivered through the scheduler, not on the worker";
        clock.runPending();
        EXPECT_EQ(seen, std::vector<bool>{true});
        EXPECT_EQ(seenByRemoved, std::vector<bool>{true});
        // Removed after true was delivered, so this observer must miss the later false.
        queue.removeObserver(removed);

        // Given-up work keeps the queue busy until it is dropped.
        queue.async([] {});
        queue.cancelAll();
        EXPECT_TRUE(queue.hasUnfinishedWork());
        gate.open = true;
        queue.waitUntilIdle();
        EXPECT_FALSE(queue.hasUnfinishedWork());
        clock.runPending();
        EXPECT_EQ(seen, (std::vector<bool>{true, false}));
        EXPECT_EQ(seenByRemoved, std::vector<bool>{true});

        // Leaves changes waiting in the fake clock while the queue is destroyed at the end of the
        // scope.
        queue.async([] {});
        queue.waitUntilIdle();
    }
    // Changes still due when the queue has gone reach nobody.
    clock.runPending();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    Scheduler::setShared(nullptr);
}
