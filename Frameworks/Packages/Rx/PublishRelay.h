#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/SubjectCore.h"

#include <memory>

namespace Rx {

// Passes accepted values to the current subscribers; keeps nothing and never completes.
// A handle: copies share one set of subscribers. accept() may be called from any thread; the
// value is delivered on that thread.
template <class T>
class PublishRelay {
public:
    PublishRelay() : m_core(std::make_shared<detail::SubjectCore<T>>(0)) { }

    void accept(const T &value) const { m_core->next(value); }

    const Observable<T> &asObservable() const { return m_observable; }

    std::size_t observerCount() const { return m_core->observerCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
    Observable<T> m_observable = detail::subjectObservable(m_core);
};

} // namespace Rx
