#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Disposable.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Rx {

// A group of disposables released together, in the order they were added. Adding to a disposed
// group disposes the newcomer at once.
class CompositeDisposable final : public Cancelable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() override;

    void add(Disposable disposable);
    // Disposables held and not yet released.
    std::size_t count() const;

protected:
    void onDispose() override;

private:
    mutable std::mutex m_mutex;
    std::vector<Disposable> m_items;
    std::size_t m_pruneAt = 16;
};

} // namespace Rx
