#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"

#include <functional>
#include <memory>

namespace Rx {

class DisposeBag;

// Handle of a subscription or other releasable resource. Copies refer to the same resource;
// dispose() is idempotent and safe from inside the subscription's own handlers.
//
// A handle either owns its resource or only refers to it: subscriptions are kept alive by the
// sequence that feeds them, so their handles do not extend their life (a subscription whose
// source is gone has nothing left to deliver, and disposing it does nothing).
class Disposable {
public:
    // A handle that releases nothing.
    Disposable() = default;
    explicit Disposable(std::shared_ptr<Cancelable> resource);

    // Runs action once, on the first dispose().
    static Disposable create(std::function<void()> action);
    // A handle that refers to resource without keeping it alive.
    static Disposable weak(const std::shared_ptr<Cancelable> &resource);

    void dispose() const;
    // True for an empty handle, a released resource and a resource that no longer exists.
    bool isDisposed() const;

    // Hands the subscription to bag, which disposes it when the bag goes.
    void disposed(DisposeBag &bag) const;

private:
    std::shared_ptr<Cancelable> m_strong;
    std::weak_ptr<Cancelable> m_weak;
};

} // namespace Rx
