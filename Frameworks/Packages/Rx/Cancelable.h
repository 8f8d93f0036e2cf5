#pragma once

#include <atomic>

namespace Rx {

// A resource that can be released once. dispose() may be called any number of times, from any
// thread; only the first call runs onDispose().
class Cancelable {
public:
    Cancelable() = default;
    Cancelable(const Cancelable &) = delete;
    Cancelable &operator=(const Cancelable &) = delete;
    virtual ~Cancelable();

    void dispose();
    bool isDisposed() const { return m_disposed.load(std::memory_order_acquire); }

protected:
    // Releases what the resource holds. Implementations move held disposables out before
    // disposing them, so reference cycles through subscriptions are broken.
    virtual void onDispose() { }

private:
    std::atomic<bool> m_disposed{false};
};

} // namespace Rx
