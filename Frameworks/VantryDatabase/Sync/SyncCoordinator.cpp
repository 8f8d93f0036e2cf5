#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"

#include "Platform/Foundation/NotificationCenter.h"

#include <QUrl>

namespace VantryDatabase {

SyncCoordinator::SyncCoordinator(SyncSettings settings, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_client(std::move(settings), network), m_account(m_client)
{
}

SyncCoordinator::~SyncCoordinator() = default;

QString SyncCoordinator::defaultWebAppURL()
{
    const auto withSlash = [](QUrl url) {
        if (!url.path().endsWith(u'/'))
            url.setPath(url.path() + u'/');
        return url.toString();
    };
    const QUrl service = SyncSettings(configuredServiceAddress({})).serviceURL();
    if (service.isValid())
        return withSlash(service);
    const QUrl site(qEnvironmentVariable("VANTRY_SITE_ADDRESS"), QUrl::StrictMode);
    if (SyncSettings::isWebAddress(site))
        return withSlash(site.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment)) + QStringLiteral("app/");
    return QStringLiteral("https://norvaxel.info/app/");
}

QString SyncCoordinator::configuredServiceAddress(const QString &storedAddress)
{
    if (qEnvironmentVariableIsSet("VANTRY_SYNC_SERVICE_ADDRESS"))
        return qEnvironmentVariable("VANTRY_SYNC_SERVICE_ADDRESS").trimmed();
    return storedAddress.trimmed();
}

void SyncCoordinator::setSettings(SyncSettings settings)
{
    m_client.setSettings(std::move(settings));
    Platform::NotificationCenter::defaultCenter().post(SyncSettings::didChangeNotification);
}

SyncResult<SyncCoordinator::Availability> SyncCoordinator::getAvailability() const
{
    const auto username = m_account.getUsername();
    if (!username)
        return username.error();
    if (m_account.isLoggedIn())
        return settings().isServiceConfigured() ? Availability::loggedIn : Availability::loggedInWithoutService;
    return settings().isServiceConfigured() ? Availability::notLoggedIn : Availability::unavailable;
}

void SyncCoordinator::logInAsynchronously(const QString &email, const QString &password,
                                          std::function<void(std::optional<SyncError>)> completion)
{
    m_account.logIn(email, password, std::move(completion));
}

void SyncCoordinator::logOutAsynchronously(std::function<void(std::optional<SyncError>)> completion)
{
    m_account.logOut(std::move(completion));
}

} // namespace VantryDatabase
