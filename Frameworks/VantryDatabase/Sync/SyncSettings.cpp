/*
 * Works out the base URL and the user's reason for its absence from one trimmed address text. Both
 * are derived afresh on each call, so a configured service never comes with the reason for a bad
 * address.
 */
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Paths.h"

namespace VantryDatabase {

SyncSettings::SyncSettings(QString serviceAddress, QString accountFilePath)
    : m_serviceAddress(serviceAddress.trimmed()), m_accountFilePath(std::move(accountFilePath))
{
}

QUrl SyncSettings::serviceURL() const
{
    if (m_serviceAddress.isEmpty())
        return {};
    QUrl url(m_serviceAddress, QUrl::StrictMode);
    if (!isWebAddress(url) || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

QString SyncSettings::unavailabilityReason() const
{
    if (m_serviceAddress.isEmpty())
        return VTR("No sync service is configured.", "Sync: Status: Reason why sync does not run when no service address is set.");
    if (!isServiceConfigured())
        return VTR("The sync service address is not a valid http or https address.",
                   "Sync: Status: Reason why sync does not run when the service address cannot be used.");
    return {};
}

bool SyncSettings::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString SyncSettings::accountFilePath() const
{
    // A path given at construction wins over the default one.
    if (!m_accountFilePath.isEmpty())
        return m_accountFilePath;
    return Platform::Paths::vantryDataDir() + QStringLiteral("/sync-account.json");
}

} // namespace VantryDatabase
