/*
 * Fires an action once at a wall-clock date through one of two backends: a Linux timerfd or the
 * shared scheduler. WallClockTimer::start asks a backend to arm and keeps the deadline object it
 * gets; that pointer is both the "armed" state and the means to cancel, since destroying the
 * deadline stops it. When the date comes, the backend calls back into WallClockTimer::fire, which
 * drops the deadline before it runs the action. The timerfd backend falls back to the scheduler
 * when the kernel timer cannot be created or armed. Weak pointers to m_alive turn callbacks that
 * arrive after destruction into no-ops.
 */
#include "Frameworks/Packages/WallClockTimer/WallClockTimer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcWallClockTimer, "vantry.wallclocktimer")

namespace WallClockTimer {

namespace {

// Ties scheduled work to the lifetime of this object: destroying it cancels the work, which is how
// invalidate() reaches the scheduler.
class SchedulerDeadline final : public WallClockDeadline {
public:
    explicit SchedulerDeadline(Platform::ScheduledWork work) : m_work(std::move(work)) { }
    ~SchedulerDeadline() override { m_work.cancel(); }

private:
    Platform::ScheduledWork m_work;
};

class SchedulerBackend final : public WallClockTimerBackend {
public:
    std::unique_ptr<WallClockDeadline> arm(const QDateTime &when, std::function<void()> fire) override
    {
        return std::make_unique<SchedulerDeadline>(Platform::Scheduler::shared().scheduleAt(when, std::move(fire)));
    }
};

timespec timespecFor(const QDateTime &when)
{
    // A zero it_value would disarm the timer; a date at or before the epoch is simply past.
    const qint64 ms = std::max<qint64>(when.toMSecsSinceEpoch(), 1);
    // Splits milliseconds into seconds and nanoseconds: 1500 ms gives 1 s and 500,000,000 ns. A
    // date before the epoch was raised to 1 ms above, so neither part is negative.
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1'000'000L;
    return ts;
}

// A timerfd on CLOCK_REALTIME with an absolute expiry. TFD_TIMER_CANCEL_ON_SET makes a read fail
// with ECANCELED when the clock is set; the deadline is then armed again, which expires at once
// when the new time is past it. Sleep needs nothing: the expiry is a wall-clock time.
class TimerFdDeadline final : public WallClockDeadline {
public:
    // Takes over fd, which the destructor closes, so the caller must not close it even when arm()
    // fails afterwards.
    TimerFdDeadline(int fd, QDateTime when, std::function<void()> fire)
        : m_fd(fd), m_when(std::move(when)), m_fire(std::move(fire)), m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier, [this] { readExpiry(); });
    }
    ~TimerFdDeadline() override
    {
        // The notifier must stop watching before the descriptor is closed, because the number may
        // be reused at once for something else.
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

    // Can be called again at any time: the expiry is absolute, so the same m_when stays right, and
    // the new setting replaces the old one.
    bool arm()
    {
        itimerspec expiry{};
        expiry.it_value = timespecFor(m_when);
        if (::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) != 0) {
            qCWarning(lcWallClockTimer) << "Could not arm the wall-clock timer:" << std::strerror(errno);
            return false;
        }
        return true;
    }

private:
    void readExpiry()
    {
        quint64 expirations = 0;
        // The descriptor is non-blocking, so a wake-up without an expiry returns EAGAIN here
        // instead of stalling the main thread.
        const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
        if (n == ssize_t(sizeof expirations)) {
            expire();
            return;
        }
        if (n < 0 && errno == ECANCELED) {
            qCInfo(lcWallClockTimer) << "The clock was set; checking the deadline again.";
            // If the timer cannot be armed again, nothing would wake this deadline any more, so it
            // expires now.
            if (!arm())
                expire();
            return;
        }
        // EAGAIN: a spurious wake-up. Anything else leaves the timer unusable: firing late is
        // better than never.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            qCWarning(lcWallClockTimer) << "Could not read the wall-clock timer:" << std::strerror(errno);
            expire();
        }
    }

    void expire()
    {
        // Stops further activations, so no second call can be queued. After a read error the
        // descriptor could otherwise stay readable and wake this again and again.
        m_notifier.setEnabled(false);
        // Not from inside the notifier's signal: the action usually destroys this deadline.
        std::weak_ptr<bool> alive = m_alive;
        // The queued call holds its own copy of the function, so that copy stays intact while the
        // action destroys the deadline. If the deadline goes before the call is delivered, the
        // notifier as context object and the weak pointer both keep it from running.
        QMetaObject::invokeMethod(
            &m_notifier,
            [alive, fire = m_fire] {
                if (alive.lock())
                    fire();
            },
            Qt::QueuedConnection);
    }

    int m_fd;
    QDateTime m_when;
    std::function<void()> m_fire;
    QSocketNotifier m_notifier;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class TimerFdBackend final : public WallClockTimerBackend {
public:
    std::unique_ptr<WallClockDeadline> arm(const QDateTime &when, std::function<void()> fire) override
    {
        const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) {
            qCWarning(lcWallClockTimer) << "Could not create a wall-clock timer (" << std::strerror(errno)
                                        << "); falling back to the scheduler.";
            return WallClockTimerBackend::scheduler().arm(when, std::move(fire));
        }
        // fire is copied here, not moved, because the fallback below still needs it when arming
        // fails.
        auto deadline = std::make_unique<TimerFdDeadline>(fd, when, fire);
        if (!deadline->arm())
            return WallClockTimerBackend::scheduler().arm(when, std::move(fire));
        return deadline;
    }
};

} // namespace

