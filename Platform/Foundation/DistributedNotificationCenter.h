#pragma once

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/ObservationToken.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

class QDBusMessage;

namespace Platform {

// Named notifications between the processes of the user's session. A post is broadcast on the
// session bus as the signal Posted(s name, a{sv} userInfo) of ObjectPath / Interface, and every
// process observing the name receives it, the posting process included (exactly once, in the
// order it posted, through the main queue: DispatchQueue::main(), so a test with a FakeScheduler
// runs it with runPending()). Without a session bus a post stays within the process. Observers
// are called on the main thread; they end with their owner or on removeObserver(). Posts from a
// process that runs as another user are ignored. Notifications carry no sender object.
class DistributedNotificationCenter : public QObject {
    Q_OBJECT

public:
    static inline const QString ObjectPath = QStringLiteral("/info/norvaxel/DistributedNotifications");
    static inline const QString Interface = QStringLiteral("info.norvaxel.DistributedNotificationCenter");
    static inline const QString SignalName = QStringLiteral("Posted");

    // The process's centre, on the session bus when one is reachable.
    static DistributedNotificationCenter &defaultCenter();

    // A centre on bus, or within this process only when bus is std::nullopt or not connected.
    explicit DistributedNotificationCenter(std::optional<QDBusConnection> bus, QObject *parent = nullptr);
    ~DistributedNotificationCenter() override;

    bool isConnectedToBus() const;

    // name empty: every notification.
    ObservationToken addObserver(const QString &name, QObject *owner, NotificationCallback callback);
    void removeObserver(const ObservationToken &token);
    void removeObserver(QObject *owner);

    // Answers false, logging why, when the name is empty or userInfo holds a value that cannot
    // travel: only strings, numbers, booleans, lists and string-keyed maps of those can.
    bool post(const QString &name, const QVariantMap &userInfo = {});

    // userInfo in the form it travels in (maps as QVariantMap, whole numbers as their D-Bus
    // integer types, floats as double), or nothing when a value cannot travel.
    static std::optional<QVariantMap> transportableUserInfo(const QVariantMap &userInfo);

private Q_SLOTS:
    void receivePosted(const QDBusMessage &message);

private:
    void deliverLocally(const Notification &notification);

    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace Platform
