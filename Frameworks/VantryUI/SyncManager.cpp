#include "Frameworks/VantryUI/SyncManager.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Localization.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSync, "vantry.sync")

namespace VantryUI {

SyncManager::SyncManager(std::optional<QString> serviceAddress)
    : m_serviceAddress(serviceAddress ? *serviceAddress
                                      : VantryLegacy::MainAppPreferences::sharedInstance()
                                            .getString(serviceAddressKey)
                                            .value_or(QString())),
      m_state(State::unavailable)
{
}

QString SyncManager::unavailabilityReason() const
{
    if (m_serviceAddress.isEmpty())
        return VTR("No sync service is configured.", "Sync: Status: Reason why sync does not run when no service address is set.");
    return VTR("The sync service cannot be reached from this version of Vantry.",
               "Sync: Status: Reason why sync does not run although a service address is set.");
}

bool SyncManager::dispatchSyncRequest(Platform::Milliseconds delay)
{
    Q_UNUSED(delay);
    if (m_declined.fetch_add(1) == 0)
        qCInfo(lcSync) << "Sync is unavailable:" << unavailabilityReason();
    return false;
}

} // namespace VantryUI
