#include "Frameworks/VantryDatabase/Sync/SyncHttpExchange.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <cstring>
#include <optional>
#include <utility>

namespace VantryDatabase {

namespace {

bool holdsLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

// The next line of buffer from offset, without its line end; nothing while it is not complete.
std::optional<QByteArray> nextLine(const QByteArray &buffer, qsizetype &offset)
{
    const qsizetype end = buffer.indexOf('\n', offset);
    if (end < 0)
        return std::nullopt;
    QByteArray line = buffer.mid(offset, end - offset);
    if (line.endsWith('\r'))
        line.chop(1);
    offset = end + 1;
    return line;
}

} // namespace

SyncHttpExchange::SyncHttpExchange(QUrl url, Headers headers, QByteArray body, qint64 maximumBodyBytes, Completion completion,
                                   QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_headers(std::move(headers)), m_requestBody(std::move(body)), m_maximum(maximumBodyBytes),
      m_completion(std::move(completion))
{
}

SyncHttpExchange::~SyncHttpExchange()
{
    if (m_socket)
        m_socket->abort();
}

void SyncHttpExchange::start()
{
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : std::as_const(m_headers)) {
        // A value from outside (a token the service sent) never adds lines of its own.
        if (name.isEmpty() || holdsLineBreak(name) || holdsLineBreak(value)) {
            finish(Outcome::Result::failed, QStringLiteral("invalid header"));
            return;
        }
        request += name + ": " + value + "\r\n";
    }
    request += "Content-Length: " + QByteArray::number(m_requestBody.size()) + "\r\nConnection: close\r\n\r\n" + m_requestBody;

    if (secure && !QSslSocket::supportsSsl()) {
        finish(Outcome::Result::failed, QStringLiteral("TLS is not available"));
        return;
    }
    QTcpSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    // The other side waits while this much is unread.
    socket->setReadBufferSize(socketBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &SyncHttpExchange::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &SyncHttpExchange::connectionEnded);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            connectionEnded();
            return;
        }
        finish(Outcome::Result::failed, m_socket ? m_socket->errorString() : QString());
    });
    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        connect(tls, &QSslSocket::encrypted, this, [tls, request] { tls->write(request); });
        tls->connectToHostEncrypted(m_url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, [socket, request] { socket->write(request); });
        socket->connectToHost(m_url.host(), port);
    }
}

void SyncHttpExchange::abort()
{
    finish(Outcome::Result::aborted);
}

void SyncHttpExchange::readAvailable()
{
    while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
        const bool bodyBytes = m_pending.isEmpty()
                               && (m_stage == Stage::fixedBody || m_stage == Stage::chunkData || m_stage == Stage::untilClose);
        if (bodyBytes) {
            // Straight into the body: nothing is copied on the way.
            qint64 wanted = m_socket->bytesAvailable();
            if (m_stage != Stage::untilClose)
                wanted = std::min(wanted, m_remaining);
            if (!takeBody(qsizetype(wanted)))
                return;
            continue;
        }
        m_pending += m_socket->read(socketBufferBytes);
        if (!parse())
            return;
    }
}

bool SyncHttpExchange::takeBody(qsizetype bytes)
{
    QByteArray &body = m_outcome.body;
    if (body.size() + bytes > m_maximum) {
        finish(Outcome::Result::tooLarge);
        return false;
    }
    const qsizetype start = body.size();
    body.resize(start + bytes);
    if (m_pending.isEmpty()) {
        const qint64 read = m_socket->read(body.data() + start, bytes);
        body.resize(start + std::max<qint64>(read, 0));
        bytes = qsizetype(std::max<qint64>(read, 0));
    } else {
        memcpy(body.data() + start, m_pending.constData(), size_t(bytes));
        m_pending.remove(0, bytes);
    }
    if (m_stage != Stage::untilClose)
        m_remaining -= bytes;
    if (m_stage == Stage::fixedBody && m_remaining == 0)
        finish(Outcome::Result::completed);
    else if (m_stage == Stage::chunkData && m_remaining == 0)
        m_stage = Stage::chunkDataEnd;
    return !m_finished;
}

bool SyncHttpExchange::parse()
{
    for (;;) {
        if (m_finished)
            return false;
        switch (m_stage) {
        case Stage::head:
            if (!parseHead())
                return !m_finished;
            break;
        case Stage::fixedBody:
        case Stage::chunkData:
        case Stage::untilClose: {
            if (m_pending.isEmpty())
                return true;
            qsizetype bytes = m_pending.size();
            if (m_stage != Stage::untilClose)
                bytes = qsizetype(std::min<qint64>(bytes, m_remaining));
            if (!takeBody(bytes))
                return false;
            break;
        }
        case Stage::chunkSize:
        case Stage::chunkDataEnd:
        case Stage::trailers:
            if (!parseBody())
                return !m_finished;
            break;
        case Stage::done:
            return false;
        }
    }
}

