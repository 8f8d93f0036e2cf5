/*
 * Keeps a list of observers and calls those that match a posted notification. The list is guarded
 * by one mutex, which is not held while a callback runs or a lifetime is ended. Each observer
 * carries an ObserverLifetime: when the owner is destroyed it calls back into remove(), while a
 * removal from this side takes the observer off the list first and then ends its lifetime. post()
 * works on a copy of the matches and asks each lifetime again right before the call.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/Foundation/ObserverLifetime.h"

#include <QMutex>
#include <QObject>

#include <vector>

namespace Platform {

struct NotificationCenter::Private {
    struct Observer {
        ObservationToken token;
        QString name;
        const void *object = nullptr;
        QObject *owner = nullptr;
        NotificationCallback callback;
        std::unique_ptr<ObserverLifetime> lifetime;
    };

    mutable QMutex mutex;
    // Kept in the order of adding, which is the order of delivery. The pointers are shared so that
    // an observer post() has picked stays valid when it is removed from the list meanwhile.
    std::vector<std::shared_ptr<Observer>> observers;

    void remove(const ObservationToken &token)
    {
        // Holds the observer past the erase, so that its lifetime ends, and its callback's
        // captures are destroyed, only after the mutex is released. A captured object's destructor
        // could otherwise call back into this centre and deadlock.
        std::shared_ptr<Observer> removed;
        {
            QMutexLocker lock(&mutex);
            for (auto it = observers.begin(); it != observers.end(); ++it) {
                if ((*it)->token == token) {
                    removed = *it;
                    observers.erase(it);
                    break;
                }
            }
        }
        if (removed)
            removed->lifetime->end();
    }
};

NotificationCenter::NotificationCenter() : d(std::make_shared<Private>()) { }

NotificationCenter::~NotificationCenter()
{
    std::vector<std::shared_ptr<Private::Observer>> observers;
    {
        QMutexLocker lock(&d->mutex);
        observers.swap(d->observers);
    }
    for (const auto &observer : observers)
        observer->lifetime->end();
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may be removed by owners that outlive static destruction order.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

ObservationToken NotificationCenter::addObserver(const QString &name, QObject *owner, NotificationCallback callback, const void *object)
{
    auto observer = std::make_shared<Private::Observer>();
    observer->token = ObservationToken::next();
    observer->name = name;
    observer->object = object;
    observer->owner = owner;
    observer->callback = std::move(callback);
    // The lambda sits in a connection of the owner, which may outlive the centre. A strong pointer
    // would keep Private alive as long as that connection; with the weak one a late call finds
    // nothing and does nothing.
    std::weak_ptr<Private> weak = d;
    observer->lifetime = std::make_unique<ObserverLifetime>(owner, [weak, token = observer->token] {
        if (auto d = weak.lock())
            d->remove(token);
    });
    QMutexLocker lock(&d->mutex);
    d->observers.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(const ObservationToken &token)
{
    d->remove(token);
}

void NotificationCenter::removeObserver(QObject *owner)
{
    // Observers added without an owner store null, so a null argument would otherwise match and
    // remove all of them.
    if (!owner)
        return;
    std::vector<std::shared_ptr<Private::Observer>> removed;
    {
        QMutexLocker lock(&d->mutex);
        std::erase_if(d->observers, [&](const std::shared_ptr<Private::Observer> &observer) {
            if (observer->owner != owner)
                return false;
            removed.push_back(observer);
            return true;
        });
    }
    for (const auto &observer : removed)
        observer->lifetime->end();
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Private::Observer>> matching;
    {
        QMutexLocker lock(&d->mutex);
        for (const auto &observer : d->observers) {
            if (!observer->name.isEmpty() && observer->name != notification.name)
                continue;
            // An observer for object p is skipped also when the notification names no object; one
            // without an object accepts every sender.
            if (observer->object && observer->object != notification.object)
                continue;
            matching.push_back(observer);
        }
    }
    for (const auto &observer : matching) {
        // An earlier callback may have removed this observer or destroyed its owner.
        if (observer->lifetime->isAlive())
            observer->callback(notification);
    }
}

// Counts the list only: an observer removed during a delivery is no longer included, even while
// post() still holds it.
int NotificationCenter::observerCount() const
{
    QMutexLocker lock(&d->mutex);
    return int(d->observers.size());
}

} // namespace Platform
