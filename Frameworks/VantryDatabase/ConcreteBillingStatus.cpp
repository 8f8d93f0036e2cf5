/*
 * Supplies the standard list of billing statuses and their translated titles. The BillingStatus
 * overload looks for a known case first and uses the enum overload for its title; a value without
 * one is shown by its raw text.
 */
#include "Frameworks/VantryDatabase/ConcreteBillingStatus.h"

#include <QCoreApplication>

namespace VantryDatabase {

const std::vector<ConcreteBillingStatus> &billingStatusDefaultCases()
{
    // Undetermined is left out, although it has a title below. Built once and returned by
    // reference, so callers share one list.
    static const std::vector<ConcreteBillingStatus> cases = {
        ConcreteBillingStatus::NotBillable, ConcreteBillingStatus::Billable, ConcreteBillingStatus::Billed,
        ConcreteBillingStatus::Paid,
    };
    return cases;
}

QString localizedTitle(ConcreteBillingStatus status)
{
    switch (status) {
    case ConcreteBillingStatus::Undetermined:
        return QCoreApplication::translate("Vantry", "Undetermined", "Billing Status: Title of the undetermined status.");
    case ConcreteBillingStatus::NotBillable:
        return QCoreApplication::translate("Vantry", "Not Billable", "Billing Status: Title of the not billable status.");
    case ConcreteBillingStatus::Billable:
        return QCoreApplication::translate("Vantry", "Billable", "Billing Status: Title of the billable status.");
    case ConcreteBillingStatus::Billed:
        return QCoreApplication::translate("Vantry", "Billed", "Billing Status: Title of the billed status.");
    case ConcreteBillingStatus::Paid:
        return QCoreApplication::translate("Vantry", "Paid", "Billing Status: Title of the paid status.");
    }
    // Reached only by a value outside the enumerators, for which the title is empty.
    return {};
}

QString localizedTitle(const BillingStatus &status)
{
    if (const auto known = status.known())
        return localizedTitle(*known);
    return status.rawValue();
}

} // namespace VantryDatabase
