#include "Platform/Foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <mutex>

namespace Platform {

namespace {
QThread::Priority priorityFor(QualityOfService qos)
{
    switch (qos) {
    case QualityOfService::Background: return QThread::LowestPriority;
    case QualityOfService::Utility: return QThread::LowPriority;
    case QualityOfService::Default: return QThread::NormalPriority;
    case QualityOfService::UserInitiated: return QThread::HighPriority;
    case QualityOfService::UserInteractive: return QThread::HighestPriority;
    }
    return QThread::NormalPriority;
}
} // namespace

struct DispatchQueue::Private {
    QString label;
    bool main = false;
    QualityOfService qos = QualityOfService::Default;
    std::unique_ptr<QThreadPool> pool;
};

DispatchQueue::DispatchQueue(QString label, QualityOfService qos, int maxConcurrent)
    : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    d->qos = qos;
    d->pool = std::make_unique<QThreadPool>();
    d->pool->setMaxThreadCount(std::max(1, maxConcurrent));
    d->pool->setObjectName(d->label);
}

DispatchQueue::DispatchQueue(MainTag)
    : d(std::make_unique<Private>())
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

QString DispatchQueue::label() const { return d->label; }
bool DispatchQueue::isMain() const { return d->main; }

void DispatchQueue::async(std::function<void()> work)
{
    if (d->main) {
        Scheduler::shared().schedule(Milliseconds(0), std::move(work));
        return;
    }
    const auto priority = priorityFor(d->qos);
    d->pool->start([work = std::move(work), priority] {
        QThread::currentThread()->setPriority(priority);
        work();
    });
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

bool DispatchQueue::isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace Platform
