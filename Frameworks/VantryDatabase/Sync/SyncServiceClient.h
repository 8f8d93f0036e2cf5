#pragma once

#include "Frameworks/VantryDatabase/Sync/SyncError.h"
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace VantryDatabase {

// JSON over HTTP to the account service: one POST per call, answered once on the main thread.
// Nothing is sent while the settings have no usable address; a reply that is not a 2xx status
// with a JSON object body (or no body when none is expected) is an error, never a success.
// Each reply reads through a small buffer as it arrives and is aborted as soon as it declares or
// passes maximumReplyBytes, so a reply of any size never takes more memory than that. The
// time-out runs on the shared scheduler so that tests can drive it.
class SyncServiceClient : public QObject {
    Q_OBJECT
public:
    // network: not owned; null: a manager of the client's own, made on the first request.
    explicit SyncServiceClient(SyncSettings settings, QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    // Requests still running are aborted and never answered.
    ~SyncServiceClient() override;

    const SyncSettings &settings() const { return m_settings; }
    void setSettings(SyncSettings settings) { m_settings = std::move(settings); }

    // Every answer of the account service is a small JSON object; far more is no answer of it.
    static constexpr qint64 maximumReplyBytes = 4 * 1024 * 1024;
    // How far the network stack may read ahead of the client; the server waits while it is full.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    using Completion = std::function<void(SyncResult<QJsonObject>)>;
    // path is relative to the service address ("api/v1/login"). bearerToken empty: none sent.
    void post(const QString &path, const QJsonObject &body, const QString &bearerToken, Completion completion);

    int requestsStarted() const { return m_requestsStarted; }

private:
    SyncSettings m_settings;
    QPointer<QNetworkAccessManager> m_network;
    bool m_ownsNetwork;
    QList<QPointer<QNetworkReply>> m_running;
    int m_requestsStarted = 0;
};

} // namespace VantryDatabase
