#pragma once

#include <QString>

#include <optional>

namespace VantryUI {

// The helper's status item as the status-item provider drives it.
class StatusItemPresenter {
public:
    virtual ~StatusItemPresenter() = default;
    // Asks the provider to fill the item and its menu items again.
    virtual void updateStatusItemProperties() = 0;
    // Nothing hides the sync-status item.
    virtual void updateSyncStatusItemWithTitle(const std::optional<QString> &title) = 0;
};

} // namespace VantryUI
