/*
 * Passes inserted handles to one CompositeDisposable, which is disposed when the bag is destroyed
 * or assigned over.
 */
#include "Frameworks/Packages/Rx/DisposeBag.h"

#include "Frameworks/Packages/Rx/CompositeDisposable.h"

#include <utility>

namespace Rx {

DisposeBag::DisposeBag() : m_items(std::make_unique<CompositeDisposable>()) { }

DisposeBag::~DisposeBag()
{
    if (m_items)
        m_items->dispose();
}

// A moved-from bag is empty and makes a new group on its next insert.
DisposeBag::DisposeBag(DisposeBag &&other) noexcept : m_items(std::move(other.m_items)) { }

DisposeBag &DisposeBag::operator=(DisposeBag &&other) noexcept
{
    if (this != &other) {
        // The incoming group is in place before the old one is disposed, so an action that inserts
        // into this bag during disposal adds to the new group, not the dying one.
        auto previous = std::exchange(m_items, std::move(other.m_items));
        if (previous)
            previous->dispose();
    }
    return *this;
}

void DisposeBag::insert(Disposable disposable)
{
    if (!m_items)
        m_items = std::make_unique<CompositeDisposable>();
    m_items->add(std::move(disposable));
}

void DisposeBag::insert(std::initializer_list<Disposable> disposables)
{
    for (const Disposable &d : disposables)
        insert(d);
}

} // namespace Rx
