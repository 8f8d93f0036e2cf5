/*
 * Drives one-shot timers that run an action at a wall-clock date. The fixture's tests move a fake
 * scheduler's clock by hand and watch a shared counter, so they take no real time and can check
 * the exact millisecond. The later tests pass the timerfd backend explicitly and wait for real
 * time. A timer's handle owns it: the action runs only while the handle exists and has not been
 * invalidated.
 */
#include "Frameworks/Packages/WallClockTimer/WallClockTimer.h"
#include "support/TestEnvironment.h"

#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>

using namespace std::chrono_literals;
using WallClockTimer::WallClockTimerBackend;

namespace {

class FakeClockWallClockTimer : public ::testing::Test {
protected:
    // The scheduler has to be installed before a timer is created, because these tests name no
    // backend and the automatic choice depends on it.
    void SetUp() override { scheduler.install(); }
    Platform::FakeScheduler scheduler;
    int fired = 0;
};

TEST_F(FakeClockWallClockTimer, FiresOnceAtItsDateUnderTheTestClock)
{
    const QDateTime fireDate = scheduler.now().addSecs(120);
    auto timer = WallClockTimer::WallClockTimer::scheduledTimer(fireDate, [&] { ++fired; });
    ASSERT_TRUE(timer->isValid());
    // 119,999 ms and then 1 ms make exactly the 120 s asked for, so firing a millisecond early or
    // late would fail.
    scheduler.advance(119'999ms);
    EXPECT_EQ(fired, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->hasFired());
    EXPECT_FALSE(timer->isValid());
    scheduler.advance(1h);
    EXPECT_EQ(fired, 1);
}

TEST_F(FakeClockWallClockTimer, FollowsTheWallClockNotElapsedTime)
{
    auto timer = WallClockTimer::WallClockTimer::scheduledTimer(scheduler.now().addSecs(3600), [&] { ++fired; });
    // Clock set forward past the date (or a wake from sleep): fires at once.
    scheduler.setWallClock(scheduler.now().addSecs(7200));
    EXPECT_EQ(fired, 1);

    fired = 0;
    auto later = WallClockTimer::WallClockTimer::scheduledTimer(scheduler.now().addSecs(60), [&] { ++fired; });
    // Clock set back: a minute of elapsed time is not enough any more.
    scheduler.setWallClock(scheduler.now().addSecs(-600));
    // The timer was due 60 s ahead and the clock went back 600 s, so 660 s remain. This step
    // leaves 600 s, and the next lands exactly on the date.
    scheduler.advance(60s);
    EXPECT_EQ(fired, 0);
    scheduler.advance(600s);
    EXPECT_EQ(fired, 1);
}

TEST_F(FakeClockWallClockTimer, InvalidatedOrDestroyedTimersNeverFire)
{
    auto timer = WallClockTimer::WallClockTimer::scheduledTimer(scheduler.now().addSecs(10), [&] { ++fired; });
    timer->invalidate();
    // Invalidating twice must be harmless.
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    {
        // Nothing invalidates this one: leaving the scope destroys the handle, which alone must
        // cancel the action.
        auto dropped = WallClockTimer::WallClockTimer::scheduledTimer(scheduler.now().addSecs(10), [&] { ++fired; });
    }
    scheduler.advance(20s);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(FakeClockWallClockTimer, TheActionMayDestroyItsTimer)
{
    // Declared before it is assigned so that the action can capture it by reference. The action
    // counts first and resets last, since the reset may destroy the closure it is running in.
    std::unique_ptr<WallClockTimer::WallClockTimer> timer;
    timer = WallClockTimer::WallClockTimer::scheduledTimer(scheduler.now().addSecs(5), [&] {
        ++fired;
        timer.reset();
    });
    scheduler.advance(5s);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer);
}

TEST_F(FakeClockWallClockTimer, AnUnusableTimerIsNeverArmed)
{
    WallClockTimer::WallClockTimer noDate(QDateTime(), [&] { ++fired; });
    EXPECT_FALSE(noDate.start());
    // This date is already due, so only the absent action can keep it from being armed.
    WallClockTimer::WallClockTimer noAction(scheduler.now(), nullptr);
    EXPECT_FALSE(noAction.start());
    scheduler.advance(1s);
    EXPECT_EQ(fired, 0);
}

TEST(WallClockTimerBackendChoice, TheTestClockDrivesTimersWhileInstalled)
{
    EXPECT_EQ(&WallClockTimerBackend::automatic(), &WallClockTimerBackend::timerFd());
    Platform::FakeScheduler scheduler;
    scheduler.install();
    EXPECT_EQ(&WallClockTimerBackend::automatic(), &WallClockTimerBackend::scheduler());
}

// The kernel timer, for real.
TEST(TimerFdWallClockTimer, FiresAtAComingDateAndAtOnceForAPastOne)
{
    auto &backend = WallClockTimerBackend::timerFd();
    int fired = 0;
    QElapsedTimer elapsed;
    // Started before the date is computed, so the measured time covers the whole 300 ms. The check
    // for 250 leaves some slack between the two clocks.
    elapsed.start();
    auto soon = WallClockTimer::WallClockTimer::scheduledTimer(
        QDateTime::currentDateTimeUtc().addMSecs(300), [&] { ++fired; }, &backend);
    ASSERT_TRUE(soon->isValid());
    ASSERT_TRUE(VantryTest::waitFor([&] { return fired == 1; }, 10'000));
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_TRUE(soon->hasFired());

    int pastFired = 0;
    std::unique_ptr<WallClockTimer::WallClockTimer> past;
    past = WallClockTimer::WallClockTimer::scheduledTimer(
        QDateTime::currentDateTimeUtc().addSecs(-3600),
        [&] {
            ++pastFired;
            past.reset(); // destroying the timer from its own action
        },
        &backend);
    ASSERT_TRUE(VantryTest::waitFor([&] { return pastFired == 1; }, 10'000));
    EXPECT_FALSE(past);
    EXPECT_EQ(fired, 1);
}

TEST(TimerFdWallClockTimer, AnInvalidatedTimerStaysQuiet)
{
    auto &backend = WallClockTimerBackend::timerFd();
    int fired = 0;
    auto timer = WallClockTimer::WallClockTimer::scheduledTimer(
        QDateTime::currentDateTimeUtc().addMSecs(100), [&] { ++fired; }, &backend);
    timer->invalidate();
    // A second timer due later shows that the first one's time has passed.
    bool later = false;
    auto marker = WallClockTimer::WallClockTimer::scheduledTimer(
        QDateTime::currentDateTimeUtc().addMSecs(400), [&] { later = true; }, &backend);
    ASSERT_TRUE(VantryTest::waitFor([&] { return later; }, 10'000));
    EXPECT_EQ(fired, 0);
}

} // namespace
