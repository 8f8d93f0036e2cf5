#include "Frameworks/Packages/Rx/CompositeDisposable.h"

#include <algorithm>

namespace Rx {

CompositeDisposable::~CompositeDisposable() = default;

void CompositeDisposable::add(Disposable disposable)
{
    {
        std::lock_guard lock(m_mutex);
        if (!isDisposed()) {
            // Long-lived groups collect subscriptions that ended on their own; drop those now and
            // then so the group does not grow without bound.
            if (m_items.size() >= m_pruneAt) {
                std::erase_if(m_items, [](const Disposable &d) { return d.isDisposed(); });
                m_pruneAt = std::max<std::size_t>(16, m_items.size() * 2);
            }
            m_items.push_back(std::move(disposable));
            return;
        }
    }
    disposable.dispose();
}

std::size_t CompositeDisposable::count() const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_items.begin(), m_items.end(), [](const Disposable &d) { return !d.isDisposed(); });
}

void CompositeDisposable::onDispose()
{
    std::vector<Disposable> items;
    {
        std::lock_guard lock(m_mutex);
        items.swap(m_items);
    }
    for (const Disposable &d : items)
        d.dispose();
}

} // namespace Rx
