/*
 * Forwards dispose() and isDisposed() to a shared resource, through a strong pointer in owning
 * handles and a weak one in those from weak(). The once-only rule sits in Cancelable, so copies
 * need no state of their own.
 */
#include "Frameworks/Packages/Rx/Disposable.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

namespace Rx {

namespace {
class ActionDisposable final : public Cancelable {
public:
    explicit ActionDisposable(std::function<void()> action) : m_action(std::move(action)) { }

protected:
    void onDispose() override
    {
        // Held in a local, the action and its captures are freed when this call ends, even if
        // handles remain. A moved-from std::function has an unspecified value, hence the explicit
        // reset.
        auto action = std::move(m_action);
        m_action = nullptr;
        if (action)
            action();
    }

private:
    std::function<void()> m_action;
};
} // namespace

Disposable::Disposable(std::shared_ptr<Cancelable> resource) : m_strong(std::move(resource)) { }

Disposable Disposable::create(std::function<void()> action)
{
    return Disposable(std::make_shared<ActionDisposable>(std::move(action)));
}

Disposable Disposable::weak(const std::shared_ptr<Cancelable> &resource)
{
    Disposable d;
    d.m_weak = resource;
    return d;
}

void Disposable::dispose() const
{
    if (m_strong) {
        m_strong->dispose();
        return;
    }
    // Holding the resource for the length of the call keeps it alive while it unhooks itself.
    if (auto resource = m_weak.lock())
        resource->dispose();
}

bool Disposable::isDisposed() const
{
    if (m_strong)
        return m_strong->isDisposed();
    auto resource = m_weak.lock();
    return !resource || resource->isDisposed();
}

void Disposable::disposed(DisposeBag &bag) const
{
    bag.insert(*this);
}

} // namespace Rx
