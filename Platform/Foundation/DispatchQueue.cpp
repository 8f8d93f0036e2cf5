/*
 * Runs closures on a queue's own thread pool, or through the shared Scheduler for the main queue,
 * and counts the unfinished ones. The count, cancel generation, observers and closed flag form one
 * state that pool closures hold by shared pointer. async() notes the generation and raises the
 * count; the pool thread compares generations, runs the work, lowers the count and wakes waiters.
 * Cancelling only raises the generation, so work already running has to ask for it. Shutdown
 * closes the state before waiting, because a closed queue's count can only fall.
 */
#include "Platform/Foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcDispatchQueue, "vantry.queues")

namespace Platform {

const char *WorkCancelled::what() const noexcept
{
    return "the work was cancelled";
}

namespace {
QThread::Priority priorityFor(QualityOfService qos)
{
    switch (qos) {
    case QualityOfService::Background:
        return QThread::LowestPriority;
    case QualityOfService::Utility:
        return QThread::LowPriority;
    case QualityOfService::Default:
        return QThread::NormalPriority;
    case QualityOfService::UserInitiated:
        return QThread::HighPriority;
    case QualityOfService::UserInteractive:
        return QThread::HighestPriority;
    }
    return QThread::NormalPriority;
}
} // namespace

namespace {
// What the queue's work and its observers share; outlives the queue while deliveries are due.
struct UnfinishedWork {
    std::mutex mutex;
    // Raised by every cancelAll(): cancellable work of an older generation is given up. Written
    // under mutex, read without it by running work that asks whether it was cancelled.
    std::atomic<quint64> generation = 0;
    int unfinished = 0;
    std::map<quint64, std::function<void(bool)>> observers;
    // Signalled whenever unfinished drops to 0.
    std::condition_variable idle;
    bool closed = false;
    QString label;
    AtShutdown atShutdown = AtShutdown::giveUpQueuedWork;

    // Stops taking work and, for queues that give up their work, cancels it. Idempotent.
    void close()
    {
        std::lock_guard lock(mutex);
        if (closed)
            return;
        closed = true;
        // Queues that finish their work keep their generation, so what is already queued still
        // counts as current and runs.
        if (atShutdown == AtShutdown::giveUpQueuedWork)
            ++generation;
    }
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(mutex);
        // The condition is tested even when the deadline has passed, so an idle queue still yields
        // true.
        return idle.wait_until(lock, deadline, [this] { return unfinished == 0; });
    }

    // Called with mutex held, so changes are scheduled in the order they happen.
    void changed(const std::shared_ptr<UnfinishedWork> &self, bool busy)
    {
        // Nothing is scheduled without observers, so one that registers later does not hear of
        // this change.
        if (observers.empty())
            return;
        Scheduler::shared().schedule(Milliseconds(0), [weak = std::weak_ptr<UnfinishedWork>(self), busy] {
            const auto state = weak.lock();
            if (!state)
                return;
            // The observers are copied so that they run without the mutex; one that calls
            // removeObserver() would otherwise lock it twice. An observer removed after the copy
            // still gets this call.
            std::vector<std::function<void(bool)>> targets;
            {
                std::lock_guard lock(state->mutex);
                for (const auto &[id, observer] : state->observers)
                    targets.push_back(observer);
            }
            for (const auto &observer : targets)
                observer(busy);
        });
    }
};

// Every queue there is, for shutDownAll(). Never destroyed: queues of static lifetime unregister
// while the process exits.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<UnfinishedWork>> queues;

    static Registry &shared()
    {
        static Registry *registry = new Registry;
        return *registry;
    }
    void add(const std::shared_ptr<UnfinishedWork> &state)
    {
        std::lock_guard lock(mutex);
        // Dropping expired entries at each addition keeps the list from growing with queues long
        // gone.
        std::erase_if(queues, [](const std::weak_ptr<UnfinishedWork> &queue) { return queue.expired(); });
        queues.push_back(state);
    }
    // The owning pointers keep the states alive while shutDownAll() waits on them, even if a queue
    // is destroyed meanwhile.
    std::vector<std::shared_ptr<UnfinishedWork>> living(AtShutdown atShutdown)
    {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<UnfinishedWork>> found;
        for (const auto &queue : queues)
            if (auto state = queue.lock(); state && state->atShutdown == atShutdown)
                found.push_back(std::move(state));
        return found;
    }
};

// The queue work that runs on this thread, so that it can ask whether it was cancelled.
struct RunningWork {
    std::shared_ptr<UnfinishedWork> state;
    quint64 generation = 0;
    bool mustRun = false;

    // Work queued at generation 4 is cancelled once cancelAll() raises it to 5, while work queued
    // afterwards notes 5 and runs. mustRun work never counts as cancelled.
    bool isCancelled() const { return !mustRun && state->generation.load(std::memory_order_acquire) != generation; }
};
thread_local const RunningWork *t_runningWork = nullptr;

} // namespace

