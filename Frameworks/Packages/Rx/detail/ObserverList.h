#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/detail/ObserverListOwner.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Rx::detail {

// The subscribers of a multicasting source. The list is copied on change and shared while it is
// delivered to, so delivery takes no lock and allocates nothing; subscribers added during a
// delivery miss it, and an entry disposed during a delivery is skipped from then on. Not
// synchronised: the owner locks around changes and snapshot().
template <class T>
class ObserverList {
public:
    class Entry final : public Cancelable {
    public:
        Entry(Observer<T> observer, std::weak_ptr<ObserverListOwner> owner) : m_observer(std::move(observer)), m_owner(std::move(owner)) { }
        void next(const T &value) const
        {
            if (!isDisposed())
                m_observer.onNext(value);
        }
        void completed()
        {
            if (!isDisposed()) {
                m_observer.onCompleted();
                dispose();
            }
        }

    protected:
        void onDispose() override
        {
            if (auto owner = m_owner.lock())
                owner->removeEntry(this);
        }

    private:
        Observer<T> m_observer;
        std::weak_ptr<ObserverListOwner> m_owner;
    };

    using Entries = std::vector<std::shared_ptr<Entry>>;
    using Snapshot = std::shared_ptr<const Entries>;

    std::shared_ptr<Entry> add(Observer<T> observer, std::weak_ptr<ObserverListOwner> owner)
    {
        auto entry = std::make_shared<Entry>(std::move(observer), std::move(owner));
        auto next = std::make_shared<Entries>();
        next->reserve(size() + 1);
        if (m_entries)
            *next = *m_entries;
        next->push_back(entry);
        m_entries = std::move(next);
        return entry;
    }

    bool remove(const Cancelable *entry)
    {
        if (!m_entries)
            return false;
        auto it = std::find_if(m_entries->begin(), m_entries->end(), [entry](const std::shared_ptr<Entry> &e) { return e.get() == entry; });
        if (it == m_entries->end())
            return false;
        if (m_entries->size() == 1) {
            m_entries.reset();
            return true;
        }
        auto next = std::make_shared<Entries>();
        next->reserve(m_entries->size() - 1);
        for (const auto &e : *m_entries)
            if (e.get() != entry)
                next->push_back(e);
        m_entries = std::move(next);
        return true;
    }

    // Takes every entry out, for a final delivery.
    Snapshot takeAll() { return std::exchange(m_entries, nullptr); }

    Snapshot snapshot() const { return m_entries; }
    std::size_t size() const { return m_entries ? m_entries->size() : 0; }
    bool isEmpty() const { return !m_entries; }

    static void deliver(const Snapshot &snapshot, const T &value)
    {
        if (snapshot)
            for (const auto &entry : *snapshot)
                entry->next(value);
    }
    static void complete(const Snapshot &snapshot)
    {
        if (snapshot)
            for (const auto &entry : *snapshot)
                entry->completed();
    }

private:
    std::shared_ptr<Entries> m_entries;
};

} // namespace Rx::detail
