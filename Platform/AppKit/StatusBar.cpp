/*
 * Creates tray items and tracks them through weak references, so an item lives only as long as
 * others hold it. Expired entries are dropped on the next add or remove, and items() skips them
 * until then.
 */
#include "Platform/AppKit/StatusBar.h"

#include "Platform/AppKit/StatusItem.h"

namespace Platform {

StatusBar &StatusBar::system()
{
    static StatusBar bar;
    return bar;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length)
{
    auto item = std::make_shared<StatusItem>(length);
    m_items.removeIf([](const std::weak_ptr<StatusItem> &entry) { return entry.expired(); });
    m_items.append(item);
    // The constructor does not refresh, so this call makes a new item appear.
    item->refresh();
    return item;
}

void StatusBar::removeStatusItem(StatusItem &item)
{
    m_items.removeIf([&item](const std::weak_ptr<StatusItem> &entry) {
        const auto strong = entry.lock();
        return !strong || strong.get() == &item;
    });
    item.removeFromStatusBar();
}

QList<std::shared_ptr<StatusItem>> StatusBar::items() const
{
    QList<std::shared_ptr<StatusItem>> live;
    for (const auto &entry : m_items) {
        if (auto strong = entry.lock())
            live.append(std::move(strong));
    }
    return live;
}

} // namespace Platform
