#include "Frameworks/VantryDatabase/Sync/SyncAccount.h"

#include "Frameworks/VantryDatabase/Sync/SyncServiceClient.h"
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Security/KeyringSecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSyncAccount, "vantry.sync.account")

namespace VantryDatabase {

SyncAccount::SyncAccount(SyncServiceClient &client, QObject *parent) : QObject(parent), m_client(client)
{
    load();
}

namespace {

const QString keyringApplication = QStringLiteral("info.norvaxel.Vantry2");
const QString keyringKey = QStringLiteral("sync-account");

bool usesKeyring(const SyncSettings &settings)
{
    return settings.accountStorage() == SyncSettings::AccountStorage::keyringWhereRunning && Platform::KeyringSecretStore::isRunning();
}

QByteArray encodeAccount(const QString &username, const QString &token)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("username"), username}, {QStringLiteral("token"), token}})
        .toJson(QJsonDocument::Compact);
}

// Owner-only from the first byte, and in place only once whole, so the token is never readable by
// others, not even for a moment, and a full disk keeps the account that was there.
bool writeOwnerOnly(const QString &path, const QByteArray &data)
{
    return Platform::Paths::ensureDirectory(QFileInfo(path).absolutePath())
           && Platform::AtomicFile::writeFile(path, data, Platform::AtomicFile::Access::ownerOnly);
}

} // namespace

// Written in place of the account when the user signs out while the keyring is away, so that
// the keyring's item, which cannot be removed then, does not sign the user in again later.
const QByteArray signedOutMarker = R"({"signedOut":true})";

static bool isSignedOutMarker(const QByteArray &data)
{
    return QJsonDocument::fromJson(data).object().value(QStringLiteral("signedOut")).toBool();
}

bool SyncAccount::decode(const QByteArray &data)
{
    if (isSignedOutMarker(data))
        return false;
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QString token = object.value(QStringLiteral("token")).toString();
    if (token.isEmpty()) {
        m_readFailed = !object.isEmpty() || !data.isEmpty();
        return false;
    }
    m_username = object.value(QStringLiteral("username")).toString();
    m_token = token;
    return true;
}

void SyncAccount::load()
{
    const SyncSettings &settings = m_client.settings();
    const bool keyring = usesKeyring(settings);
    QFile file(settings.accountFilePath());
    // A file present is never older than the keyring's item: storing in the keyring removes the
    // file. So the file wins, and with a keyring running it moves there.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_readFailed = true;
            return;
        }
        const QByteArray data = file.readAll();
        file.close();
        if (isSignedOutMarker(data)) {
            if (keyring && Platform::KeyringSecretStore::remove(keyringApplication, keyringKey))
                QFile::remove(settings.accountFilePath());
            return;
        }
        if (decode(data) && keyring && Platform::KeyringSecretStore::write(keyringApplication, keyringKey, keyringLabel(), data))
            QFile::remove(settings.accountFilePath());
        return;
    }
    if (!keyring)
        return;
    const auto lookup = Platform::KeyringSecretStore::read(keyringApplication, keyringKey);
    if (lookup.outcome == Platform::KeyringSecretStore::Outcome::failed)
        m_readFailed = true;
    else if (lookup.outcome == Platform::KeyringSecretStore::Outcome::found)
        decode(lookup.secret);
}

QString SyncAccount::keyringLabel()
{
    return QStringLiteral("Vantry Sync account");
}

