#pragma once

#include "Frameworks/VantryDatabase/Entities/ExtendableStringEnum.h"

namespace VantryDatabase {

// The status new time entries start with; None means billing statuses are not used at all.
enum class ConcreteDefaultBillingStatus { None, NotBillable, Billable };

template <>
struct StringEnumTraits<ConcreteDefaultBillingStatus> {
    static const std::vector<std::pair<ConcreteDefaultBillingStatus, const char *>> &cases()
    {
        static const std::vector<std::pair<ConcreteDefaultBillingStatus, const char *>> all = {
            {ConcreteDefaultBillingStatus::None, "none"},
            {ConcreteDefaultBillingStatus::NotBillable, "not_billable"},
            {ConcreteDefaultBillingStatus::Billable, "billable"},
        };
        return all;
    }
};

using DefaultBillingStatus = ExtendableStringEnum<ConcreteDefaultBillingStatus>;

} // namespace VantryDatabase
