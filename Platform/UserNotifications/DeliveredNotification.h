#pragma once

#include "Platform/UserNotifications/NotificationRequest.h"

#include <QDateTime>

namespace Platform {

// A notification that is being shown, with the time it was shown.
struct DeliveredNotification {
    NotificationRequest request;
    QDateTime date;

    QString identifier() const { return request.identifier; }

    friend bool operator==(const DeliveredNotification &, const DeliveredNotification &) = default;
};

} // namespace Platform
