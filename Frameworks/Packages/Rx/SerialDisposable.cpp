/*
 * Each change to the held disposable is made under the mutex, but disposal waits until the lock is
 * released, so a disposal that calls back into this object cannot deadlock on it.
 */
#include "Frameworks/Packages/Rx/SerialDisposable.h"

namespace Rx {

SerialDisposable::~SerialDisposable() = default;

void SerialDisposable::setDisposable(Disposable disposable)
{
    Disposable previous;
    {
        std::lock_guard lock(m_mutex);
        if (!isDisposed()) {
            previous = std::move(m_current);
            m_current = std::move(disposable);
        } else {
            // The newcomer is never stored; the call below disposes it.
            previous = std::move(disposable);
        }
    }
    previous.dispose();
}

Disposable SerialDisposable::disposable() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

void SerialDisposable::onDispose()
{
    Disposable current;
    {
        std::lock_guard lock(m_mutex);
        current = std::move(m_current);
        m_current = Disposable();
    }
    current.dispose();
}

} // namespace Rx
