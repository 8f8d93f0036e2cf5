#pragma once

#include "Platform/UserNotifications/NotificationAction.h"

#include <QList>

namespace Platform {

// A kind of notification with its buttons, registered before notifications of the kind are added.
struct NotificationCategory {
    enum class Option {
        None = 0,
        // The user closing a notification of this kind is answered with
        // NotificationResponse::DismissActionIdentifier; otherwise it is not answered at all.
        CustomDismissAction = 1 << 0,
    };
    Q_DECLARE_FLAGS(Options, Option)

    QString identifier;
    QList<NotificationAction> actions;
    Options options = Option::None;

    friend bool operator==(const NotificationCategory &, const NotificationCategory &) = default;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCategory::Options)

} // namespace Platform
