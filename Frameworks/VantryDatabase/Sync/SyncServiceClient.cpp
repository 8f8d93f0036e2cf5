#include "Frameworks/VantryDatabase/Sync/SyncServiceClient.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include "Frameworks/VantryDatabase/Sync/SyncHttpExchange.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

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
    case SyncError::Kind::tooLarge:
        message = VTRF("The sync service sent an answer larger than %@ MB; it was not read.",
                       "Sync: Error: The account service's answer is far too large; the limit in megabytes.",
                       QString::number(SyncServiceClient::maximumReplyBytes / (1024 * 1024)));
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

SyncServiceClient::SyncServiceClient(SyncSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings)) { }

SyncServiceClient::~SyncServiceClient() = default;

void SyncServiceClient::post(const QString &path, const QJsonObject &body, const QString &bearerToken, Completion completion)
{
    const QUrl base = m_settings.serviceURL();
    if (!base.isValid()) {
        // Answered later, as a real exchange would be, so callers see one order of events.
        Platform::Scheduler::shared().schedule(Platform::Milliseconds(0), [completion, reason = m_settings.unavailabilityReason()] {
            SyncError error = errorFor(SyncError::Kind::unavailable);
            if (!reason.isEmpty())
                error.message += u' ' + reason;
            completion(error);
        });
        return;
    }
    SyncHttpExchange::Headers headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (!bearerToken.isEmpty())
        headers.append({"Authorization", "Bearer " + bearerToken.toUtf8()});
    ++m_requestsStarted;
    auto timeout = std::make_shared<Platform::ScheduledWork>();
    auto *exchange = new SyncHttpExchange(
        base.resolved(QUrl(path)), headers, QJsonDocument(body).toJson(QJsonDocument::Compact), maximumReplyBytes,
        [timeout, completion, path](const SyncHttpExchange::Outcome &outcome) {
            timeout->cancel();
            using Result = SyncHttpExchange::Outcome::Result;
            switch (outcome.result) {
            case Result::aborted:
                qCInfo(lcSyncClient) << "Request timed out:" << path;
                completion(errorFor(SyncError::Kind::timedOut));
                return;
            case Result::failed:
                qCInfo(lcSyncClient) << "Request failed:" << path << outcome.detail;
                completion(errorFor(SyncError::Kind::network));
                return;
            case Result::tooLarge:
                qCInfo(lcSyncClient) << "Reply larger than" << maximumReplyBytes << "bytes, not read:" << path;
                completion(errorFor(SyncError::Kind::tooLarge));
                return;
            case Result::malformed:
                qCInfo(lcSyncClient) << "Reply that is not HTTP:" << path << outcome.detail;
                completion(errorFor(SyncError::Kind::badReply));
                return;
            case Result::completed:
                break;
            }
            const int status = outcome.status;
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
            if (outcome.body.trimmed().isEmpty() && status == 204) {
                completion(QJsonObject());
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(outcome.body, &parseError);
            if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
                completion(errorFor(SyncError::Kind::badReply));
                return;
            }
            completion(document.object());
        },
        this);
    const QPointer<SyncHttpExchange> guard(exchange);
    *timeout = Platform::Scheduler::shared().schedule(m_settings.requestTimeout(), [guard] {
        if (guard)
            guard->abort();
    });
    exchange->start();
}

SyncError makeSyncError(SyncError::Kind kind)
{
    return errorFor(kind);
}

} // namespace VantryDatabase
