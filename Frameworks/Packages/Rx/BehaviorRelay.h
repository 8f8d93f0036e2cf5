#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/SubjectCore.h"

#include <concepts>
#include <memory>

namespace Rx {

// A value that can be watched: subscribers get the current value at once, then every accepted
// value. Never completes. A handle: copies share one value and one set of subscribers.
// accept() may be called from any thread; the value is delivered on that thread.
template <class T>
class BehaviorRelay {
public:
    BehaviorRelay() requires std::default_initializable<T> : BehaviorRelay(T{}) { }
    explicit BehaviorRelay(T initial) : m_core(std::make_shared<detail::SubjectCore<T>>(1)) { m_core->next(initial); }

    T value() const { return m_core->latest(); }
    void accept(const T &value) const { m_core->next(value); }

    const Observable<T> &asObservable() const { return m_observable; }

    std::size_t observerCount() const { return m_core->observerCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
    Observable<T> m_observable = detail::subjectObservable(m_core);
};

} // namespace Rx
