/*
 * Supplies the billing statuses offered for choice and the translated title of a status. A stored
 * status is first matched against the known cases, and only a match goes through the translated
 * titles.
 */
#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

const std::vector<ConcreteBillingStatus> &billingStatusDefaultCases()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<ConcreteBillingStatus> cases = {
        ConcreteBillingStatus::NotBillable,
        ConcreteBillingStatus::Billable,
        ConcreteBillingStatus::Billed,
        ConcreteBillingStatus::Paid,
    };
    return cases;
}

QString localizedTitle(ConcreteBillingStatus status)
{
    switch (status) {
    case ConcreteBillingStatus::Undetermined:
        return VTR("Undetermined", "Billing Status: Title of the undetermined status.");
    case ConcreteBillingStatus::NotBillable:
        return VTR("Not Billable", "Billing Status: Title of the not billable status.");
    case ConcreteBillingStatus::Billable:
        return VTR("Billable", "Billing Status: Title of the billable status.");
    case ConcreteBillingStatus::Billed:
        return VTR("Billed", "Billing Status: Title of the billed status.");
    case ConcreteBillingStatus::Paid:
        return VTR("Paid", "Billing Status: Title of the paid status.");
    }
    // Reached only by a value outside the enumeration, which gets an empty title.
    return {};
}

QString localizedTitle(const BillingStatus &status)
{
    // A raw text of "billed" yields the translated title, while a text matching no case is
    // returned unchanged.
    if (const auto known = status.known())
        return localizedTitle(*known);
    return status.rawValue();
}

} // namespace VantryDatabase
