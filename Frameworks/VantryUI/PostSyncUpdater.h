#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace VantryUI {

// What one post-sync update gave: its success value, or the error's description.
struct PostSyncUpdateResult {
    QVariant value;
    std::optional<QString> error;
    bool succeeded() const { return !error; }
};

// Work the activity writer runs after every successful sync (refreshing integrations).
class PostSyncUpdater {
public:
    using Completion = std::function<void(const PostSyncUpdateResult &result)>;

    virtual ~PostSyncUpdater() = default;
    // completion may run on any thread, possibly after this returned.
    virtual void performPostSyncUpdate(Completion completion) = 0;
};

} // namespace VantryUI