struct DispatchQueue::Private {
    QString label;
    bool main = false;
    QualityOfService qos = QualityOfService::Default;
    std::unique_ptr<QThreadPool> pool;
    std::shared_ptr<UnfinishedWork> work = std::make_shared<UnfinishedWork>();
};

DispatchQueue::DispatchQueue(QString label, QualityOfService qos, int maxConcurrent, AtShutdown atShutdown) : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    d->qos = qos;
    d->pool = std::make_unique<QThreadPool>();
    d->pool->setMaxThreadCount(std::max(1, maxConcurrent));
    d->pool->setObjectName(d->label);
    d->work->label = d->label;
    d->work->atShutdown = atShutdown;
    // The main queue's constructor does not register, so shutDownAll() neither closes nor waits
    // for it.
    Registry::shared().add(d->work);
}

DispatchQueue::DispatchQueue(MainTag) : d(std::make_unique<Private>())
{
    d->label = QStringLiteral("main");
    d->main = true;
}

DispatchQueue::~DispatchQueue()
{
    // This neither closes nor cancels: work still queued runs before the destructor returns,
    // unless it was cancelled earlier.
    if (d->pool)
        d->pool->waitForDone();
}

DispatchQueue &DispatchQueue::main()
{
    static DispatchQueue queue{MainTag{}};
    return queue;
}

DispatchQueue &DispatchQueue::global(QualityOfService qos)
{
    static std::mutex mutex;
    static std::map<QualityOfService, std::unique_ptr<DispatchQueue>> queues;
    std::lock_guard lock(mutex);
    // The slot is empty on first use and filled under the lock, so a level gets one queue, and the
    // returned reference stays valid until static objects are destroyed.
    auto &q = queues[qos];
    if (!q)
        q.reset(new DispatchQueue(QStringLiteral("global"), qos, std::max(2, QThread::idealThreadCount())));
    return *q;
}

QString DispatchQueue::label() const
{
    return d->label;
}
bool DispatchQueue::isMain() const
{
    return d->main;
}
int DispatchQueue::maximumConcurrency() const
{
    return d->pool ? d->pool->maxThreadCount() : 1;
}

void DispatchQueue::async(std::function<void()> work, WorkKind kind)
{
    if (d->main) {
        // Main-queue work goes straight to the Scheduler: it is not counted, and cancelAll() and
        // shutDown() have no effect on it.
        Scheduler::shared().schedule(Milliseconds(0), std::move(work));
        return;
    }
    const auto priority = priorityFor(d->qos);
    const std::shared_ptr<UnfinishedWork> state = d->work;
    quint64 generation = 0;
    {
        std::lock_guard lock(state->mutex);
        // Checked under the same lock that close() takes, so no work can slip in after a queue was
        // closed and its waiter saw it idle.
        if (state->closed) {
            if (kind == WorkKind::mustRun)
                qCWarning(lcDispatchQueue).noquote() << "The queue" << state->label << "has ended; work that had to run is dropped";
            return;
        }
        generation = state->generation;
        // Only the step from 0 to 1 is reported as busy: three overlapping calls give one true
        // here and one false when the last of them ends.
        if (state->unfinished++ == 0)
            state->changed(state, true);
    }
    d->pool->start([state, generation, kind, work = std::move(work), priority]() mutable {
        RunningWork running{state, generation, kind == WorkKind::mustRun};
        // Cancelled work skips its body but still reaches the countdown below; without that the
        // count would never return to 0 and waiters would hang.
        if (!running.isCancelled()) {
            // QThread ignores a priority set on a thread that is not running, so it is set from
            // inside the pool thread.
            QThread::currentThread()->setPriority(priority);
            const RunningWork *outer = std::exchange(t_runningWork, &running);
            // An exception must not leave the closure, or the countdown would be skipped.
            // WorkCancelled is the quiet way for work to stop early; other exceptions are logged.
            try {
                work();
            } catch (const WorkCancelled &) {
            } catch (const std::exception &error) {
                qCCritical(lcDispatchQueue).noquote() << "Work on the queue" << state->label << "failed:" << error.what();
            } catch (...) {
                qCCritical(lcDispatchQueue).noquote() << "Work on the queue" << state->label << "failed";
            }
            t_runningWork = outer;
        }
        // What the work holds goes before the queue counts as idle: whoever waited for that may
        // take down what it refers to.
        work = nullptr;
        running.state.reset();
        std::lock_guard lock(state->mutex);
        if (--state->unfinished == 0) {
            state->changed(state, false);
            state->idle.notify_all();
        }
    });
}

void DispatchQueue::cancelAll()
{
    if (d->main)
        return;
    std::lock_guard lock(d->work->mutex);
    ++d->work->generation;
}

bool DispatchQueue::isCurrentWorkCancelled()
{
    return t_runningWork && t_runningWork->isCancelled();
}

std::function<bool()> DispatchQueue::currentWorkCancellation()
{
    if (!t_runningWork)
        return [] { return false; };
    // The copy holds the state and the generation itself, so the returned function can be called
    // from other threads and after this work has ended.
    return [running = *t_runningWork] { return running.isCancelled(); };
}

