#pragma once

#include "Frameworks/VantryDatabase/Sync/SyncAccount.h"
#include "Frameworks/VantryDatabase/Sync/SyncError.h"
#include "Frameworks/VantryDatabase/Sync/SyncServiceClient.h"
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"

#include <QObject>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace VantryDatabase {

// The one place that answers whether the user is signed in to sync, signs in and signs out.
// Main thread.
class SyncCoordinator : public QObject {
    Q_OBJECT
public:
    // The signed-in cases sit at positions 1 and 2: callers test for those two.
    enum class Availability : int {
        notLoggedIn = 0,
        loggedIn = 1,
        loggedInWithoutService = 2, // an account is stored but the service address is gone
        unavailable = 3,            // no usable service address and no account
    };

    // network: not owned, null for one of the coordinator's own.
    explicit SyncCoordinator(SyncSettings settings, QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~SyncCoordinator() override;

    // The web app's address, ending in "/": the service address when one is set, otherwise the
    // program's site ("VANTRY_SITE_ADDRESS"), otherwise the built-in one.
    static QString defaultWebAppURL();
    // Where the program reads the service address: the environment variable
    // VANTRY_SYNC_SERVICE_ADDRESS wins over the stored setting passed in.
    static QString configuredServiceAddress(const QString &storedAddress);

    const SyncSettings &settings() const { return m_client.settings(); }
    // Posts SyncSettings::didChangeNotification.
    void setSettings(SyncSettings settings);

    SyncResult<Availability> getAvailability() const;
    // Why sync is unavailable, for the user; empty while the service is configured.
    QString unavailabilityReason() const { return settings().unavailabilityReason(); }

    SyncAccount &account() { return m_account; }
    const SyncAccount &account() const { return m_account; }
    SyncServiceClient &client() { return m_client; }

    void logInAsynchronously(const QString &email, const QString &password, std::function<void(std::optional<SyncError>)> completion);
    // completion runs once, on the main thread, with the error or none.
    void logOutAsynchronously(std::function<void(std::optional<SyncError>)> completion);

private:
    SyncServiceClient m_client;
    SyncAccount m_account;
};

} // namespace VantryDatabase
