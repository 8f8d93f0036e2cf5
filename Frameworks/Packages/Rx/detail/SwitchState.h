#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Frameworks/Packages/Rx/detail/Node.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Rx::detail {

// Follows the sequence made from the latest outer value: a new outer value ends the inner
// subscription before the next one starts, and values of an ended inner are dropped. Completes
// when the outer sequence and the current inner one have both completed.
template <class T, class U, class F>
class SwitchState final : public Cancelable, public std::enable_shared_from_this<SwitchState<T, U, F>> {
public:
    SwitchState(Observer<U> downstream, F selector, std::shared_ptr<const Node> node)
        : m_downstream(std::move(downstream)), m_selector(std::move(selector)), m_node(std::move(node))
    {
    }

    void outerNext(const T &value)
    {
        if (isDisposed())
            return;
        auto inner = m_selector(value);
        const std::uint64_t generation = ++m_generation;
        m_innerRunning = true;
        m_node->learnRank(inner.node()->rank());
        m_inner.setDisposable(Disposable());
        auto self = this->shared_from_this();
        Disposable subscription = inner.subscribe(Observer<U>(
            [self, generation](const U &v) {
                if (self->m_generation == generation && !self->isDisposed())
                    self->m_downstream.onNext(v);
            },
            [self, generation] { self->innerCompleted(generation); }));
        // A newer outer value may have arrived while the inner one was subscribing.
        if (generation == m_generation)
            m_inner.setDisposable(std::move(subscription));
        else
            subscription.dispose();
    }

    void outerCompleted()
    {
        m_outerDone = true;
        if (!m_innerRunning)
            finish();
    }

    void setOuter(Disposable outer) { m_outer.setDisposable(std::move(outer)); }

protected:
    void onDispose() override
    {
        m_outer.dispose();
        m_inner.dispose();
    }

private:
    void innerCompleted(std::uint64_t generation)
    {
        if (generation != m_generation)
            return;
        m_innerRunning = false;
        if (m_outerDone)
            finish();
    }

    void finish()
    {
        if (isDisposed())
            return;
        dispose();
        m_downstream.onCompleted();
    }

    Observer<U> m_downstream;
    F m_selector;
    std::shared_ptr<const Node> m_node;
    std::uint64_t m_generation = 0;
    bool m_innerRunning = false;
    bool m_outerDone = false;
    SerialDisposable m_outer;
    SerialDisposable m_inner;
};

} // namespace Rx::detail
