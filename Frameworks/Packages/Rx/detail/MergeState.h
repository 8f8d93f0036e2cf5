/*
 * Passes values of several sources straight through without a lock of its own, and counts
 * completions down to find the last one.
 */
#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/CompositeDisposable.h"
#include "Frameworks/Packages/Rx/Observer.h"

#include <atomic>
#include <cstddef>

namespace Rx::detail {

// Values of several sources as they come; completes once every source has completed.
template <class T>
class MergeState final : public Cancelable {
public:
    // Counting all sources up front keeps one that completes while others are still being added
    // from ending the merge early.
    MergeState(Observer<T> downstream, std::size_t sources) : m_downstream(std::move(downstream)), m_running(sources) { }

    void next(const T &value) const
    {
        if (!isDisposed())
            m_downstream.onNext(value);
    }

    void sourceCompleted()
    {
        // fetch_sub returns the count before subtracting: with 2 sources the calls see 2, then 1,
        // and only the second completes.
        if (m_running.fetch_sub(1, std::memory_order_acq_rel) == 1 && !isDisposed()) {
            dispose();
            m_downstream.onCompleted();
        }
    }

    void addSource(Disposable subscription) { m_sources.add(std::move(subscription)); }

protected:
    void onDispose() override { m_sources.dispose(); }

private:
    Observer<T> m_downstream;
    std::atomic<std::size_t> m_running;
    CompositeDisposable m_sources;
};

} // namespace Rx::detail
