#pragma once

#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusMessage;

namespace Platform {

// Notifications shown by the desktop's notification server (org.freedesktop.Notifications on the
// session bus): Notify with the category's buttons as actions (when the server supports
// actions), CloseNotification to withdraw, and the ActionInvoked, NotificationClosed and
// ActivationToken signals for the answers. Only signals from the server that owns the name count,
// and only for notifications this centre showed. The body is escaped for servers that read markup.
// Calls never block: each gives up after a time-out.
class FreedesktopNotificationCenter : public QObject, public UserNotificationCenter {
    Q_OBJECT

public:
    static inline const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString Interface = QStringLiteral("org.freedesktop.Notifications");

    struct Options {
        // Nothing: the session bus.
        std::optional<QDBusConnection> bus;
        // Empty: the main bundle's name, else "Vantry".
        QString applicationName;
        // An icon name of the icon theme or a file: URI; empty: none.
        QString iconName;
        // The desktop entry (without ".desktop") the server may use for grouping and the icon;
        // empty: the main bundle's identifier.
        QString desktopEntry;
        Milliseconds timeout{3000};
    };

    explicit FreedesktopNotificationCenter(QObject *parent = nullptr);
    explicit FreedesktopNotificationCenter(Options options, QObject *parent = nullptr);
    ~FreedesktopNotificationCenter() override;

    // The server's capabilities, once asked ("actions", "body", "body-markup", "sound", ...).
    std::optional<QStringList> capabilities() const;

protected:
    void checkAvailability(AvailabilityHandler handler) override;
    void post(const Delivery &delivery, CompletionHandler done) override;
    void withdraw(const QStringList &identifiers) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onActivationToken(uint id, const QString &token);
    void onServerChanged();

private:
    void fetchCapabilities(std::function<void(bool available, const QString &reason)> done);
    void notify(const Delivery &delivery, CompletionHandler done);
    QDBusMessage notifyMessage(const Delivery &delivery) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