bool SyncHttpExchange::parseHead()
{
    qsizetype offset = 0;
    QList<QByteArray> lines;
    for (;;) {
        const auto line = nextLine(m_pending, offset);
        if (!line) {
            if (m_pending.size() > maximumHeaderBytes)
                finish(Outcome::Result::malformed, QStringLiteral("the reply's header is too long"));
            return false;
        }
        if (line->isEmpty())
            break;
        lines.append(*line);
    }
    m_pending.remove(0, offset);
    const QList<QByteArray> status = lines.value(0).split(' ');
    bool numeric = false;
    const int code = status.value(1).toInt(&numeric);
    if (!lines.value(0).startsWith("HTTP/1.") || !numeric || code < 100 || code > 999) {
        finish(Outcome::Result::malformed, QStringLiteral("not an HTTP reply"));
        return false;
    }
    // An interim answer ("100 Continue"): the real one follows.
    if (code < 200)
        return true;
    m_outcome.status = code;

    std::optional<qint64> length;
    bool chunked = false;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool valid = false;
            const qint64 declared = value.toLongLong(&valid);
            if (!valid || declared < 0 || (length && *length != declared)) {
                finish(Outcome::Result::malformed, QStringLiteral("invalid Content-Length"));
                return false;
            }
            length = declared;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().split(',').constLast().trimmed() == "chunked";
        }
    }
    if (code == 204 || code == 304) {
        finish(Outcome::Result::completed);
        return false;
    }
    if (!length) {
        // One buffer for the whole body, never moved as it grows: its pages are taken only as the
        // body fills them.
        m_outcome.body.reserve(qsizetype(m_maximum));
    }
    if (chunked) {
        m_stage = Stage::chunkSize;
    } else if (length) {
        if (*length > m_maximum) {
            finish(Outcome::Result::tooLarge);
            return false;
        }
        m_outcome.body.reserve(qsizetype(*length));
        m_remaining = *length;
        m_stage = Stage::fixedBody;
        if (m_remaining == 0) {
            finish(Outcome::Result::completed);
            return false;
        }
    } else {
        m_stage = Stage::untilClose;
    }
    return true;
}

bool SyncHttpExchange::parseBody()
{
    qsizetype offset = 0;
    const auto line = nextLine(m_pending, offset);
    if (!line) {
        if (m_pending.size() > maximumHeaderBytes)
            finish(Outcome::Result::malformed, QStringLiteral("a chunk line is too long"));
        return false;
    }
    m_pending.remove(0, offset);
    switch (m_stage) {
    case Stage::chunkDataEnd:
        if (!line->isEmpty()) {
            finish(Outcome::Result::malformed, QStringLiteral("a chunk does not end where it said"));
            return false;
        }
        m_stage = Stage::chunkSize;
        return true;
    case Stage::chunkSize: {
        bool valid = false;
        const QByteArray digits = line->split(';').constFirst().trimmed();
        const qint64 size = digits.size() <= 15 ? digits.toLongLong(&valid, 16) : -1;
        if (!valid || size < 0) {
            finish(Outcome::Result::malformed, QStringLiteral("invalid chunk size"));
            return false;
        }
        if (size == 0) {
            m_stage = Stage::trailers;
            return true;
        }
        if (m_outcome.body.size() + size > m_maximum) {
            finish(Outcome::Result::tooLarge);
            return false;
        }
        m_remaining = size;
        m_stage = Stage::chunkData;
        return true;
    }
    case Stage::trailers:
        if (line->isEmpty())
            finish(Outcome::Result::completed);
        return !m_finished;
    default:
        return false;
    }
}

void SyncHttpExchange::connectionEnded()
{
    if (m_finished)
        return;
    // What arrived before the end is the reply's too.
    readAvailable();
    if (m_finished)
        return;
    if (m_stage == Stage::untilClose)
        finish(Outcome::Result::completed);
    else
        finish(Outcome::Result::failed, QStringLiteral("the connection closed before the reply was complete"));
}

void SyncHttpExchange::finish(Outcome::Result result, const QString &detail)
{
    if (m_finished)
        return;
    m_finished = true;
    m_stage = Stage::done;
    m_outcome.result = result;
    m_outcome.detail = detail;
    if (result != Outcome::Result::completed)
        m_outcome.body.clear();
    m_pending.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        // Dropped at once: nothing more is read, and the other side stops sending.
        m_socket->abort();
        m_socket->deleteLater();
    }
    // Never from inside start() or a caller's abort(): the caller's stack unwinds first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_completion)
                std::exchange(m_completion, nullptr)(m_outcome);
            deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace VantryDatabase
