/*
 * Tracks whether an observation still lasts, following the life of a QObject. A shared State holds
 * the owner and an alive flag under a mutex; the owner's destroyed signal or end() clears both,
 * and only the signal runs onOwnerDestroyed. runOnOwnerThread() reads the same state to run work
 * directly or queue it.
 */
#include "Platform/Foundation/ObserverLifetime.h"

#include <QMutex>
#include <QObject>
#include <QThread>

namespace Platform {

struct ObserverLifetime::State {
    mutable QMutex mutex;
    QObject *owner = nullptr;
    bool alive = true;
};

ObserverLifetime::ObserverLifetime(QObject *owner, std::function<void()> onOwnerDestroyed) : m_state(std::make_shared<State>())
{
    m_state->owner = owner;
    if (!owner)
        return;
    // The slot refers to State and not to this object, which onOwnerDestroyed may destroy while
    // the slot is still running.
    std::weak_ptr<State> weak = m_state;
    m_connection = QObject::connect(owner, &QObject::destroyed, [weak, onOwnerDestroyed = std::move(onOwnerDestroyed)] {
        auto state = weak.lock();
        if (!state)
            return;
        {
            QMutexLocker lock(&state->mutex);
            if (!state->alive)
                return;
            state->alive = false;
            state->owner = nullptr;
        }
        // Called with the lock released, since it may lead back to end(), which takes the same
        // mutex; NotificationCenter's remove() does so.
        if (onOwnerDestroyed)
            onOwnerDestroyed();
    });
}

ObserverLifetime::~ObserverLifetime()
{
    end();
}

bool ObserverLifetime::isAlive() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->alive;
}

// Calling it again changes nothing, as happens when the destructor follows an explicit end().
void ObserverLifetime::end()
{
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->alive = false;
        m_state->owner = nullptr;
    }
    if (m_connection)
        QObject::disconnect(m_connection);
}

void ObserverLifetime::runOnOwnerThread(std::function<void()> work) const
{
    // The queued lambda may run after this object is gone, so it gets its own share of the state
    // to check.
    std::shared_ptr<State> state = m_state;
    QMutexLocker lock(&state->mutex);
    if (!state->alive)
        return;
    QObject *owner = state->owner;
    if (!owner || owner->thread() == QThread::currentThread()) {
        lock.unlock();
        // The work may destroy the owner or end this observation; neither touches the lock now.
        work();
        return;
    }
    // Posting while holding the lock keeps the owner from finishing its destruction meanwhile;
    // its pending events are dropped when it goes.
    QMetaObject::invokeMethod(
        owner,
        [state, work = std::move(work)] {
            {
                QMutexLocker postedLock(&state->mutex);
                if (!state->alive)
                    return;
            }
            work();
        },
        Qt::QueuedConnection);
}

} // namespace Platform
