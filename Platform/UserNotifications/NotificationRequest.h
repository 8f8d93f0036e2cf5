#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/NotificationContent.h"

#include <optional>

namespace Platform {

// A notification to show. A request with the identifier of a pending or shown one replaces it.
struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    // Nothing: at once. Otherwise it stays pending for this long (through the shared Scheduler).
    std::optional<Milliseconds> delay;

    friend bool operator==(const NotificationRequest &, const NotificationRequest &) = default;
};

} // namespace Platform
