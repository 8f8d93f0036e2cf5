#pragma once

#include "Frameworks/Packages/Rx/Cancelable.h"
#include "Frameworks/Packages/Rx/Disposable.h"

#include <mutex>

namespace Rx {

// Holds one disposable at a time: setting a new one disposes the previous one, and once this is
// disposed, whatever is set later is disposed at once. Also serves where a subscription's handle
// arrives only after the subscription may already have ended.
class SerialDisposable final : public Cancelable {
public:
    SerialDisposable() = default;
    ~SerialDisposable() override;

    void setDisposable(Disposable disposable);
    Disposable disposable() const;

protected:
    void onDispose() override;

private:
    mutable std::mutex m_mutex;
    Disposable m_current;
};

} // namespace Rx
