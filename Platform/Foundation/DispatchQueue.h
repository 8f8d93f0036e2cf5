#pragma once

#include "Platform/Foundation/ObservationToken.h"
#include "Platform/Foundation/Scheduler.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace Platform {

enum class QualityOfService { Background, Utility, Default, UserInitiated, UserInteractive };

// How queued work meets cancelAll() and shutDown().
enum class WorkKind {
    // Given up while it waits, and told when it runs (DispatchQueue::isCurrentWorkCancelled()).
    cancellable,
    // Runs whatever cancelAll() says, and shutDown() waits for it: work the user asked for, which
    // must not vanish because the window moved on.
    mustRun,
};

// What a queue does with the work still queued when it is shut down.
enum class AtShutdown {
    // Gives it up: reads and preparations whose results nobody will see.
    giveUpQueuedWork,
    // Runs it to the end: writes. Such queues are shut down after all others, whose work may
    // still queue writes on them.
    finishQueuedWork,
};

// Thrown by work that found itself cancelled; the queue drops it without a word.
class WorkCancelled : public std::exception {
public:
    const char *what() const noexcept override;
};

// A queue of work. The main queue runs on the main thread through the shared Scheduler (so a
// FakeScheduler controls it in tests); other queues run on their own worker threads, serially
// or concurrently.
class DispatchQueue {
public:
    // A queue with its own workers. maxConcurrent 1 makes it serial: work runs one at a time, in order.
    DispatchQueue(QString label, QualityOfService qos = QualityOfService::Default, int maxConcurrent = 1,
                  AtShutdown atShutdown = AtShutdown::giveUpQueuedWork);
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

    // Work that throws is logged and dropped (WorkCancelled quietly); the queue goes on. After
    // shutDown() new work is dropped unrun.
    void async(std::function<void()> work, WorkKind kind = WorkKind::cancellable);
    ScheduledWork asyncAfter(Milliseconds delay, std::function<void()> work);
    // Blocks until all work queued so far has run. Not for the main queue.
    void waitUntilIdle();

    // Calls work(i) once for every i below iterations, spread over the calling thread and at most
    // maxConcurrent workers of this queue, and returns when every call has returned. The calling
    // thread takes part and never waits for a worker that has not started, so this may be called
    // from work running on this very queue. On the main queue, everything runs on the calling thread.
    void concurrentPerform(size_t iterations, const std::function<void(size_t)> &work);

    // Gives up the cancellable work queued so far that has not started; cancellable work already
    // running is told so and should stop at its next check, work that must run goes on. Work
    // queued afterwards runs as usual. Not for the main queue (there it does nothing).
    void cancelAll();

    // Whether the work running on the calling thread was cancelled since it started (always
    // false outside a queue's work and for work that must run). Long work asks between slices
    // and throws WorkCancelled.
    static bool isCurrentWorkCancelled();
    // The same question about the work running on the calling thread, to be asked later from
    // any thread (the helpers that work starts).
    static std::function<bool()> currentWorkCancellation();

    // The end of the queue: from now on new work is dropped, queued cancellable work is given up
    // (with giveUpQueuedWork) and running work is told it is cancelled. Waits at most timeout for
    // the rest to finish; answers whether nothing is left. Idempotent; nothing for the main queue.
    bool shutDown(Milliseconds timeout);
    bool isShutDown() const;
    // How long the end of a program waits for the work still running on its queues: a read stops
    // at its next slice well within it.
    static constexpr Milliseconds programEndTimeout{2000};
    // shutDown() of every queue of the process within one timeout: first the queues that give up
    // their work, then those that finish it. Answers whether all are idle. For the end of a program.
    static bool shutDownAll(Milliseconds timeout);
    // Whether work is queued or running (given-up work counts until the queue has dropped it).
    // Always false for the main queue.
    bool hasUnfinishedWork() const;
    // Calls observer on the main thread, through the shared Scheduler, with each change of
    // hasUnfinishedWork(), in order. Until removeObserver(); not for the main queue.
    ObservationToken observeUnfinishedWork(std::function<void(bool)> observer);
    void removeObserver(ObservationToken token);

    // Whether the calling thread is the main thread.
    static bool isMainThread();

    // Lets go of value on a worker when called on the main thread, elsewhere right here: the
    // last owner of something big (a month's records, the tree of a month's list) may be the
    // window, and freeing it there would freeze it.
    template <class T>
    static void release(T &&value)
    {
        std::decay_t<T> held = std::forward<T>(value);
        if (isMainThread())
            global(QualityOfService::Utility).async([held = std::move(held)]() mutable { held = {}; }, WorkKind::mustRun);
    }
    // A shared value freed the way release() says, whoever lets go of it last.
    template <class T, class... Args>
    static std::shared_ptr<T> makeSharedReleasedOffTheMainThread(Args &&...args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *value) {
            if (isMainThread())
                global(QualityOfService::Utility).async([value] { delete value; }, WorkKind::mustRun);
            else
                delete value;
        });
    }

private:
    struct Private;
    std::unique_ptr<Private> d;
    struct MainTag { };
    explicit DispatchQueue(MainTag);
};

} // namespace Platform
