#pragma once

#include "Frameworks/Packages/Rx/Disposable.h"

#include <initializer_list>
#include <memory>

namespace Rx {

class CompositeDisposable;

// Owns subscriptions for the life of its owner: destroying the bag disposes everything in it.
// Assigning a new bag to a member (bag = DisposeBag()) ends the old subscriptions.
class DisposeBag {
public:
    DisposeBag();
    ~DisposeBag();
    DisposeBag(DisposeBag &&other) noexcept;
    DisposeBag &operator=(DisposeBag &&other) noexcept;
    DisposeBag(const DisposeBag &) = delete;
    DisposeBag &operator=(const DisposeBag &) = delete;

    void insert(Disposable disposable);
    void insert(std::initializer_list<Disposable> disposables);

private:
    std::unique_ptr<CompositeDisposable> m_items;
};

} // namespace Rx
