#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QReadWriteLock>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <vector>

namespace Platform {

namespace {

RealScheduler &realScheduler()
{
    // Never destroyed: threads may still ask for the time while the process exits.
    static RealScheduler *instance = new RealScheduler;
    return *instance;
}

// The installed scheduler (nullptr: the real one). Calls hold the lock for reading while they
// run, installing takes it for writing, so a scheduler is never replaced in the middle of a call
// into it. Until something is installed (in the programs: never) calls go straight to the real
// scheduler, which lives for good, without the lock.
struct Installed {
    QReadWriteLock lock;
    Scheduler *scheduler = nullptr;
    std::atomic<bool> everInstalled{false};
};

Installed &installed()
{
    static Installed *instance = new Installed;
    return *instance;
}

// The installed scheduler, kept installed while this lives.
class Pinned {
public:
    Pinned() : m_locker(installed().everInstalled.load(std::memory_order_acquire) ? &installed().lock : nullptr)
    {
        Scheduler *s = m_locker.readWriteLock() ? installed().scheduler : nullptr;
        m_scheduler = s ? s : &realScheduler();
    }
    Scheduler *operator->() const { return m_scheduler; }

private:
    QReadLocker m_locker;
    Scheduler *m_scheduler;
};

// What shared() hands out: it forwards every call to the scheduler installed at the time.
class SharedScheduler final : public Scheduler {
public:
    QDateTime now() const override { return Pinned()->now(); }
    Milliseconds uptime() const override { return Pinned()->uptime(); }
    ScheduledWork schedule(Milliseconds delay, std::function<void()> work) override { return Pinned()->schedule(delay, std::move(work)); }
    ScheduledWork scheduleAt(const QDateTime &when, std::function<void()> work) override
    {
        return Pinned()->scheduleAt(when, std::move(work));
    }
};

// Uninstalls scheduler if it is the installed one; waits for the calls into it to return.
void uninstall(const Scheduler *scheduler)
{
    QWriteLocker locker(&installed().lock);
    if (installed().scheduler == scheduler)
        installed().scheduler = nullptr;
}

QObject *mainThreadContext()
{
    return QCoreApplication::instance();
}

// Starts a timer on the main thread; the hop is needed because QTimer belongs to the thread
// that starts it.
void runOnMainAfter(Milliseconds delay, std::function<void()> work)
{
    QObject *context = mainThreadContext();
    if (!context)
        return;
    auto start = [delay, work = std::move(work), context]() mutable {
        QTimer::singleShot(std::max<Milliseconds>(delay, Milliseconds(0)), context, std::move(work));
    };
    if (QThread::currentThread() == context->thread())
        start();
    else
        QMetaObject::invokeMethod(context, std::move(start), Qt::QueuedConnection);
}

} // namespace

ScheduledWork Scheduler::scheduleAt(const QDateTime &when, std::function<void()> work)
{
    const qint64 delta = now().msecsTo(when);
    return schedule(Milliseconds(std::max<qint64>(0, delta)), std::move(work));
}

Scheduler &Scheduler::shared()
{
    static SharedScheduler *instance = new SharedScheduler;
    return *instance;
}

void Scheduler::setShared(Scheduler *scheduler)
{
    QWriteLocker locker(&installed().lock);
    installed().scheduler = scheduler;
    if (scheduler)
        installed().everInstalled.store(true, std::memory_order_release);
}

bool Scheduler::sharedIsReal()
{
    QReadLocker locker(&installed().lock);
    return !installed().scheduler || installed().scheduler == &realScheduler();
}

QDateTime RealScheduler::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Milliseconds RealScheduler::uptime() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return Milliseconds(timer.elapsed());
}

ScheduledWork RealScheduler::schedule(Milliseconds delay, std::function<void()> work)
{
    auto cancelled = std::make_shared<bool>(false);
    runOnMainAfter(delay, [cancelled, work = std::move(work)] {
        if (!*cancelled) {
            *cancelled = true;
            work();
        }
    });
    return ScheduledWork(cancelled);
}

