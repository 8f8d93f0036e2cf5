#include "Frameworks/VantryUI/NotificationSerializable.h"

#include "Platform/Foundation/DistributedNotificationCenter.h"

namespace VantryUI {

bool NotificationSerializable::post(Platform::DistributedNotificationCenter *center) const
{
    auto &target = center ? *center : Platform::DistributedNotificationCenter::defaultCenter();
    return target.post(notificationName(), userInfo());
}

} // namespace VantryUI
