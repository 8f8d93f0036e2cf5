/*
 * Gives each value and the completion a scheduled work item of its own, so a burst of five values
 * leaves five items waiting. next() and completed() wrap their delivery in a callable; schedule()
 * queues it and keeps the handle, and onDispose() uses the kept handles to cancel what has not
 * run.
 */
#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Platform/Foundation/Scheduler.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Rx::detail {

// Shifts every value and the completion by `interval`, on the main thread through the shared
// scheduler. Disposing cancels what is still on its way.
template <class T>
class DelayState final : public Cancelable, public std::enable_shared_from_this<DelayState<T>> {
public:
    DelayState(Observer<T> downstream, Platform::Milliseconds interval) : m_downstream(std::move(downstream)), m_interval(interval) { }

    void next(const T &value)
    {
        schedule([value](DelayState &self) {
            Propagation::Scope scope;
            self.m_downstream.onNext(value);
        });
    }

    void completed()
    {
        schedule([](DelayState &self) {
            // Disposing first means upstream has been released by the time the subscriber hears of
            // the completion.
            self.dispose();
            self.m_downstream.onCompleted();
        });
    }

    void setUpstream(Disposable upstream) { m_upstream.setDisposable(std::move(upstream)); }

protected:
    void onDispose() override
    {
        // The handles are swapped out under the lock and cancelled after it, so the mutex is not
        // held while calling into the work items.
        std::vector<Platform::ScheduledWork> pending;
        {
            std::lock_guard lock(m_mutex);
            pending.swap(m_pending);
        }
        for (const auto &work : pending)
            work.cancel();
        m_upstream.dispose();
    }

private:
    template <class F>
    void schedule(F deliver)
    {
        std::lock_guard lock(m_mutex);
        if (isDisposed())
            return;
        std::erase_if(m_pending, [](const Platform::ScheduledWork &w) { return w.isCancelled(); });
        // Held strongly: a delayed value still arrives after its source has completed.
        m_pending.push_back(
            Platform::Scheduler::shared().schedule(m_interval, [self = this->shared_from_this(), deliver = std::move(deliver)] {
                // Checked again at delivery, since disposal can come between scheduling and
                // running.
                if (!self->isDisposed())
                    deliver(*self);
            }));
    }

    Observer<T> m_downstream;
    const Platform::Milliseconds m_interval;
    std::mutex m_mutex;
    std::vector<Platform::ScheduledWork> m_pending;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
