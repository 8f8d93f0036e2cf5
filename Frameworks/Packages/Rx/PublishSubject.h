#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/SubjectCore.h"

#include <memory>

namespace Rx {

// Passes values to the current subscribers until it completes; a subscriber that comes after the
// completion is told at once. A handle: copies share one subject. Any thread may send.
template <class T>
class PublishSubject {
public:
    PublishSubject() : m_core(std::make_shared<detail::SubjectCore<T>>(0)) { }

    void onNext(const T &value) const { m_core->next(value); }
    void onCompleted() const { m_core->complete(); }

    const Observable<T> &asObservable() const { return m_observable; }

    std::size_t observerCount() const { return m_core->observerCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
    Observable<T> m_observable = detail::subjectObservable(m_core);
};

} // namespace Rx
