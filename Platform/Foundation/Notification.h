#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace Platform {

// One posted notification. object is the sender the poster named (compared by address only),
// or nullptr.
struct Notification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

using NotificationCallback = std::function<void(const Notification &)>;

} // namespace Platform
