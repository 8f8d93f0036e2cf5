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

// At most one value per `interval`: a value that comes when the last emission is at least
// `interval` old passes at once; otherwise, keeping the latest, the newest value that came in
// the meantime is emitted when the interval is up (and starts the next interval); without it
// such values are dropped. Timed on the shared scheduler, emitted on the main thread.
template <class T>
class ThrottleState final : public Cancelable, public std::enable_shared_from_this<ThrottleState<T>> {
public:
    ThrottleState(Observer<T> downstream, Platform::Milliseconds interval, bool latest)
        : m_downstream(std::move(downstream)), m_interval(interval), m_keepLatest(latest)
    {
    }

    void next(const T &value)
    {
        {
            std::lock_guard lock(m_mutex);
            if (isDisposed())
                return;
            const auto now = Platform::Scheduler::shared().uptime();
            if (m_lastSent && now - *m_lastSent < m_interval) {
                if (m_keepLatest) {
                    m_pending = value;
                    if (!m_timerPending) {
                        m_timerPending = true;
                        const auto delay = m_interval - (now - *m_lastSent);
                        m_timer = Platform::Scheduler::shared().schedule(delay, [weak = this->weak_from_this()] {
                            if (auto self = weak.lock())
                                self->fire();
                        });
                    }
                }
                return;
            }
            // A value held for the end of an interval is older than this one: it is superseded.
            m_lastSent = now;
            m_pending.reset();
            if (m_timerPending) {
                m_timer.cancel();
                m_timerPending = false;
            }
        }
        Propagation::Scope scope;
        m_downstream.onNext(value);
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
            value.swap(m_pending);
        }
        if (value) {
            Propagation::Scope scope;
            m_downstream.onNext(*value);
        }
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
            m_pending.reset();
        }
        m_upstream.dispose();
    }

private:
    void fire()
    {
        std::optional<T> value;
        {
            std::lock_guard lock(m_mutex);
            m_timerPending = false;
            if (isDisposed() || !m_pending)
                return;
            m_lastSent = Platform::Scheduler::shared().uptime();
            value.swap(m_pending);
        }
        Propagation::Scope scope;
        m_downstream.onNext(*value);
    }

    Observer<T> m_downstream;
    const Platform::Milliseconds m_interval;
    const bool m_keepLatest;
    std::mutex m_mutex;
    std::optional<Platform::Milliseconds> m_lastSent;
    std::optional<T> m_pending;
    Platform::ScheduledWork m_timer;
    bool m_timerPending = false;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
