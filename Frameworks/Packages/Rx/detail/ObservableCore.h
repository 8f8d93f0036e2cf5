#pragma once

#include "Frameworks/Packages/Rx/Disposable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/detail/Node.h"

#include <memory>

namespace Rx::detail {

// The shared, immutable part of an Observable: how to subscribe to it, and its node.
template <class T>
class ObservableCore {
public:
    explicit ObservableCore(std::shared_ptr<const Node> node) : m_node(std::move(node)) { }
    ObservableCore(const ObservableCore &) = delete;
    ObservableCore &operator=(const ObservableCore &) = delete;
    virtual ~ObservableCore() = default;

    virtual Disposable subscribe(const Observer<T> &observer) const = 0;
    const std::shared_ptr<const Node> &node() const { return m_node; }

private:
    std::shared_ptr<const Node> m_node;
};

} // namespace Rx::detail
