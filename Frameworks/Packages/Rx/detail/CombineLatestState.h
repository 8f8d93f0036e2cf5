#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/CompositeDisposable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/detail/Node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace Rx::detail {

// The latest value of every input, combined once all have one.
//
// Debouncing dependencies: an input that arrives while a change is travelling (Propagation)
// only records its value, and the combination emits once when that change has gone everywhere.
// So one change that reaches several inputs (a diamond) gives one emission with all of them
// new, where the plain combination emits once per input, the first time with the others stale.
template <class R, class F, class... Ts>
class CombineLatestState final : public Cancelable,
                                 public Propagation::Listener,
                                 public std::enable_shared_from_this<CombineLatestState<R, F, Ts...>> {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 32);
    static constexpr std::uint32_t AllInputs = sizeof...(Ts) == 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << sizeof...(Ts)) - 1;

public:
    CombineLatestState(Observer<R> downstream, F combine, bool debounceDependencies, std::shared_ptr<const Node> node)
        : m_downstream(std::move(downstream)), m_combine(std::move(combine)), m_debounce(debounceDependencies), m_node(std::move(node))
    {
    }

    template <std::size_t I>
    void next(const std::tuple_element_t<I, std::tuple<Ts...>> &value)
    {
        if (isDisposed())
            return;
        std::get<I>(m_values) = value;
        m_hasValue |= std::uint32_t(1) << I;
        if (m_debounce && Propagation::isActive()) {
            if (!m_waiting) {
                m_waiting = true;
                Propagation::notifyAtEnd(this->shared_from_this(), m_node->rank());
            }
            return;
        }
        emit();
    }

    template <std::size_t I>
    void completed()
    {
        if (isDisposed())
            return;
        m_completed |= std::uint32_t(1) << I;
        // An input that ends without a value means there will never be a combination.
        if (!(m_hasValue & (std::uint32_t(1) << I)))
            finish();
        else if (m_completed == AllInputs) {
            if (m_waiting)
                m_finishWhenDone = true;
            else
                finish();
        }
    }

    void propagationDidEnd() override
    {
        m_waiting = false;
        if (isDisposed())
            return;
        emit();
        if (m_finishWhenDone)
            finish();
    }

    void addInput(Disposable subscription) { m_inputs.add(std::move(subscription)); }

protected:
    void onDispose() override { m_inputs.dispose(); }

private:
    void emit() const
    {
        if (m_hasValue != AllInputs)
            return;
        m_downstream.onNext(std::apply([this](const auto &...values) { return std::invoke(m_combine, *values...); }, m_values));
    }

    void finish()
    {
        if (isDisposed())
            return;
        dispose();
        m_downstream.onCompleted();
    }

    Observer<R> m_downstream;
    F m_combine;
    const bool m_debounce;
    std::shared_ptr<const Node> m_node;
    std::tuple<std::optional<Ts>...> m_values;
    std::uint32_t m_hasValue = 0;
    std::uint32_t m_completed = 0;
    bool m_waiting = false;
    bool m_finishWhenDone = false;
    CompositeDisposable m_inputs;
};

} // namespace Rx::detail
