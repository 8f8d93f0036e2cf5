/*
 * Numbers tokens from 1 with one atomic counter, leaving 0 for the invalid token.
 */
#include "Platform/Foundation/ObservationToken.h"

#include <atomic>

namespace Platform {

ObservationToken ObservationToken::next()
{
    static std::atomic<quint64> counter{0};
    return ObservationToken(++counter);
}

} // namespace Platform
