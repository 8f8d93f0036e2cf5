#pragma once

#include <QFlags>
#include <QString>

namespace Platform {

// A button of a notification: what the answer carries (identifier) and what the user reads (title).
struct NotificationAction {
    enum class Option {
        None = 0,
        // Changes or deletes something; desktops may show it apart.
        Destructive = 1 << 0,
        // Brings the application to the front; the answer then carries an activation token.
        Foreground = 1 << 1,
        // Only for an unlocked session.
        AuthenticationRequired = 1 << 2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    QString identifier;
    QString title;
    Options options = Option::None;

    friend bool operator==(const NotificationAction &, const NotificationAction &) = default;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationAction::Options)

} // namespace Platform
