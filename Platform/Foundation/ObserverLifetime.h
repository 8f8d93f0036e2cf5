#pragma once

#include <QMetaObject>

#include <functional>
#include <memory>

class QObject;

namespace Platform {

// How long an observation lasts: until its owner is destroyed or end() is called, whichever comes
// first. Without an owner it lasts until end(). Used by the notification centres and user defaults
// so that an observer never outlives the object its callback refers to.
class ObserverLifetime {
public:
    // onOwnerDestroyed runs (on the owner's thread, during its destruction) once the owner goes.
    ObserverLifetime(QObject *owner, std::function<void()> onOwnerDestroyed);
    ~ObserverLifetime();
    ObserverLifetime(const ObserverLifetime &) = delete;
    ObserverLifetime &operator=(const ObserverLifetime &) = delete;

    bool isAlive() const;
    void end();

    // Runs work while the observation lasts: at once when called on the owner's thread (or when
    // there is no owner), else queued to the owner's thread, where it is skipped if the
    // observation ended in between.
    void runOnOwnerThread(std::function<void()> work) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    QMetaObject::Connection m_connection;
};

} // namespace Platform
