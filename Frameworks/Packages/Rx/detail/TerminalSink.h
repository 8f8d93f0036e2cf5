#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"

#include <functional>

namespace Rx::detail {

// The end of a chain: the handlers given to subscribe(). Nothing reaches them once the
// subscription is disposed, even when the dispose happens inside a handler.
template <class T>
class TerminalSink final : public Cancelable {
public:
    TerminalSink(std::function<void(const T &)> onNext, std::function<void()> onCompleted)
        : m_onNext(std::move(onNext)), m_onCompleted(std::move(onCompleted))
    {
    }

    void next(const T &value) const
    {
        if (!isDisposed() && m_onNext)
            m_onNext(value);
    }

    void completed()
    {
        if (isDisposed())
            return;
        dispose();
        if (m_onCompleted)
            m_onCompleted();
    }

    void setUpstream(Disposable upstream) { m_upstream.setDisposable(std::move(upstream)); }

protected:
    void onDispose() override { m_upstream.dispose(); }

private:
    std::function<void(const T &)> m_onNext;
    std::function<void()> m_onCompleted;
    SerialDisposable m_upstream;
};

} // namespace Rx::detail
