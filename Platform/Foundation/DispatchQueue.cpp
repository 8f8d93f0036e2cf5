#include "Platform/Foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace Platform {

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
    quint64 generation = 0;
    int unfinished = 0;
    std::map<quint64, std::function<void(bool)>> observers;

    // Called with mutex held, so changes are scheduled in the order they happen.
    void changed(const std::shared_ptr<UnfinishedWork> &self, bool busy)
    {
        if (observers.empty())
            return;
        Scheduler::shared().schedule(Milliseconds(0), [weak = std::weak_ptr<UnfinishedWork>(self), busy] {
            const auto state = weak.lock();
            if (!state)
                return;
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
} // namespace

struct DispatchQueue::Private {
    QString label;
    bool main = false;
    QualityOfService qos = QualityOfService::Default;
    std::unique_ptr<QThreadPool> pool;
    std::shared_ptr<UnfinishedWork> work = std::make_shared<UnfinishedWork>();
};

DispatchQueue::DispatchQueue(QString label, QualityOfService qos, int maxConcurrent) : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    d->qos = qos;
    d->pool = std::make_unique<QThreadPool>();
    d->pool->setMaxThreadCount(std::max(1, maxConcurrent));
    d->pool->setObjectName(d->label);
}

DispatchQueue::DispatchQueue(MainTag) : d(std::make_unique<Private>())
{
    d->label = QStringLiteral("main");
    d->main = true;
}

DispatchQueue::~DispatchQueue()
{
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

void DispatchQueue::async(std::function<void()> work)
{
    if (d->main) {
        Scheduler::shared().schedule(Milliseconds(0), std::move(work));
        return;
    }
    const auto priority = priorityFor(d->qos);
    const std::shared_ptr<UnfinishedWork> state = d->work;
    quint64 generation = 0;
    {
        std::lock_guard lock(state->mutex);
        generation = state->generation;
        if (state->unfinished++ == 0)
            state->changed(state, true);
    }
    d->pool->start([state, generation, work = std::move(work), priority] {
        bool cancelled = false;
        {
            std::lock_guard lock(state->mutex);
            cancelled = generation != state->generation;
        }
        if (!cancelled) {
            QThread::currentThread()->setPriority(priority);
            work();
        }
        std::lock_guard lock(state->mutex);
        if (--state->unfinished == 0)
            state->changed(state, false);
    });
}

void DispatchQueue::cancelAll()
{
    if (d->main)
        return;
    std::lock_guard lock(d->work->mutex);
    ++d->work->generation;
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
    return Scheduler::shared().schedule(delay, [this, work = std::move(work)]() mutable { async(std::move(work)); });
}

void DispatchQueue::waitUntilIdle()
{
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
        for (size_t i; (i = shared.next.fetch_add(1, std::memory_order_relaxed)) < shared.iterations; ++ran)
            (*shared.work)(i);
        if (ran == 0)
            return;
        std::lock_guard lock(shared.mutex);
        shared.done += ran;
        if (shared.done == shared.iterations)
            shared.finished.notify_all();
    };
    auto shared = std::make_shared<Shared>();
    shared->iterations = iterations;
    shared->work = &work;
    const size_t helpers = d->main || iterations < 2 ? 0 : std::min(iterations - 1, size_t(maximumConcurrency()));
    for (size_t h = 0; h < helpers; ++h)
        async([shared, runSome] { runSome(*shared); });
    runSome(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == shared->iterations; });
}

bool DispatchQueue::isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Platform
