// The end of a queue's work: cancellation that running work can see, work that must run
// whatever is cancelled, and a shut-down that waits a bounded time for what is left.
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Platform;
using namespace std::chrono_literals;
using VantryTest::Gate;

namespace {

// Long work as the database's reads do it: slices with a look at the cancellation between them.
// Counts its slices; never ends by itself.
void sliceUntilCancelled(std::atomic<int> &slices)
{
    for (;;) {
        // Leaves by exception and not by return, so the work around it ends too and the queue
        // learns that it was cancelled. The check comes before the count, so work already told to
        // stop adds no slice.
        if (DispatchQueue::isCurrentWorkCancelled())
            throw WorkCancelled();
        ++slices;
        QThread::yieldCurrentThread();
    }
}

// Collects the numbers of the work items that ran. Workers add to it from their own threads while
// the test reads it, so access to the list goes through the mutex.
class Recorder {
public:
    void add(int value)
    {
        std::lock_guard lock(m_mutex);
        m_values.push_back(value);
    }
    std::vector<int> values()
    {
        std::lock_guard lock(m_mutex);
        // The copy is made while the lock is held, so the caller can compare it at leisure.
        return m_values;
    }
    // In order of value, for work that ran side by side.
    std::vector<int> sorted()
    {
        // Takes its copy through values() without locking here, because std::mutex is not
        // recursive and must not be locked twice by one thread. Sorting the copy leaves the
        // recorded order intact.
        auto all = values();
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_values;
};

} // namespace

TEST(DispatchQueueCancellation, QueuedWorkThatMustRunOutlivesCancelAllAndRunningWorkIsTold)
{
    // With one worker, the work held at the gate keeps all later work queued, and the run order is
    // the order of queueing.
    DispatchQueue queue(QStringLiteral("cancellation"), QualityOfService::UserInitiated, 1);
    Gate gate;
    std::atomic<bool> toldWhileRunning = false;
    std::atomic<bool> toldLaterElsewhere = false;
    Recorder ran;
    queue.async([&] {
        EXPECT_FALSE(DispatchQueue::isCurrentWorkCancelled());
        // Fetched on the queue's own thread, because the helper below runs no queue work and the
        // static question would not be about this work there. The returned function can be called
        // from any thread.
        const auto cancelled = DispatchQueue::currentWorkCancellation();
        // The work waits here until the gate opens, which happens after cancelAll, so the next
        // line must see the cancellation.
        gate.pass();
        toldWhileRunning = DispatchQueue::isCurrentWorkCancelled();
        // A helper thread of the work asks the same question.
        std::thread helper([&] { toldLaterElsewhere = cancelled(); });
        helper.join();
        ran.add(0);
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return gate.entered.load(); }));
    queue.async([&] { ran.add(1); });
    queue.async(
        [&] {
            ran.add(2);
            EXPECT_FALSE(DispatchQueue::isCurrentWorkCancelled()) << "work that must run is never told to stop";
        },
        WorkKind::mustRun);
    queue.async([&] { ran.add(3); });
    // Work 0 is running and is told to stop, 1 and 3 are queued and dropped, and 2 stays because
    // it must run. Work 4 is queued after the call and runs normally: cancelAll does not close the
    // queue.
    queue.cancelAll();
    queue.async([&] { ran.add(4); });
    gate.open = true;
    queue.waitUntilIdle();

    EXPECT_EQ(ran.values(), (std::vector<int>{0, 2, 4})) << "queued cancellable work is given up; must-run and later work runs";
    EXPECT_TRUE(toldWhileRunning);
    EXPECT_TRUE(toldLaterElsewhere);
    EXPECT_FALSE(DispatchQueue::isCurrentWorkCancelled()) << "outside a queue nothing is cancelled";
    EXPECT_FALSE(DispatchQueue::currentWorkCancellation()());
}

