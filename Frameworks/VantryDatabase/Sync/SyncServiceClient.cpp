#include "Frameworks/VantryDatabase/Sync/SyncServiceClient.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcSyncClient, "vantry.sync.client")

namespace VantryDatabase {

namespace {

SyncError errorFor(SyncError::Kind kind, const QString &detail = {})
{
    QString message;
    switch (kind) {
    case SyncError::Kind::unavailable:
        message = VTR("Sync is unavailable.", "Sync: Error: The account service is not configured.");
        break;
    case SyncError::Kind::notSignedIn:
        message = VTR("You are not signed in.", "Sync: Error: The operation needs a signed-in account.");
        break;
    case SyncError::Kind::network:
        message = VTR("The sync service could not be reached.", "Sync: Error: The connection to the account service failed.");
        break;
    case SyncError::Kind::timedOut:
        message = VTR("The sync service did not answer in time.", "Sync: Error: The account service timed out.");
        break;
    case SyncError::Kind::rejected:
        message = VTR("The sync service did not accept your account.", "Sync: Error: The account service refused the credentials.");
        break;
    case SyncError::Kind::server:
        message = VTR("The sync service reported an error.", "Sync: Error: The account service answered with an error.");
        break;
    case SyncError::Kind::badReply:
        message = VTR("The sync service sent an answer that could not be read.", "Sync: Error: The account service's answer is malformed.");
        break;
    case SyncError::Kind::storage:
        message = VTR("Your account could not be saved.", "Sync: Error: The account file could not be written.");
        break;
    }
    if (!detail.isEmpty())
        message += u' ' + detail;
    return SyncError{kind, message};
}

} // namespace

SyncServiceClient::SyncServiceClient(SyncSettings settings, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(network), m_ownsNetwork(!network)
{
}

SyncServiceClient::~SyncServiceClient() = default;

void SyncServiceClient::post(const QString &path, const QJsonObject &body, const QString &bearerToken, Completion completion)
{
    const QUrl base = m_settings.serviceURL();
    if (base.isValid() && !m_network && m_ownsNetwork)
        m_network = new QNetworkAccessManager(this);
    if (!base.isValid() || !m_network) {
        // Answered later, as a real exchange would be, so callers see one order of events.
        Platform::Scheduler::shared().schedule(Platform::Milliseconds(0), [completion, reason = m_settings.unavailabilityReason()] {
            SyncError error = errorFor(SyncError::Kind::unavailable);
            if (!reason.isEmpty())
                error.message += u' ' + reason;
            completion(error);
        });
        return;
    }
    QNetworkRequest request(base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!bearerToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearerToken.toUtf8());
    ++m_requestsStarted;
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto timedOut = std::make_shared<bool>(false);
    const QPointer<QNetworkReply> guard(reply);
    Platform::ScheduledWork timeout = Platform::Scheduler::shared().schedule(m_settings.requestTimeout(), [guard, timedOut] {
        if (guard && guard->isRunning()) {
            *timedOut = true;
            guard->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, timeout, timedOut, completion, path] {
        timeout.cancel();
        reply->deleteLater();
        if (*timedOut) {
            qCInfo(lcSyncClient) << "Request timed out:" << path;
            completion(errorFor(SyncError::Kind::timedOut));
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            qCInfo(lcSyncClient) << "Request failed:" << path << reply->errorString();
            completion(errorFor(SyncError::Kind::network));
            return;
        }
        const QByteArray data = reply->readAll();
        if (status == 401 || status == 403) {
            completion(errorFor(SyncError::Kind::rejected));
            return;
        }
        if (status < 200 || status > 299) {
            qCInfo(lcSyncClient) << "Request answered with status" << status << ':' << path;
            completion(errorFor(SyncError::Kind::server,
                                VTRF("(HTTP %@)", "Sync: Error: The HTTP status of a failed answer.", QString::number(status))));
            return;
        }
        if (data.trimmed().isEmpty() && status == 204) {
            completion(QJsonObject());
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            completion(errorFor(SyncError::Kind::badReply));
            return;
        }
        completion(document.object());
    });
}

SyncError makeSyncError(SyncError::Kind kind)
{
    return errorFor(kind);
}

} // namespace VantryDatabase
