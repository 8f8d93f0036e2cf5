/*
 * Keeps one optional value in a function-local static, which starts empty and which value(), set()
 * and resetForTesting() all reach through storage().
 */
#include "Vantry/MainWindow/PendingInitialDateRange.h"

namespace {
std::optional<PendingInitialDateRange::Value> &storage()
{
    static std::optional<PendingInitialDateRange::Value> value;
    return value;
}
} // namespace

std::optional<PendingInitialDateRange::Value> PendingInitialDateRange::value()
{
    return storage();
}

void PendingInitialDateRange::set(quint64 unit, qint64 offset)
{
    storage() = Value{unit, offset};
}

void PendingInitialDateRange::resetForTesting()
{
    storage().reset();
}
