#pragma once

#include "Frameworks/VantryDatabase/Entities/ExtendableStringEnum.h"

#include <QString>

#include <vector>

namespace VantryDatabase {

// The billing states of a time entry, in declaration order.
enum class ConcreteBillingStatus { Undetermined, NotBillable, Billable, Billed, Paid };

template <>
struct StringEnumTraits<ConcreteBillingStatus> {
    static const std::vector<std::pair<ConcreteBillingStatus, const char *>> &cases()
    {
        static const std::vector<std::pair<ConcreteBillingStatus, const char *>> all = {
            {ConcreteBillingStatus::Undetermined, "undetermined"},
            {ConcreteBillingStatus::NotBillable, "not_billable"},
            {ConcreteBillingStatus::Billable, "billable"},
            {ConcreteBillingStatus::Billed, "billed"},
            {ConcreteBillingStatus::Paid, "paid"},
        };
        return all;
    }
};

using BillingStatus = ExtendableStringEnum<ConcreteBillingStatus>;

// The statuses a user can choose in menus; "undetermined" is only ever a starting state.
const std::vector<ConcreteBillingStatus> &billingStatusDefaultCases();
QString localizedTitle(ConcreteBillingStatus status);
// The title of a stored status; an unrecognised one shows its raw text.
QString localizedTitle(const BillingStatus &status);

} // namespace VantryDatabase
