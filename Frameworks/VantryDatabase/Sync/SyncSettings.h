#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace VantryDatabase {

// Where the sync client finds the account service and keeps the signed-in account. The service
// of the maker cannot be reached from here, so the address is empty unless the user sets one;
// with no usable address every account operation answers that sync is unavailable and no
// connection is ever opened.
class SyncSettings {
public:
    // Posted (object: none) whenever the settings of the shared coordinator change.
    static inline const QString didChangeNotification = QStringLiteral("SyncSettings.didChangeNotification");

    // serviceAddress: "http(s)://host[:port][/base]"; empty for none. accountFilePath: where the
    // signed-in account is kept; empty for the default file in the program's data folder.
    explicit SyncSettings(QString serviceAddress = {}, QString accountFilePath = {});

    QString serviceAddress() const { return m_serviceAddress; }
    // The address as a base URL ending in "/", or an invalid URL when it is empty or not an
    // http(s) address with a host.
    QUrl serviceURL() const;
    bool isServiceConfigured() const { return serviceURL().isValid(); }
    // Why the account service is unavailable; empty while it is configured.
    QString unavailabilityReason() const;

    QString accountFilePath() const;

    // Where the signed-in account is kept: in the user's keyring while a Secret Service runs on
    // the session bus, otherwise in the owner-only file at accountFilePath(); or only in that file.
    enum class AccountStorage { keyringWhereRunning, fileOnly };
    AccountStorage accountStorage() const { return m_accountStorage; }
    void setAccountStorage(AccountStorage storage) { m_accountStorage = storage; }

    // Whether url is an http(s) address with a host: the only addresses the sync client sends
    // to or opens.
    static bool isWebAddress(const QUrl &url);

    // How long one request may take before it counts as failed.
    std::chrono::milliseconds requestTimeout() const { return m_requestTimeout; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }

private:
    QString m_serviceAddress;
    QString m_accountFilePath;
    std::chrono::milliseconds m_requestTimeout{15000};
    AccountStorage m_accountStorage = AccountStorage::keyringWhereRunning;
};

} // namespace VantryDatabase
