#pragma once

#include "Platform/Foundation/ObservationToken.h"
#include "Platform/Foundation/Scheduler.h"

#include <QString>

#include <functional>
#include <memory>

namespace Platform {

enum class QualityOfService { Background, Utility, Default, UserInitiated, UserInteractive };

// A queue of work. The main queue runs on the main thread through the shared Scheduler (so a
// FakeScheduler controls it in tests); other queues run on their own worker threads, serially
// or concurrently.
class DispatchQueue {
public:
    // A queue with its own workers. maxConcurrent 1 makes it serial: work runs one at a time, in order.
    DispatchQueue(QString label, QualityOfService qos = QualityOfService::Default, int maxConcurrent = 1);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

    static DispatchQueue &main();
    // A shared concurrent queue for one quality of service.
    static DispatchQueue &global(QualityOfService qos = QualityOfService::Default);

    QString label() const;
    bool isMain() const;
    // How many workers may run this queue's work at once (1 for the main queue).
    int maximumConcurrency() const;

    void async(std::function<void()> work);
    ScheduledWork asyncAfter(Milliseconds delay, std::function<void()> work);
    // Blocks until all work queued so far has run. Not for the main queue.
    void waitUntilIdle();

    // Calls work(i) once for every i below iterations, spread over the calling thread and at most
    // maxConcurrent workers of this queue, and returns when every call has returned. The calling
    // thread takes part and never waits for a worker that has not started, so this may be called
    // from work running on this very queue. On the main queue, everything runs on the calling thread.
    void concurrentPerform(size_t iterations, const std::function<void(size_t)> &work);

    // Gives up the work queued so far that has not started; work already running finishes.
    // Work queued afterwards runs as usual. Not for the main queue (there it does nothing).
    void cancelAll();
    // Whether work is queued or running (given-up work counts until the queue has dropped it).
    // Always false for the main queue.
    bool hasUnfinishedWork() const;
    // Calls observer on the main thread, through the shared Scheduler, with each change of
    // hasUnfinishedWork(), in order. Until removeObserver(); not for the main queue.
    ObservationToken observeUnfinishedWork(std::function<void(bool)> observer);
    void removeObserver(ObservationToken token);

    // Whether the calling thread is the main thread.
    static bool isMainThread();

private:
    struct Private;
    std::unique_ptr<Private> d;
    struct MainTag { };
    explicit DispatchQueue(MainTag);
};

} // namespace Platform
