#pragma once

#include "Frameworks/Packages/Rx/detail/ObservableCore.h"

#include <type_traits>

namespace Rx::detail {

// A sequence whose subscription is one function, called with the observer (and, when it asks
// for it, the sequence's node).
template <class T, class F>
class FunctionCore final : public ObservableCore<T> {
public:
    FunctionCore(F subscribe, std::shared_ptr<const Node> node) : ObservableCore<T>(std::move(node)), m_subscribe(std::move(subscribe)) { }

    Disposable subscribe(const Observer<T> &observer) const override
    {
        if constexpr (std::is_invocable_v<const F &, const Observer<T> &, const std::shared_ptr<const Node> &>)
            return m_subscribe(observer, this->node());
        else
            return m_subscribe(observer);
    }

private:
    F m_subscribe;
};

} // namespace Rx::detail
