#pragma once

#include "Platform/UserNotifications/NotificationResponse.h"

namespace Platform {

// Receives the answers to this process's notifications, on the main thread.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void didReceiveResponse(const NotificationResponse &response) = 0;
};

} // namespace Platform
