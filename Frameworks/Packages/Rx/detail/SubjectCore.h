#pragma once

#include "Frameworks/Packages/Rx/Disposable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/detail/ObserverList.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/ReplayBuffer.h"

#include <mutex>
#include <optional>

namespace Rx::detail {

// The state behind relays and subjects: subscribers and the values replayed to newcomers
// (none for publishing, the current value for behaviour relays, the last n for replaying).
// Values may be sent from any thread; each is delivered on the sending thread, outside the lock.
template <class T>
class SubjectCore final : public ObserverListOwner, public std::enable_shared_from_this<SubjectCore<T>> {
public:
    explicit SubjectCore(std::size_t replay) : m_buffer(replay) { }

    void next(const T &value)
    {
        typename ObserverList<T>::Snapshot observers;
        {
            std::lock_guard lock(m_mutex);
            if (m_completed)
                return;
            m_buffer.push(value);
            observers = m_observers.snapshot();
        }
        Propagation::Scope scope;
        ObserverList<T>::deliver(observers, value);
    }

    void complete()
    {
        typename ObserverList<T>::Snapshot observers;
        {
            std::lock_guard lock(m_mutex);
            if (m_completed)
                return;
            m_completed = true;
            observers = m_observers.takeAll();
        }
        ObserverList<T>::complete(observers);
    }

    Disposable subscribe(const Observer<T> &observer)
    {
        std::vector<T> replay;
        std::shared_ptr<typename ObserverList<T>::Entry> entry;
        bool completed;
        {
            std::lock_guard lock(m_mutex);
            if (!m_buffer.isEmpty())
                replay = m_buffer.values();
            completed = m_completed;
            if (!completed)
                entry = m_observers.add(observer, this->weak_from_this());
        }
        if (!replay.empty()) {
            Propagation::Scope scope;
            for (const T &value : replay) {
                if (entry)
                    entry->next(value);
                else
                    observer.onNext(value);
            }
        }
        if (completed) {
            observer.onCompleted();
            return Disposable();
        }
        return Disposable::weak(entry);
    }

    // The newest value; only for cores that always hold one (behaviour relays).
    T latest() const
    {
        std::lock_guard lock(m_mutex);
        return m_buffer.latest();
    }

    std::size_t observerCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_observers.size();
    }

    void removeEntry(const Cancelable *entry) override
    {
        std::lock_guard lock(m_mutex);
        m_observers.remove(entry);
    }

private:
    mutable std::mutex m_mutex;
    ObserverList<T> m_observers;
    ReplayBuffer<T> m_buffer;
    bool m_completed = false;
};

// The sequence of a relay or subject. Made once per relay, since asObservable() is called often.
template <class T>
auto subjectObservable(const std::shared_ptr<SubjectCore<T>> &core)
{
    return makeObservable<T>([core](const Observer<T> &observer) { return core->subscribe(observer); });
}

} // namespace Rx::detail
