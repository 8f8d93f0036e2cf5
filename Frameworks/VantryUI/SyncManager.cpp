#include "Frameworks/VantryUI/SyncManager.h"

#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSync, "vantry.sync")

namespace VantryUI {

SyncManager::SyncManager(std::optional<QString> serviceAddress, const QString &accountFilePath)
    : m_serviceAddress(serviceAddress
                           ? *serviceAddress
                           : VantryDatabase::SyncCoordinator::configuredServiceAddress(
                               VantryLegacy::MainAppPreferences::sharedInstance().getString(serviceAddressKey).value_or(QString()))),
      m_syncCoordinator(std::make_unique<VantryDatabase::SyncCoordinator>(VantryDatabase::SyncSettings(m_serviceAddress, accountFilePath))),
      m_state(State::unavailable)
{
    m_syncCoordinator->account().setURLOpener([](const QString &url) { Platform::Workspace::shared().open(QUrl(url)); });
}

SyncManager::~SyncManager() = default;

QString SyncManager::unavailabilityReason() const
{
    const QString reason = m_syncCoordinator->unavailabilityReason();
    if (!reason.isEmpty())
        return reason;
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
