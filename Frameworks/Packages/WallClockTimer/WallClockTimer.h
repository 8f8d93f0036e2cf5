#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace WallClockTimer {

// One pending deadline of a timer, as a backend keeps it.
class WallClockDeadline {
public:
    virtual ~WallClockDeadline() = default;
};

// Where a timer's deadline is kept. The Linux one arms a timerfd; the scheduler one hands the
// deadline to the shared Scheduler, so a test's FakeScheduler drives it (setWallClock included).
class WallClockTimerBackend {
public:
    virtual ~WallClockTimerBackend() = default;
    // Calls fire once on the main thread when the wall clock reaches when, at once when it is
    // past already. Dropping the answer cancels the deadline.
    virtual std::unique_ptr<WallClockDeadline> arm(const QDateTime &when, std::function<void()> fire) = 0;

    // The timerfd backend while the real scheduler is in use, else the scheduler backend.
    static WallClockTimerBackend &automatic();
    static WallClockTimerBackend &timerFd();
    static WallClockTimerBackend &scheduler();
};

// A timer that fires at a wall-clock date, not after an amount of elapsed time: it fires on time
// after the machine slept, and at once when the clock is set past its date. Fires at most once.
// Main thread.
class WallClockTimer {
public:
    // Not yet started. backend null: WallClockTimerBackend::automatic() at start().
    WallClockTimer(QDateTime fireDate, std::function<void()> action, WallClockTimerBackend *backend = nullptr);
    ~WallClockTimer();
    WallClockTimer(const WallClockTimer &) = delete;
    WallClockTimer &operator=(const WallClockTimer &) = delete;

    // A started timer.
    static std::unique_ptr<WallClockTimer> scheduledTimer(const QDateTime &fireDate, std::function<void()> action,
                                                          WallClockTimerBackend *backend = nullptr);

    // Arms the timer; a second call does nothing. Answers whether it is armed.
    bool start();
    // Stops it for good; the action never runs afterwards. Idempotent.
    void invalidate();
    // Started, and neither fired nor invalidated.
    bool isValid() const { return m_deadline != nullptr; }
    bool hasFired() const { return m_fired; }
    QDateTime fireDate() const { return m_fireDate; }

private:
    void fire();

    QDateTime m_fireDate;
    std::function<void()> m_action;
    WallClockTimerBackend *m_backend;
    std::unique_ptr<WallClockDeadline> m_deadline;
    bool m_started = false;
    bool m_fired = false;
    // Outlives the timer in callbacks that may still be queued when it is destroyed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace WallClockTimer
