#pragma once

#include "Frameworks/VantryDatabase/Sync/DataAnalysisConsent.h"
#include "Frameworks/VantryDatabase/Sync/SyncError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace VantryDatabase {

class SyncServiceClient;

// The account signed in to the sync service: its user name and the token the service handed
// out. Both are kept together in the user's keyring while a Secret Service runs, otherwise in one
// file that only the user can read (0600); the token is never logged, shown or written anywhere
// else. Main thread.
class SyncAccount : public QObject {
    Q_OBJECT
public:
    static inline const QString didLogInNotification = QStringLiteral("SyncAccount.didLogInNotification");
    static inline const QString didLogOutNotification = QStringLiteral("SyncAccount.didLogOutNotification");

    // client: not owned, must outlive the account. Reads the stored account at once.
    explicit SyncAccount(SyncServiceClient &client, QObject *parent = nullptr);

    bool isLoggedIn() const { return !m_token.isEmpty(); }
    // The signed-in user's name (an e-mail address), or none while signed out; an error when the
    // stored account cannot be read.
    SyncResult<std::optional<QString>> getUsername() const;

    // Opens targetURL through the opener (the desktop's browser in the program); an address that
    // is not http(s) is not opened.
    using URLOpener = std::function<void(const QString &)>;
    void setURLOpener(URLOpener opener) { m_openURL = std::move(opener); }
    void openWebAppURL(const QString &targetURL) const;

    // Exchanges the consents with the service; completion runs once, on the main thread.
    using ConsentCompletion = std::function<void(SyncResult<Vantry_UpdateDataAnalysisConsentResponse>)>;
    void updateDataAnalysisConsent(const Vantry_UpdateDataAnalysisConsentRequest &request, ConsentCompletion completion);

    // Signs in with the service; on success the account is stored and didLogInNotification posted.
    using Completion = std::function<void(std::optional<SyncError>)>;
    void logIn(const QString &email, const QString &password, Completion completion);
    // Tells the service, then forgets the account and posts didLogOutNotification. A failed
    // exchange keeps the account, except when the service no longer knows the token.
    void logOut(Completion completion);
    // Forgets the account without asking the service.
    std::optional<SyncError> forgetAccount();

private:
    void load();
    bool decode(const QByteArray &data);
    static QString keyringLabel();
    std::optional<SyncError> store(const QString &username, const QString &token);

    SyncServiceClient &m_client;
    URLOpener m_openURL;
    QString m_username;
    QString m_token;
    bool m_readFailed = false;
};

} // namespace VantryDatabase
