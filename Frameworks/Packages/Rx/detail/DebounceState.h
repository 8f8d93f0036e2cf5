/*
 * Debounces with one timer, a stored latest value and a moving deadline, guarded by one mutex.
 * next() only records the value and moves the deadline; fire() later finds out whether that
 * deadline has passed, and emits or rearms. completed() flushes a value still waiting before it
 * passes the completion on. Downstream is called with the mutex released, because a subscriber
 * that disposes in its handler can reach onDispose(), which locks the same non-recursive mutex.
 */
#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Platform/Foundation/Scheduler.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Rx::detail {

// Emits the latest value once `interval` has passed without a newer one, on the main thread
// through the shared scheduler. A burst keeps one timer: when it fires early (because newer
// values moved the deadline) it is set again for the rest, instead of being replaced on every value.
template <class T>
class DebounceState final : public Cancelable, public std::enable_shared_from_this<DebounceState<T>> {
public:
    DebounceState(Observer<T> downstream, Platform::Milliseconds interval) : m_downstream(std::move(downstream)), m_interval(interval) { }

    void next(const T &value)
    {
        std::lock_guard lock(m_mutex);
        if (isDisposed())
            return;
        m_latest = value;
        m_deadline = Platform::Scheduler::shared().uptime() + m_interval;
        if (!m_timerPending)
            scheduleLocked(m_interval);
    }

    void completed()
    {
        std::optional<T> value;
        {
            std::lock_guard lock(m_mutex);
            if (isDisposed())
                return;
            m_timer.cancel();
            m_timerPending = false;
            // Taking the value under the lock leaves m_latest empty, so a fire() already under way
            // finds nothing and the value goes out once.
            value.swap(m_latest);
        }
        if (value) {
            Propagation::Scope scope;
            m_downstream.onNext(*value);
        }
        // The subscriber may have disposed during the onNext above, in which case no completion
        // follows.
        if (!isDisposed()) {
            dispose();
            m_downstream.onCompleted();
        }
    }

    void setUpstream(Disposable upstream) { m_upstream.setDisposable(std::move(upstream)); }

protected:
    void onDispose() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_timer.cancel();
            m_latest.reset();
        }
        m_upstream.dispose();
    }

private:
    // Call with m_mutex held. The weak reference keeps a pending timer from extending the life of
    // this state.
    void scheduleLocked(Platform::Milliseconds delay)
    {
        m_timerPending = true;
        m_timer = Platform::Scheduler::shared().schedule(delay, [weak = this->weak_from_this()] {
            if (auto self = weak.lock())
                self->fire();
        });
    }

    void fire()
    {
        std::optional<T> value;
        {
            std::lock_guard lock(m_mutex);
            m_timerPending = false;
            if (isDisposed() || !m_latest)
                return;
            const auto now = Platform::Scheduler::shared().uptime();
            // With an interval of 300, values at 0 and 200 share the timer set for 300; it finds
            // the deadline at 500, is rearmed for 200 and emits at 500.
            if (now < m_deadline) {
                scheduleLocked(m_deadline - now);
                return;
            }
            value.swap(m_latest);
        }
        Propagation::Scope scope;
        m_downstream.onNext(*value);
    }

    Observer<T> m_downstream;
    const Platform::Milliseconds m_interval;
    std::mutex m_mutex;
    std::optional<T> m_latest;
    Platform::Milliseconds m_deadline{0};
    Platform::ScheduledWork m_timer;
    bool m_timerPending = false;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
