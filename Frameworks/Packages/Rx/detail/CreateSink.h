#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"

#include <atomic>

namespace Rx::detail {

// Stands between a created sequence's own code and its subscriber: every value is a change of
// its own (a propagation scope), nothing passes after completion or disposal, and completion
// releases what the sequence's code returned.
template <class T>
class CreateSink final : public Cancelable {
public:
    explicit CreateSink(Observer<T> downstream) : m_downstream(std::move(downstream)) { }

    void forwardNext(const T &value) const
    {
        if (m_stopped.load(std::memory_order_acquire))
            return;
        Propagation::Scope scope;
        m_downstream.onNext(value);
    }

    void forwardCompleted()
    {
        if (m_stopped.exchange(true, std::memory_order_acq_rel))
            return;
        m_downstream.onCompleted();
        dispose();
    }

    void setResource(Disposable resource) { m_resource.setDisposable(std::move(resource)); }

protected:
    void onDispose() override
    {
        m_stopped.store(true, std::memory_order_release);
        m_resource.dispose();
    }

private:
    Observer<T> m_downstream;
    SerialDisposable m_resource;
    std::atomic<bool> m_stopped{false};
};

} // namespace Rx::detail
