#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/SubjectCore.h"

#include <cstddef>
#include <memory>

namespace Rx {

// Like PublishSubject, and a new subscriber first gets the last `bufferSize` values (also after
// the completion, which follows them). A handle: copies share one subject. Any thread may send.
template <class T>
class ReplaySubject {
public:
    explicit ReplaySubject(std::size_t bufferSize = 1) : m_core(std::make_shared<detail::SubjectCore<T>>(bufferSize)) { }

    void onNext(const T &value) const { m_core->next(value); }
    void onCompleted() const { m_core->complete(); }

    const Observable<T> &asObservable() const { return m_observable; }

    std::size_t observerCount() const { return m_core->observerCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
    Observable<T> m_observable = detail::subjectObservable(m_core);
};

} // namespace Rx