ScheduledWork RealScheduler::scheduleAt(const QDateTime &when, std::function<void()> work)
{
    // A wall-clock deadline can move when the clock changes or the machine sleeps, so check
    // again at least once a minute instead of trusting one long monotonic timer.
    auto cancelled = std::make_shared<bool>(false);
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, when, cancelled, work = std::move(work), weak = std::weak_ptr<std::function<void()>>(step)] {
        if (*cancelled)
            return;
        const qint64 remaining = now().msecsTo(when);
        if (remaining <= 0) {
            *cancelled = true;
            work();
            return;
        }
        if (auto again = weak.lock())
            runOnMainAfter(Milliseconds(std::min<qint64>(remaining, 60'000)), [again] { (*again)(); });
    };
    runOnMainAfter(Milliseconds(0), [step] { (*step)(); });
    return ScheduledWork(cancelled);
}

struct FakeScheduler::Private {
    struct Item {
        quint64 order;
        bool wallClock;
        qint64 dueUptime;  // monotonic ms
        QDateTime dueWall; // for wall-clock work
        std::shared_ptr<bool> cancelled;
        std::function<void()> work;
    };
    mutable QMutex mutex;
    QDateTime wall;
    qint64 uptime = 0;
    quint64 nextOrder = 0;
    std::vector<Item> items;

    bool isDue(const Item &item) const { return item.wallClock ? item.dueWall <= wall : item.dueUptime <= uptime; }
    // Takes the due item that comes first, or nothing.
    bool takeNextDue(Item &out)
    {
        QMutexLocker lock(&mutex);
        int best = -1;
        for (int i = 0; i < int(items.size()); ++i) {
            const Item &it = items[i];
            if (*it.cancelled || !isDue(it))
                continue;
            if (best < 0)
                best = i;
            else {
                const Item &b = items[best];
                const qint64 itKey = it.wallClock ? 0 : it.dueUptime;
                const qint64 bKey = b.wallClock ? 0 : b.dueUptime;
                if (itKey < bKey || (itKey == bKey && it.order < b.order))
                    best = i;
            }
        }
        if (best < 0)
            return false;
        out = std::move(items[best]);
        items.erase(items.begin() + best);
        return true;
    }
    void dropCancelled()
    {
        QMutexLocker lock(&mutex);
        std::erase_if(items, [](const Item &it) { return *it.cancelled; });
    }
};

FakeScheduler::FakeScheduler(QDateTime start) : d(std::make_unique<Private>())
{
    d->wall = start.toUTC();
}

FakeScheduler::~FakeScheduler()
{
    // First of all, so that no other thread is still in a call into this one.
    uninstall(this);
}

void FakeScheduler::install()
{
    Scheduler::setShared(this);
}

QDateTime FakeScheduler::now() const
{
    QMutexLocker lock(&d->mutex);
    return d->wall;
}

Milliseconds FakeScheduler::uptime() const
{
    QMutexLocker lock(&d->mutex);
    return Milliseconds(d->uptime);
}

ScheduledWork FakeScheduler::schedule(Milliseconds delay, std::function<void()> work)
{
    QMutexLocker lock(&d->mutex);
    auto cancelled = std::make_shared<bool>(false);
    d->items.push_back({d->nextOrder++, false, d->uptime + std::max<qint64>(0, delay.count()), {}, cancelled, std::move(work)});
    return ScheduledWork(cancelled);
}

ScheduledWork FakeScheduler::scheduleAt(const QDateTime &when, std::function<void()> work)
{
    QMutexLocker lock(&d->mutex);
    auto cancelled = std::make_shared<bool>(false);
    d->items.push_back({d->nextOrder++, true, 0, when.toUTC(), cancelled, std::move(work)});
    return ScheduledWork(cancelled);
}

int FakeScheduler::runPending()
{
    int ran = 0;
    Private::Item item;
    while (d->takeNextDue(item)) {
        *item.cancelled = true;
        item.work();
        ++ran;
    }
    d->dropCancelled();
    return ran;
}

int FakeScheduler::advance(Milliseconds delta)
{
    int ran = runPending();
    qint64 target;
    {
        QMutexLocker lock(&d->mutex);
        target = d->uptime + delta.count();
    }
    for (;;) {
        // Step to the next monotonic due time within the window, so work sees the time it was due at.
        qint64 next = target;
        {
            QMutexLocker lock(&d->mutex);
            for (const auto &it : d->items) {
                if (*it.cancelled)
                    continue;
                const qint64 due = it.wallClock ? d->uptime + d->wall.msecsTo(it.dueWall) : it.dueUptime;
                if (due > d->uptime && due < next)
                    next = due;
            }
            const qint64 step = next - d->uptime;
            d->uptime = next;
            d->wall = d->wall.addMSecs(step);
        }
        ran += runPending();
        QMutexLocker lock(&d->mutex);
        if (d->uptime >= target)
            break;
    }
    return ran;
}

void FakeScheduler::setWallClock(const QDateTime &when)
{
    {
        QMutexLocker lock(&d->mutex);
        d->wall = when.toUTC();
    }
    runPending();
}

int FakeScheduler::pendingCount() const
{
    QMutexLocker lock(&d->mutex);
    int n = 0;
    for (const auto &it : d->items)
        if (!*it.cancelled)
            ++n;
    return n;
}

Milliseconds FakeScheduler::nextDueIn() const
{
    QMutexLocker lock(&d->mutex);
    qint64 best = -1;
    for (const auto &it : d->items) {
        if (*it.cancelled || it.wallClock)
            continue;
        const qint64 in = std::max<qint64>(0, it.dueUptime - d->uptime);
        if (best < 0 || in < best)
            best = in;
    }
    return Milliseconds(best);
}

} // namespace Platform
