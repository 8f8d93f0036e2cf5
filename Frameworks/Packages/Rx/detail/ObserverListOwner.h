#pragma once

namespace Rx {
class Cancelable;
}

namespace Rx::detail {

// Whoever keeps an ObserverList; told when one of its entries is disposed.
class ObserverListOwner {
public:
    virtual ~ObserverListOwner() = default;
    virtual void removeEntry(const Cancelable *entry) = 0;
};

} // namespace Rx::detail
