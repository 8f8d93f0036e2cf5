/*
 * Counts values down and ends the sequence itself: next() forwards while some remain, and the last
 * one leads into completed(), which drops the source before it tells the downstream.
 */
#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"

#include <cstddef>

namespace Rx::detail {

// Passes the first `count` values, then completes and lets go of its source.
template <class T>
class TakeState final : public Cancelable {
public:
    TakeState(Observer<T> downstream, std::size_t count) : m_downstream(std::move(downstream)), m_remaining(count) { }

    void next(const T &value)
    {
        if (isDisposed() || m_remaining == 0)
            return;
        // Counted before the value goes out, so a next() nested inside onNext finds the count
        // already lowered: at 1 it becomes 0 and the nested value is dropped.
        --m_remaining;
        m_downstream.onNext(value);
        if (m_remaining == 0)
            completed();
    }

    void completed()
    {
        if (isDisposed())
            return;
        dispose();
        m_downstream.onCompleted();
    }

    void setUpstream(Disposable upstream) { m_upstream.setDisposable(std::move(upstream)); }

protected:
    void onDispose() override { m_upstream.dispose(); }

private:
    Observer<T> m_downstream;
    std::size_t m_remaining;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
