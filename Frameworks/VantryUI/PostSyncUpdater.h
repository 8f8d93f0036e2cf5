#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace VantryUI {

// Work the activity writer runs after every successful sync (refreshing integrations).
class PostSyncUpdater {
public:
    // Nothing for success, else the error's description.
    using Completion = std::function<void(const std::optional<QString> &error)>;

    virtual ~PostSyncUpdater() = default;
    // completion may run on any thread, possibly after this returned.
    virtual void performPostSyncUpdate(Completion completion) = 0;
};

} // namespace VantryUI