TEST(DispatchQueueCancellation, WorkThatThrowsIsLoggedAndTheQueueGoesOn)
{
    LogCapture log;
    DispatchQueue queue(QStringLiteral("throwing"), QualityOfService::UserInitiated, 1);
    std::atomic<int> after = 0;
    // The three items share one worker, so the count of 1 below shows that it outlived both
    // exceptions. Only the runtime_error reaches the log, as critical and with its text.
    queue.async([] { throw WorkCancelled(); });
    queue.async([] { throw std::runtime_error("disk on fire"); });
    queue.async([&] { ++after; });
    queue.waitUntilIdle();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("disk on fire"), QtCriticalMsg));
    EXPECT_FALSE(log.contains(QStringLiteral("cancelled"))) << "a cancellation is not a failure";
}

TEST(DispatchQueueShutDown, GivesUpQueuedWorkStopsRunningReadsAndRefusesNewWork)
{
    // Two workers are needed: one is kept busy by the endless read, the other holds the must-run
    // work at its gate. With a single worker the second would never start and the wait below would
    // fail.
    DispatchQueue queue(QStringLiteral("reads"), QualityOfService::UserInitiated, 2);
    std::atomic<int> slices = 0;
    std::atomic<bool> readEnded = false;
    Gate userRequest;
    Recorder ran;
    queue.async([&] {
        try {
            sliceUntilCancelled(slices);
        } catch (const WorkCancelled &) {
            readEnded = true;
            // Passed on so that the queue sees the cancellation too; the handler only notes that
            // the read ended.
            throw;
        }
    });
    queue.async(
        [&] {
            userRequest.pass();
            ran.add(1);
        },
        WorkKind::mustRun);
    ASSERT_TRUE(VantryTest::waitFor([&] { return slices > 0 && userRequest.entered.load(); }));
    // Both workers are busy, so 2 and 3 are still queued when the shut-down begins, and only their
    // kind decides which of them runs.
    queue.async([&] { ran.add(2); });
    queue.async([&] { ran.add(3); }, WorkKind::mustRun);

    // The work the user asked for holds the queue beyond the time given.
    EXPECT_FALSE(queue.shutDown(50ms));
    // A shut-down that runs out of time has closed the queue all the same; false only says that
    // work is left. It can be called again to wait for the rest, as below.
    EXPECT_TRUE(queue.isShutDown());
    EXPECT_TRUE(readEnded) << "the running read stopped at its next slice";
    userRequest.open = true;
    EXPECT_TRUE(queue.shutDown(20s));
    EXPECT_EQ(ran.sorted(), (std::vector<int>{1, 3})) << "queued must-run work runs, queued reads are given up";

    // After the end, work is dropped silently, even work marked mustRun, so the wait that follows
    // has nothing to wait for.
    queue.async([&] { ran.add(4); });
    queue.async([&] { ran.add(5); }, WorkKind::mustRun);
    queue.waitUntilIdle();
    EXPECT_EQ(ran.sorted(), (std::vector<int>{1, 3})) << "nothing is taken after the end";
    EXPECT_FALSE(queue.hasUnfinishedWork());
}

