/*
 * Decides the order of rows in the integrations list and how a status reads there. Sorting goes
 * through comesBefore, which compares the status's rank first and the name only on a tie. Label
 * and warning sign depend on the status's case alone; a required system version affects neither.
 */
#include "Frameworks/VantryIntegrations/IntegrationsViewModel.h"

#include "Platform/Foundation/Localization.h"

#include <algorithm>

namespace VantryIntegrations {

// Several cases share rank 0, so unequal statuses can tie and leave the order to the name. The
// return after the switch puts a value outside the enumerators last.
int IntegrationsViewModel::Status::rank() const
{
    switch (m_case) {
    case Case::requiresMacOSUpdate:
    case Case::functional:
    case Case::permissionMissing:
    case Case::unavailableOnThisSystem:
        return 0;
    case Case::managedByWebApp:
        return 1;
    case Case::unrecognized:
        return 2;
    }
    return 2;
}

QString IntegrationsViewModel::Status::localizedLabel() const
{
    switch (m_case) {
    case Case::requiresMacOSUpdate:
        return VTR("Requires System Upgrade",
                   "Integration status in list: Status label of an integration that requires a newer version of the system.");
    case Case::functional:
        return VTR("Active", "Integration status in list: Status label of an integration that is functional and active.");
    case Case::permissionMissing:
        return VTR("Missing Permissions", "Integration status in list: Status label of an integration that lacks permissions.");
    case Case::managedByWebApp:
        return VTR("Active (Web)", "Integration status in list: Status label of an integration that is managed by the Vantry Web App.");
    case Case::unrecognized:
        return VTR("Unrecognized",
                   "Integration status in list: Status label of an integration that is unrecognized by the current version of Vantry.");
    case Case::unavailableOnThisSystem:
        return VTR("Unavailable on This System",
                   "Integration status in list: Status label of an integration whose kind has no counterpart on this system.");
    }
    return {};
}

bool IntegrationsViewModel::Status::showsWarning() const
{
    return m_case != Case::functional && m_case != Case::managedByWebApp;
}

// Both names are composed to NFC first, so an accented letter stored as one code point equals the
// same letter stored with a combining mark.
bool IntegrationsViewModel::comesBefore(const IntegrationsViewModel &a, const IntegrationsViewModel &b)
{
    // A functional "Zed" precedes an "abc" lacking permissions: both rank 0, and Z (0x5A) is below
    // a (0x61). A web-managed "Aaa" follows both.
    if (a.status.rank() != b.status.rank())
        return a.status.rank() < b.status.rank();
    // QString's own comparison: by UTF-16 code unit, case-sensitive, not localized.
    return QString::compare(a.name.normalized(QString::NormalizationForm_C), b.name.normalized(QString::NormalizationForm_C),
                            Qt::CaseSensitive)
           < 0;
}

void IntegrationsViewModel::sort(std::vector<IntegrationsViewModel> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), comesBefore);
}

} // namespace VantryIntegrations
