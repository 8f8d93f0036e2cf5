#pragma once

#include "Platform/UserNotifications/DeliveredNotification.h"

namespace Platform {

// The user's answer to a notification: a click on the notification itself, the user closing it
// (only for categories with CustomDismissAction), or one of its category's buttons.
struct NotificationResponse {
    // The same key as the desktop's own for a click on the notification, so an action of a
    // category can never take it.
    static inline const QString DefaultActionIdentifier = QStringLiteral("default");
    static inline const QString DismissActionIdentifier = QStringLiteral("dismiss");

    QString actionIdentifier;
    DeliveredNotification notification;
    // For an answer that brings the application to the front: the desktop's activation token
    // (to be handed to the window that is raised), when the server gave one.
    QString activationToken;

    bool isDefaultAction() const { return actionIdentifier == DefaultActionIdentifier; }
    bool isDismissal() const { return actionIdentifier == DismissActionIdentifier; }

    friend bool operator==(const NotificationResponse &, const NotificationResponse &) = default;
};

} // namespace Platform
