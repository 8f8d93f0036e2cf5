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

// Why the client stopped a request before its answer was whole.
enum class Stop { none, timedOut, tooLarge };

struct Exchange {
    QByteArray body;
    qint64 declaredLength = -1;
    Stop stop = Stop::none;
};

// Answered later, as a real exchange would be, so callers see one order of events.
void answerLater(SyncServiceClient::Completion completion, SyncError error)
{
    Platform::Scheduler::shared().schedule(Platform::Milliseconds(0),
                                           [completion = std::move(completion), error = std::move(error)] { completion(error); });
}

// The errors the network stack reports for an HTTP status it received, rather than for the
// connection or the framing: the answer itself is then read as any other status.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 200 && code < 300) || error == QNetworkReply::ProtocolInvalidOperationError || (code > 400 && code < 500);
}

// Takes what the reply has buffered, or stops it once the body would pass the limit.
void readFrom(QNetworkReply &reply, Exchange &exchange)
{
    QByteArray &body = exchange.body;
    while (exchange.stop == Stop::none && reply.bytesAvailable() > 0) {
        const qint64 available = reply.bytesAvailable();
        if (body.size() + available > SyncServiceClient::maximumReplyBytes) {
            exchange.stop = Stop::tooLarge;
            body = QByteArray();
            reply.abort();
            return;
        }
        // One buffer for the whole body, never moved as it grows: its pages are taken only as
        // the body fills them, and nothing is copied on the way.
        if (body.isEmpty())
            body.reserve(exchange.declaredLength >= 0 ? exchange.declaredLength : SyncServiceClient::maximumReplyBytes);
        const qsizetype start = body.size();
        body.resize(start + available);
        const qint64 read = reply.read(body.data() + start, available);
        body.resize(start + std::max<qint64>(read, 0));
        if (read <= 0)
            return;
    }
}

SyncResult<QJsonObject> answerOf(const QNetworkReply &reply, const Exchange &exchange, const QString &path)
{
    switch (exchange.stop) {
    case Stop::timedOut:
        qCInfo(lcSyncClient) << "Request timed out:" << path;
        return errorFor(SyncError::Kind::timedOut);
    case Stop::tooLarge:
        qCInfo(lcSyncClient) << "Reply larger than" << SyncServiceClient::maximumReplyBytes << "bytes, not read:" << path;
        return errorFor(SyncError::Kind::tooLarge);
    case Stop::none:
        break;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply.error();
    // A reply cut short keeps the status it began with: only an error of the status itself lets
    // the answer be read.
    if (error != QNetworkReply::NoError && (status == 0 || !isStatusError(error))) {
        qCInfo(lcSyncClient) << "Request failed:" << path << error << reply.errorString();
        const bool notHTTP = error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError;
        return errorFor(notHTTP ? SyncError::Kind::badReply : SyncError::Kind::network);
    }
    if (status == 401 || status == 403)
        return errorFor(SyncError::Kind::rejected);
    if (status < 200 || status > 299) {
        qCInfo(lcSyncClient) << "Request answered with status" << status << ':' << path;
        return errorFor(SyncError::Kind::server,
                        VTRF("(HTTP %@)", "Sync: Error: The HTTP status of a failed answer.", QString::number(status)));
    }
    if (exchange.body.trimmed().isEmpty() && status == 204)
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(exchange.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return errorFor(SyncError::Kind::badReply);
    return document.object();
}

} // namespace

SyncServiceClient::SyncServiceClient(SyncSettings settings, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(network), m_ownsNetwork(!network)
{
}

SyncServiceClient::~SyncServiceClient()
{
    // A manager of the caller's own outlives the client: its replies must not go on unread.
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_running)) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void SyncServiceClient::post(const QString &path, const QJsonObject &body, const QString &bearerToken, Completion completion)
{
    const QUrl base = m_settings.serviceURL();
    if (base.isValid() && !m_network && m_ownsNetwork)
        m_network = new QNetworkAccessManager(this);
    if (!base.isValid() || !m_network) {
        SyncError error = errorFor(SyncError::Kind::unavailable);
        if (const QString reason = m_settings.unavailabilityReason(); !reason.isEmpty())
            error.message += u' ' + reason;
        answerLater(std::move(completion), std::move(error));
        return;
    }
    const QByteArray authorization = bearerToken.isEmpty() ? QByteArray() : "Bearer " + bearerToken.toUtf8();
    // A token comes from the service: it never adds header lines of its own.
    if (authorization.contains('\r') || authorization.contains('\n')) {
        qCWarning(lcSyncClient) << "A token that holds a line break is not sent:" << path;
        answerLater(std::move(completion), errorFor(SyncError::Kind::network));
        return;
    }
    QNetworkRequest request(base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // The answers are small: a compressed one gains nothing, and the network stack then unpacks
    // on its own thread, where a bounded read buffer can stall it. Asked for plainly, a body is
    // what is counted; one compressed anyway cannot be read as JSON.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ++m_requestsStarted;
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A POST starts on the next turn of the event loop, and a read buffer set before that never
    // reaches the thread that reads the socket: set it now and once more after the start.
    reply->setReadBufferSize(readBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
    m_running.removeAll(nullptr);
    m_running.append(reply);

    auto exchange = std::make_shared<Exchange>();
    const QPointer<QNetworkReply> guard(reply);
    const Platform::ScheduledWork timeout = Platform::Scheduler::shared().schedule(m_settings.requestTimeout(), [guard, exchange] {
        if (guard && guard->isRunning() && exchange->stop == Stop::none) {
            exchange->stop = Stop::timedOut;
            guard->abort();
        }
    });
    // A declared length past the limit is refused before any of the body is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, exchange] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        exchange->declaredLength = length.isValid() ? length.toLongLong() : -1;
        if (exchange->stop == Stop::none && exchange->declaredLength > maximumReplyBytes) {
            exchange->stop = Stop::tooLarge;
            // Once the reply has taken in its headers: an abort from inside them is finished twice.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, exchange] { readFrom(*reply, *exchange); });
    // Queued: the answer never runs inside the network stack's own signal (an abort() emits
    // finished at once), so a caller may drop the client from its completion.
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, exchange, timeout, completion, path] {
            timeout.cancel();
            readFrom(*reply, *exchange);
            m_running.removeAll(reply);
            reply->disconnect(this);
            reply->deleteLater();
            completion(answerOf(*reply, *exchange, path));
        },
        Qt::QueuedConnection);
}

SyncError makeSyncError(SyncError::Kind kind)
{
    return errorFor(kind);
}

} // namespace VantryDatabase