SyncResult<std::optional<QString>> SyncAccount::getUsername() const
{
    if (m_readFailed)
        return makeSyncError(SyncError::Kind::storage);
    if (!isLoggedIn() || m_username.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(m_username);
}

void SyncAccount::openWebAppURL(const QString &targetURL) const
{
    const QUrl url(targetURL, QUrl::StrictMode);
    if (!SyncSettings::isWebAddress(url)) {
        qCInfo(lcSyncAccount) << "Not opening a web app address that is not http(s)";
        return;
    }
    if (m_openURL)
        m_openURL(url.toString());
}

void SyncAccount::updateDataAnalysisConsent(const Vantry_UpdateDataAnalysisConsentRequest &request, ConsentCompletion completion)
{
    if (!m_client.settings().isServiceConfigured() || !isLoggedIn()) {
        // Still answered asynchronously, through the client, so that no caller sees an answer
        // before its call returned; an unconfigured client sends nothing.
        if (!m_client.settings().isServiceConfigured()) {
            m_client.post({}, {}, {}, [completion](SyncResult<QJsonObject> result) { completion(result.error()); });
            return;
        }
        Platform::Scheduler::shared().schedule(Platform::Milliseconds(0),
                                               [completion] { completion(makeSyncError(SyncError::Kind::notSignedIn)); });
        return;
    }
    m_client.post(QStringLiteral("api/v1/dataAnalysisConsent"), request.toJson(), m_token, [completion](SyncResult<QJsonObject> result) {
        if (!result) {
            completion(result.error());
            return;
        }
        const auto response = Vantry_UpdateDataAnalysisConsentResponse::fromJson(result.value());
        if (!response) {
            completion(makeSyncError(SyncError::Kind::badReply));
            return;
        }
        completion(*response);
    });
}

void SyncAccount::logIn(const QString &email, const QString &password, Completion completion)
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    QPointer<SyncAccount> self(this);
    m_client.post(QStringLiteral("api/v1/login"), body, {}, [self, email, completion](SyncResult<QJsonObject> result) {
        if (!result) {
            completion(result.error());
            return;
        }
        const QString token = result.value().value(QStringLiteral("token")).toString();
        QString username = result.value().value(QStringLiteral("username")).toString();
        // A token goes back in a header: one that holds a line break could never be sent, and
        // the account could then not even sign out.
        if (token.isEmpty() || token.contains(u'\r') || token.contains(u'\n')) {
            completion(makeSyncError(SyncError::Kind::badReply));
            return;
        }
        if (username.isEmpty())
            username = email;
        if (!self) {
            completion(makeSyncError(SyncError::Kind::storage));
            return;
        }
        if (auto error = self->store(username, token)) {
            completion(error);
            return;
        }
        self->m_username = username;
        self->m_token = token;
        self->m_readFailed = false;
        Platform::NotificationCenter::defaultCenter().post(didLogInNotification);
        completion(std::nullopt);
    });
}

void SyncAccount::logOut(Completion completion)
{
    if (!isLoggedIn() || !m_client.settings().isServiceConfigured()) {
        // Nothing to tell a service that is not there: signing out only forgets the account.
        const std::optional<SyncError> error = isLoggedIn() || m_readFailed ? forgetAccount() : std::nullopt;
        Platform::Scheduler::shared().schedule(Platform::Milliseconds(0), [completion, error] { completion(error); });
        return;
    }
    QPointer<SyncAccount> self(this);
    m_client.post(QStringLiteral("api/v1/logout"), {}, m_token, [self, completion](SyncResult<QJsonObject> result) {
        // A token the service no longer accepts is as good as signed out.
        if (!result && result.error().kind != SyncError::Kind::rejected) {
            completion(result.error());
            return;
        }
        completion(self ? self->forgetAccount() : std::nullopt);
    });
}

std::optional<SyncError> SyncAccount::forgetAccount()
{
    const SyncSettings &settings = m_client.settings();
    const QString path = settings.accountFilePath();
    if (settings.accountStorage() == SyncSettings::AccountStorage::keyringWhereRunning && !Platform::KeyringSecretStore::isRunning()) {
        if (!writeOwnerOnly(path, signedOutMarker))
            return makeSyncError(SyncError::Kind::storage);
    } else {
        if (QFile::exists(path) && !QFile::remove(path))
            return makeSyncError(SyncError::Kind::storage);
        if (usesKeyring(settings) && !Platform::KeyringSecretStore::remove(keyringApplication, keyringKey))
            return makeSyncError(SyncError::Kind::storage);
    }
    const bool wasLoggedIn = isLoggedIn();
    m_username.clear();
    m_token.clear();
    m_readFailed = false;
    if (wasLoggedIn)
        Platform::NotificationCenter::defaultCenter().post(didLogOutNotification);
    return std::nullopt;
}

std::optional<SyncError> SyncAccount::store(const QString &username, const QString &token)
{
    const SyncSettings &settings = m_client.settings();
    const QByteArray data = encodeAccount(username, token);
    // A keyring that refuses the item (locked, no default collection) leaves the file.
    if (usesKeyring(settings) && Platform::KeyringSecretStore::write(keyringApplication, keyringKey, keyringLabel(), data)) {
        const QString path = settings.accountFilePath();
        if (QFile::exists(path) && !QFile::remove(path))
            return makeSyncError(SyncError::Kind::storage);
        return std::nullopt;
    }
    if (!writeOwnerOnly(settings.accountFilePath(), data))
        return makeSyncError(SyncError::Kind::storage);
    return std::nullopt;
}

} // namespace VantryDatabase
