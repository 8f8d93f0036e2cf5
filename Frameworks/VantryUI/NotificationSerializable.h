#pragma once

#include <QString>
#include <QVariantMap>

namespace Platform {
class DistributedNotificationCenter;
}

namespace VantryUI {

// A request that travels between the two programs as a distributed notification.
class NotificationSerializable {
public:
    virtual ~NotificationSerializable() = default;
    virtual QString notificationName() const = 0;
    virtual QVariantMap userInfo() const = 0;
    // Posts on center (the default distributed centre when null); answers whether it went out.
    bool post(Platform::DistributedNotificationCenter *center = nullptr) const;
};

} // namespace VantryUI
