#pragma once

#include "Platform/UserNotifications/NotificationSound.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Platform {

// What a notification says. The texts are plain text (never markup). userInfo stays in this
// process and comes back with the answer; it is never sent to the notification server.
struct NotificationContent {
    QString title;
    QString subtitle;
    QString body;
    QString categoryIdentifier;
    QVariantMap userInfo;
    // Nothing: silent.
    std::optional<NotificationSound> sound;

    friend bool operator==(const NotificationContent &, const NotificationContent &) = default;
};

} // namespace Platform