bool DispatchQueue::shutDown(Milliseconds timeout)
{
    if (d->main)
        return true;
    d->work->close();
    // A timeout does not stop the work; it goes on in the pool, and false only reports that.
    return d->work->waitUntilIdle(std::chrono::steady_clock::now() + timeout);
}

bool DispatchQueue::isShutDown() const
{
    if (d->main)
        return false;
    std::lock_guard lock(d->work->mutex);
    return d->work->closed;
}

bool DispatchQueue::shutDownAll(Milliseconds timeout)
{
    // One deadline serves both phases: of 3000 ms, a first phase that takes 2000 leaves 1000 for
    // the second.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool idle = true;
    // Queues that give up their work end first, so what they still hand to the finishing queues is
    // accepted, as those close only in the second round.
    for (const AtShutdown phase : {AtShutdown::giveUpQueuedWork, AtShutdown::finishQueuedWork}) {
        const auto queues = Registry::shared().living(phase);
        // All stop taking work before any is waited for, so none feeds another meanwhile.
        for (const auto &queue : queues)
            queue->close();
        for (const auto &queue : queues) {
            if (queue->waitUntilIdle(deadline))
                continue;
            qCWarning(lcDispatchQueue).noquote() << "Work of the queue" << queue->label << "is still running at the end";
            idle = false;
        }
    }
    return idle;
}

bool DispatchQueue::hasUnfinishedWork() const
{
    std::lock_guard lock(d->work->mutex);
    return d->work->unfinished > 0;
}

ObservationToken DispatchQueue::observeUnfinishedWork(std::function<void(bool)> observer)
{
    const ObservationToken token = ObservationToken::next();
    std::lock_guard lock(d->work->mutex);
    // Registering does not report the current state; a caller that needs it asks
    // hasUnfinishedWork().
    d->work->observers.emplace(token.id(), std::move(observer));
    return token;
}

void DispatchQueue::removeObserver(ObservationToken token)
{
    std::lock_guard lock(d->work->mutex);
    d->work->observers.erase(token.id());
}

ScheduledWork DispatchQueue::asyncAfter(Milliseconds delay, std::function<void()> work)
{
    if (d->main)
        return Scheduler::shared().schedule(delay, std::move(work));
    // The work joins the queue only when the delay is over: until then it is not counted, an
    // earlier cancelAll() does not touch it, and a queue closed by then drops it.
    return Scheduler::shared().schedule(delay, [this, work = std::move(work)]() mutable { async(std::move(work)); });
}

void DispatchQueue::waitUntilIdle()
{
    // Must not be called from the queue's own work, which would wait for itself. The main queue
    // has no pool and returns at once.
    if (d->pool)
        d->pool->waitForDone();
}

void DispatchQueue::concurrentPerform(size_t iterations, const std::function<void(size_t)> &work)
{
    // The calls are handed out one index at a time to whoever asks next. A worker that starts
    // after the last index was taken touches nothing but this shared state; one that took an
    // index is waited for, so work (on the caller's stack) outlives every call of it.
    struct Shared {
        std::atomic<size_t> next{0};
        size_t iterations = 0;
        const std::function<void(size_t)> *work = nullptr;
        std::mutex mutex;
        std::condition_variable finished;
        size_t done = 0;
    };
    const auto runSome = [](Shared &shared) {
        size_t ran = 0;
        // Each taker adds 1 even past the end, so next may exceed iterations; the comparison alone
        // decides whether an index is valid.
        for (size_t i; (i = shared.next.fetch_add(1, std::memory_order_relaxed)) < shared.iterations; ++ran)
            (*shared.work)(i);
        if (ran == 0)
            return;
        std::lock_guard lock(shared.mutex);
        // Adding a worker's total once takes the lock once instead of per index, and the lock
        // makes the effects of its calls visible to the waiting caller.
        shared.done += ran;
        if (shared.done == shared.iterations)
            shared.finished.notify_all();
    };
    auto shared = std::make_shared<Shared>();
    shared->iterations = iterations;
    shared->work = &work;
    // The caller counts as a worker too: 3 iterations on a queue of 8 need 2 helpers, and 10 on a
    // queue of 4 get 4.
    const size_t helpers = d->main || iterations < 2 ? 0 : std::min(iterations - 1, size_t(maximumConcurrency()));
    for (size_t h = 0; h < helpers; ++h)
        async([shared, runSome] { runSome(*shared); });
    // The caller takes indexes itself, so the job finishes even if the pool is full or the queue
    // is closed: a helper that never started holds no index. With 0 iterations the wait below ends
    // at once.
    runSome(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == shared->iterations; });
}

bool DispatchQueue::isMainThread()
{
    auto *app = QCoreApplication::instance();
    // Without an application object the answer is false, even on the thread that runs main().
    return app && QThread::currentThread() == app->thread();
}

} // namespace Platform
