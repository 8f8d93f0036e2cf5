/*
 * Keeps callbacks in shared entries and hands out an observation that removes its entry again.
 * notify() works on a copy of the list, and a flag in each entry carries a removal into copies
 * already taken. The mutex guards the list only and is never held during a callback.
 */
#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseObservation.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace VantryDatabase {

// Callbacks notified in registration order. Adding or removing an observer while notifying is
// safe: a removed observer is not called again, an added one waits for the next notification.
template <class... Args>
class ObserverList {
public:
    using Callback = std::function<void(Args...)>;

    DatabaseObservation add(Callback callback)
    {
        auto entry = std::make_shared<Entry>();
        entry->callback = std::move(callback);
        {
            std::lock_guard lock(m_state->mutex);
            m_state->entries.push_back(entry);
        }
        // Weak references let an observation outlive the list; cancelling it then does nothing to
        // the entries.
        std::weak_ptr<State> state = m_state;
        std::weak_ptr<Entry> weakEntry = entry;
        return DatabaseObservation([state, weakEntry] {
            auto liveEntry = weakEntry.lock();
            if (liveEntry)
                liveEntry->active = false;
            if (auto s = state.lock()) {
                std::lock_guard lock(s->mutex);
                std::erase_if(s->entries, [&](const auto &e) { return e == liveEntry; });
            }
        });
    }

    void notify(Args... args) const
    {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(m_state->mutex);
            snapshot = m_state->entries;
        }
        // The lock is released by now, since a callback that adds or cancels takes this
        // non-recursive mutex itself. With A and B registered, if A cancels B and adds C, B is
        // skipped by its flag and C is not in the snapshot.
        for (const auto &entry : snapshot) {
            if (entry->active)
                entry->callback(args...);
        }
    }

    bool isEmpty() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->entries.empty();
    }

private:
    struct Entry {
        Callback callback;
        std::atomic<bool> active{true};
    };
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace VantryDatabase
