/*
 * Folds the six fields that operator== compares into one hash, in a fixed order, so equal
 * descriptors hash alike.
 */
#include "Frameworks/VantryUI/Reports/ReportRowDescriptor.h"

namespace VantryUI {

namespace {
inline void combine(size_t &seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
} // namespace

size_t ReportRowDescriptor::hash() const
{
    size_t seed = 0;
    // The + 1 leaves 0 to an unset field, so a value numbered 0 mixes in differently from none.
    combine(seed, activityType ? size_t(*activityType) + 1 : 0);
    combine(seed, hasProject ? 1 : 0);
    combine(seed, projectID ? ::qHash(projectID->rawValue) + 1 : 0);
    combine(seed, title ? ::qHash(*title) + 1 : 0);
    combine(seed, notes ? ::qHash(*notes) + 1 : 0);
    combine(seed, billingStatus ? ::qHash(billingStatus->rawValue()) + 1 : 0);
    return seed;
}

} // namespace VantryUI