// Decided anew at each call, so a timer started while a test scheduler is installed follows that
// scheduler's clock and not the kernel's.
WallClockTimerBackend &WallClockTimerBackend::automatic()
{
    if (Platform::Scheduler::sharedIsReal())
        return timerFd();
    return scheduler();
}

WallClockTimerBackend &WallClockTimerBackend::timerFd()
{
    static TimerFdBackend instance;
    return instance;
}

WallClockTimerBackend &WallClockTimerBackend::scheduler()
{
    static SchedulerBackend instance;
    return instance;
}

WallClockTimer::WallClockTimer(QDateTime fireDate, std::function<void()> action, WallClockTimerBackend *backend)
    : m_fireDate(std::move(fireDate)), m_action(std::move(action)), m_backend(backend)
{
}

WallClockTimer::~WallClockTimer()
{
    invalidate();
}

std::unique_ptr<WallClockTimer> WallClockTimer::scheduledTimer(const QDateTime &fireDate, std::function<void()> action,
                                                               WallClockTimerBackend *backend)
{
    auto timer = std::make_unique<WallClockTimer>(fireDate, std::move(action), backend);
    timer->start();
    return timer;
}

bool WallClockTimer::start()
{
    // A repeated call only reports the state. The flag is set before the checks below, so a start
    // with an invalid date or no action is used up too.
    if (m_started)
        return isValid();
    m_started = true;
    if (!m_fireDate.isValid() || !m_action)
        return false;
    WallClockTimerBackend &backend = m_backend ? *m_backend : WallClockTimerBackend::automatic();
    std::weak_ptr<bool> alive = m_alive;
    // The weak pointer is tested before this is touched, as a callback may still arrive after the
    // timer is gone.
    m_deadline = backend.arm(m_fireDate, [this, alive] {
        if (alive.lock())
            fire();
    });
    return isValid();
}

void WallClockTimer::invalidate()
{
    // Dropping the deadline cancels it. Clearing the action releases what it captured and makes a
    // later start() answer false.
    m_deadline.reset();
    m_action = nullptr;
}

void WallClockTimer::fire()
{
    // Without a deadline the timer was invalidated or has fired already, so a late callback ends
    // here.
    if (!m_deadline)
        return;
    m_fired = true;
    // The action moves to a local variable so that it outlives the timer if it destroys it. State
    // is settled first: inside the action, hasFired() is true and isValid() is false.
    auto action = std::move(m_action);
    m_action = nullptr;
    m_deadline.reset();
    // The action may destroy this timer; nothing of it is touched afterwards.
    if (action)
        action();
}

} // namespace WallClockTimer
