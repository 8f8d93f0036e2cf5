#pragma once

#include "Frameworks/VantryDatabase/Sync/SyncError.h"
#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;

namespace VantryDatabase {

// JSON over HTTP to the account service: one POST per call, answered once on the main thread.
// Nothing is sent while the settings have no usable address; a reply that is not a 2xx status
// with a JSON object body (or no body when none is expected) is an error, never a success.
// The time-out runs on the shared scheduler so that tests can drive it.
class SyncServiceClient : public QObject {
    Q_OBJECT
public:
    // network: not owned; null: a manager of the client's own, made on the first request.
    explicit SyncServiceClient(SyncSettings settings, QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~SyncServiceClient() override;

    const SyncSettings &settings() const { return m_settings; }
    void setSettings(SyncSettings settings) { m_settings = std::move(settings); }

    using Completion = std::function<void(SyncResult<QJsonObject>)>;
    // path is relative to the service address ("api/v1/login"). bearerToken empty: none sent.
    void post(const QString &path, const QJsonObject &body, const QString &bearerToken, Completion completion);

    int requestsStarted() const { return m_requestsStarted; }

private:
    SyncSettings m_settings;
    QPointer<QNetworkAccessManager> m_network;
    bool m_ownsNetwork;
    int m_requestsStarted = 0;
};

} // namespace VantryDatabase
