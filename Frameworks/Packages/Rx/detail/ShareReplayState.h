#pragma once

#include "Frameworks/Packages/Rx/Disposable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Frameworks/Packages/Rx/detail/ObserverList.h"
#include "Frameworks/Packages/Rx/detail/ReplayBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Rx::detail {

// One subscription to a source shared by all subscribers, while there are any. The first
// subscriber connects; a later one first gets the last `replay` values; when the last one leaves
// (or the source completes) the connection is dropped and the replay buffer cleared, so the
// next subscriber connects afresh. The source is passed in rather than held, so an abandoned
// shared sequence does not keep its source alive.
template <class T>
class ShareReplayState final : public ObserverListOwner, public std::enable_shared_from_this<ShareReplayState<T>> {
public:
    explicit ShareReplayState(std::size_t replay) : m_buffer(replay) { }

    template <class Source>
    Disposable subscribe(const Observer<T> &observer, const Source &source)
    {
        std::shared_ptr<typename ObserverList<T>::Entry> entry;
        std::shared_ptr<SerialDisposable> connection;
        std::uint64_t generation = 0;
        std::vector<T> replay;
        {
            std::lock_guard lock(m_mutex);
            entry = m_observers.add(observer, this->weak_from_this());
            if (!m_connection) {
                m_connection = connection = std::make_shared<SerialDisposable>();
                generation = ++m_generation;
            } else if (!m_buffer.isEmpty()) {
                replay = m_buffer.values();
            }
        }
        if (!replay.empty()) {
            Propagation::Scope scope;
            for (const T &value : replay)
                entry->next(value);
        }
        if (connection) {
            // The connection holds this state: a connected share lives as long as its source.
            auto self = this->shared_from_this();
            connection->setDisposable(
                source.subscribe(Observer<T>([self, generation](const T &value) { self->forwardNext(generation, value); },
                                             [self, generation] { self->forwardCompleted(generation); })));
        }
        return Disposable::weak(entry);
    }

    void removeEntry(const Cancelable *entry) override
    {
        std::shared_ptr<SerialDisposable> connection;
        {
            std::lock_guard lock(m_mutex);
            m_observers.remove(entry);
            if (m_observers.isEmpty())
                connection = disconnectLocked();
        }
        if (connection)
            connection->dispose();
    }

private:
    void forwardNext(std::uint64_t generation, const T &value)
    {
        typename ObserverList<T>::Snapshot observers;
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_generation)
                return;
            m_buffer.push(value);
            observers = m_observers.snapshot();
        }
        ObserverList<T>::deliver(observers, value);
    }

    void forwardCompleted(std::uint64_t generation)
    {
        typename ObserverList<T>::Snapshot observers;
        std::shared_ptr<SerialDisposable> connection;
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_generation)
                return;
            observers = m_observers.takeAll();
            connection = disconnectLocked();
        }
        ObserverList<T>::complete(observers);
        if (connection)
            connection->dispose();
    }

    std::shared_ptr<SerialDisposable> disconnectLocked()
    {
        ++m_generation;
        m_buffer.clear();
        return std::exchange(m_connection, nullptr);
    }

    std::mutex m_mutex;
    ObserverList<T> m_observers;
    ReplayBuffer<T> m_buffer;
    std::shared_ptr<SerialDisposable> m_connection;
    std::uint64_t m_generation = 0;
};

} // namespace Rx::detail
