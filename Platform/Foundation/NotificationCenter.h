#pragma once

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/ObservationToken.h"

#include <memory>

class QObject;

namespace Platform {

// Named notifications within one process. Delivery is synchronous, on the posting thread, in the
// order the observers were added. An observer ends when its owner is destroyed or when it is
// removed; removing observers (or destroying owners) from inside a callback is safe, and an
// observer removed during a delivery is not called after its removal.
class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // name empty: every notification. object not null: only notifications posted with that object.
    // owner null: the observer lasts until removeObserver().
    ObservationToken addObserver(const QString &name, QObject *owner, NotificationCallback callback, const void *object = nullptr);
    void removeObserver(const ObservationToken &token);
    // Every observer the owner holds.
    void removeObserver(QObject *owner);

    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

    int observerCount() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace Platform
