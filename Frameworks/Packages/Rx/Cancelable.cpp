/*
 * An atomic exchange picks the one dispose() call that runs onDispose().
 */
#include "Frameworks/Packages/Rx/Cancelable.h"

namespace Rx {

Cancelable::~Cancelable() = default;

void Cancelable::dispose()
{
    if (!m_disposed.exchange(true, std::memory_order_acq_rel))
        onDispose();
}

} // namespace Rx
