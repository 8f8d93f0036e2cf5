#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/CompositeDisposable.h"
#include "Frameworks/Packages/Rx/Observer.h"

#include <functional>
#include <optional>

namespace Rx::detail {

// Each value of the primary sequence, combined with the latest value of the other one; nothing
// until the other has a value. Completes with the primary sequence.
template <class T, class U, class R, class F>
class WithLatestFromState final : public Cancelable {
public:
    WithLatestFromState(Observer<R> downstream, F combine) : m_downstream(std::move(downstream)), m_combine(std::move(combine)) { }

    void otherNext(const U &value)
    {
        if (!isDisposed())
            m_latest = value;
    }

    void next(const T &value) const
    {
        if (!isDisposed() && m_latest)
            m_downstream.onNext(std::invoke(m_combine, value, *m_latest));
    }

    void completed()
    {
        if (isDisposed())
            return;
        dispose();
        m_downstream.onCompleted();
    }

    void add(Disposable subscription) { m_subscriptions.add(std::move(subscription)); }

protected:
    void onDispose() override { m_subscriptions.dispose(); }

private:
    Observer<R> m_downstream;
    F m_combine;
    std::optional<U> m_latest;
    CompositeDisposable m_subscriptions;
};

} // namespace Rx::detail
