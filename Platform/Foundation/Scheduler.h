#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace Platform {

using Milliseconds = std::chrono::milliseconds;

// Handle of one piece of delayed work. Cancelling is idempotent and safe after the work ran.
class ScheduledWork {
public:
    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<bool> cancelled) : m_cancelled(std::move(cancelled)) { }
    void cancel() const
    {
        if (m_cancelled)
            *m_cancelled = true;
    }
    bool isCancelled() const { return !m_cancelled || *m_cancelled; }
    bool isValid() const { return bool(m_cancelled); }

private:
    std::shared_ptr<bool> m_cancelled;
};

// Source of time and of delayed work on the main thread. Every delay in the programs goes
// through the shared scheduler, so tests install a FakeScheduler and drive time themselves.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Wall-clock time in UTC; can jump when the user changes the clock.
    virtual QDateTime now() const = 0;
    // Monotonic time since an arbitrary origin.
    virtual Milliseconds uptime() const = 0;

    // Runs work on the main thread once delay has passed on the monotonic clock.
    // May be called from any thread.
    virtual ScheduledWork schedule(Milliseconds delay, std::function<void()> work) = 0;

    // Runs work on the main thread once the wall clock reaches when (or at once when past).
    virtual ScheduledWork scheduleAt(const QDateTime &when, std::function<void()> work);

    // The process-wide scheduler: a real one unless a test installed another. Safe from any
    // thread: each call goes to the scheduler installed at the moment and keeps it from being
    // replaced (and so destroyed) until the call returns.
    static Scheduler &shared();
    // Installs scheduler as the shared one (nullptr restores the real scheduler). Not owned: once
    // this returns, no call into the one it replaced is running, so that one may be destroyed.
    static void setShared(Scheduler *scheduler);
    // Whether the shared scheduler is the real one (no test installed another).
    static bool sharedIsReal();
};

class RealScheduler final : public Scheduler {
public:
    QDateTime now() const override;
    Milliseconds uptime() const override;
    ScheduledWork schedule(Milliseconds delay, std::function<void()> work) override;
    ScheduledWork scheduleAt(const QDateTime &when, std::function<void()> work) override;
};

// A clock that moves only when told to. Work becomes due as time advances and runs, in due
// order, on the thread that calls advance() or runPending().
class FakeScheduler final : public Scheduler {
public:
    explicit FakeScheduler(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ~FakeScheduler() override;

    QDateTime now() const override;
    Milliseconds uptime() const override;
    ScheduledWork schedule(Milliseconds delay, std::function<void()> work) override;
    ScheduledWork scheduleAt(const QDateTime &when, std::function<void()> work) override;

    // Moves both clocks forward by delta, running work as it becomes due (including work
    // scheduled by work that ran). Returns the number of pieces of work run.
    int advance(Milliseconds delta);
    // Runs the work that is due now, without moving time.
    int runPending();
    // Sets the wall clock without moving the monotonic clock (a clock change or wake from sleep).
    void setWallClock(const QDateTime &when);
    // Pending (not yet run, not cancelled) work.
    int pendingCount() const;
    // Time until the next pending monotonic work, or -1 ms when none.
    Milliseconds nextDueIn() const;

    // Installs itself as the shared scheduler for its lifetime.
    void install();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
