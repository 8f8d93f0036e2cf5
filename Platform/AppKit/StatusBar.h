#pragma once

#include <QList>

#include <memory>

namespace Platform {

class StatusItem;

// The panel area where status items live.
class StatusBar {
public:
    static StatusBar &system();

    // A new item, shown at once (when the desktop has a tray). length is a width in points or
    // StatusItem::VariableLength / SquareLength. The bar does not keep the item alive: the
    // caller holds it for as long as it should show.
    std::shared_ptr<StatusItem> statusItem(double length);
    // Takes the item out of the bar for good; it stays a valid, invisible object.
    void removeStatusItem(StatusItem &item);
    // The items in the bar that are still alive.
    QList<std::shared_ptr<StatusItem>> items() const;

private:
    StatusBar() = default;
    QList<std::weak_ptr<StatusItem>> m_items;
};

} // namespace Platform