TEST(DispatchQueueShutDown, AQueueOfWritesFinishesWhatIsQueued)
{
    // Items 1 to 3 have the default kind, which the queue in the test above gives up at its end.
    // Here finishQueuedWork makes them run.
    DispatchQueue writes(QStringLiteral("writes"), QualityOfService::UserInitiated, 1, AtShutdown::finishQueuedWork);
    Gate gate;
    std::atomic<bool> toldToStop = false;
    Recorder ran;
    writes.async([&] {
        gate.pass();
        toldToStop = DispatchQueue::isCurrentWorkCancelled();
        ran.add(0);
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return gate.entered.load(); }));
    for (int i = 1; i <= 3; ++i)
        writes.async([&ran, i] { ran.add(i); });
    // shutDown blocks this thread until the gated work is done, so another thread has to open the
    // gate. The short sleep lets the shut-down begin first, so that the work looks at its
    // cancellation while the queue is ending.
    std::thread opener([&] {
        QThread::msleep(20);
        gate.open = true;
    });
    EXPECT_TRUE(writes.shutDown(20s));
    opener.join();
    EXPECT_FALSE(toldToStop);
    EXPECT_EQ(ran.values(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(DispatchQueueShutDown, WhatTheWorkHoldsIsReleasedBeforeTheQueueCountsAsIdle)
{
    DispatchQueue queue(QStringLiteral("holding"), QualityOfService::UserInitiated, 1);
    struct Held {
        std::atomic<bool> *released;
        ~Held() { *released = true; }
    };
    for (const bool cancelledBeforeItRan : {false, true}) {
        SCOPED_TRACE(cancelledBeforeItRan);
        DispatchQueue each(QStringLiteral("holding"), QualityOfService::UserInitiated, 1);
        std::atomic<bool> released = false;
        Gate gate;
        each.async([&] { gate.pass(); }, WorkKind::mustRun);
        ASSERT_TRUE(VantryTest::waitFor([&] { return gate.entered.load(); }));
        auto held = std::make_shared<Held>(Held{&released});
        each.async([held] { QThread::msleep(5); }, cancelledBeforeItRan ? WorkKind::cancellable : WorkKind::mustRun);
        // The worker is still held at the gate, so from here on the queued lambda has the only
        // reference.
        held.reset();
        gate.open = true;
        ASSERT_TRUE(each.shutDown(20s));
        EXPECT_TRUE(released);
    }
}

// What the window's thread lets go of last is freed on a worker, so freeing a month's records
// never freezes it; what another thread lets go of last is freed there and then.
TEST(DispatchQueueRelease, TheMainThreadNeverFreesWhatItLetsGoOfLast)
{
    ASSERT_TRUE(DispatchQueue::isMainThread());
    // Records which thread runs its destructor. The id is stored outside the object, so it can
    // still be read once the object is gone.
    struct Freed {
        explicit Freed(std::atomic<std::thread::id> *freedBy) : by(freedBy) { }
        ~Freed() { *by = std::this_thread::get_id(); }
        std::atomic<std::thread::id> *by;
    };
    // A default-made thread id means "not freed yet", as no running thread has it. The wait comes
    // first because a worker frees the value some time after the last reference is dropped.
    const auto freedOffTheMainThread = [](std::atomic<std::thread::id> &by) {
        return VantryTest::waitFor([&] { return by.load() != std::thread::id(); }) && by.load() != std::this_thread::get_id();
    };

    std::atomic<std::thread::id> by{};
    {
        auto value = DispatchQueue::makeSharedReleasedOffTheMainThread<Freed>(&by);
        // Another owner lets go first, elsewhere.
        std::thread([copy = value]() mutable { copy.reset(); }).join();
        // The other thread gave up a copy only; value still holds the object, so it must not have
        // been freed.
        EXPECT_EQ(by.load(), std::thread::id());
    }
    EXPECT_TRUE(freedOffTheMainThread(by));

    by = std::thread::id();
    std::thread::id other;
    {
        auto value = DispatchQueue::makeSharedReleasedOffTheMainThread<Freed>(&by);
        // Moved and not copied, so this thread drops the last reference. The free happens right
        // there, and after the join no waiting is needed.
        std::thread([&other, last = std::move(value)]() mutable {
            other = std::this_thread::get_id();
            last.reset();
        }).join();
    }
    EXPECT_EQ(by.load(), other);

    // A value released by hand: a table holding the last reference, say.
    by = std::thread::id();
    std::vector<std::shared_ptr<Freed>> table{std::make_shared<Freed>(&by)};
    // These values come from plain make_shared, so it is release() that takes the whole vector and
    // has its contents freed on a worker.
    DispatchQueue::release(std::move(table));
    EXPECT_TRUE(freedOffTheMainThread(by));
}
