#pragma once

#include "Platform/UserNotifications/DeliveredNotification.h"
#include "Platform/UserNotifications/NotificationCategory.h"
#include "Platform/UserNotifications/NotificationRequest.h"
#include "Platform/UserNotifications/NotificationResponse.h"
#include "Platform/UserNotifications/UserNotificationCenterDelegate.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// The process's notifications: permission, categories with their buttons, adding and removing
// notifications, and the user's answers, which go to the delegate. The bookkeeping lives here;
// a backend shows the notifications (the desktop's notification server, or a simulation).
// Use from the main thread; handlers are called on the main thread, possibly after the call
// returned.
class UserNotificationCenter {
public:
    enum class AuthorizationOption { None = 0, Alert = 1 << 0, Sound = 1 << 1, Badge = 1 << 2 };
    Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)
    enum class AuthorizationStatus { NotDetermined, Denied, Authorized };

    using AuthorizationHandler = std::function<void(bool granted, const std::optional<QString> &error)>;
    using StatusHandler = std::function<void(AuthorizationStatus status)>;
    using CompletionHandler = std::function<void(const std::optional<QString> &error)>;

    UserNotificationCenter();
    virtual ~UserNotificationCenter();
    UserNotificationCenter(const UserNotificationCenter &) = delete;
    UserNotificationCenter &operator=(const UserNotificationCenter &) = delete;

    // The process's centre: the desktop's notification server on the session bus, unless a test
    // installed another.
    static UserNotificationCenter &current();
    // Installs center as the current one (nullptr restores the desktop's). Not owned.
    static void setCurrent(UserNotificationCenter *center);

    // Granted when notifications can be shown: here, when the notification server answers. The
    // desktop has no per-option permission, so the options only say what the caller wants.
    void requestAuthorization(AuthorizationOptions options, AuthorizationHandler handler);
    // Asks the server again; NotDetermined only before it could be asked.
    void getAuthorizationStatus(StatusHandler handler);
    AuthorizationStatus lastKnownAuthorizationStatus() const;

    // Replaces the registered categories. Notifications of an unregistered category show
    // without buttons.
    void setNotificationCategories(const QList<NotificationCategory> &categories);
    QList<NotificationCategory> notificationCategories() const;
    std::optional<NotificationCategory> category(const QString &identifier) const;

    // Not owned; answers arrive only while a delegate is set.
    void setDelegate(UserNotificationCenterDelegate *delegate);
    UserNotificationCenterDelegate *delegate() const;

    // Shows the request at once or after its delay. handler gets the error when it could not be
    // shown (for a delayed request: when it could not be scheduled).
    void add(const NotificationRequest &request, CompletionHandler handler = {});
    QList<NotificationRequest> pendingNotificationRequests() const;
    QList<DeliveredNotification> deliveredNotifications() const;
    void removePendingNotificationRequests(const QStringList &identifiers);
    void removeAllPendingNotificationRequests();
    // Withdraws shown notifications; their later answers are ignored.
    void removeDeliveredNotifications(const QStringList &identifiers);
    void removeAllDeliveredNotifications();

protected:
    // One notification to show, with the buttons of its category as it was at that moment.
    struct Delivery {
        DeliveredNotification notification;
        QList<NotificationAction> actions;
        // Whether it replaces a notification with the same identifier that is still shown.
        bool replacing = false;
    };
    using AvailabilityHandler = std::function<void(bool available, const QString &reason)>;

    // Whether notifications can be shown now.
    virtual void checkAvailability(AvailabilityHandler handler) = 0;
    // Shows one notification; done gets nothing on success, else the error.
    virtual void post(const Delivery &delivery, CompletionHandler done) = 0;
    // Takes shown notifications away.
    virtual void withdraw(const QStringList &identifiers) = 0;

    // For backends: the user answered a shown notification. Answers for notifications that are
    // not shown, and actions that were not offered with them, are ignored. Answers whether the
    // answer was accepted (and handed to the delegate, when one is set).
    bool handleResponse(const QString &identifier, const QString &actionIdentifier, const QString &activationToken = {});
    // For backends: a shown notification went away. Closed by the user, it is answered with the
    // dismiss action when its category asks for that.
    void handleClosed(const QString &identifier, bool closedByUser);
    // For backends: every shown notification went away (the server restarted).
    void forgetDelivered();
    bool isDelivered(const QString &identifier) const;

private:
    void deliverNow(const NotificationRequest &request, CompletionHandler handler);

    struct Private;
    std::shared_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UserNotificationCenter::AuthorizationOptions)

} // namespace Platform
