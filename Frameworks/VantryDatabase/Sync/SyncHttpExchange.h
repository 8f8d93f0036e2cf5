#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace VantryDatabase {

// One HTTP/1.1 POST on a connection of its own (TLS for https, the application's proxy), answered
// once. The reply is read as it arrives, through a socket that holds only a small buffer ahead of
// us, so the other side waits while we read; a body that passes its limit ends the exchange at once
// and the connection is dropped, so no reply ever takes more memory than the limit.
class SyncHttpExchange : public QObject {
public:
    struct Outcome {
        enum class Result {
            completed, // a whole reply: status and body
            failed,    // the connection failed or ended before the reply was whole; detail says why
            tooLarge,  // the body passed the limit (declared or as it came)
            malformed, // not an HTTP/1.x reply
            aborted,   // abort() was called
        };
        Result result = Result::failed;
        int status = 0;
        QByteArray body;
        QString detail;
    };
    using Completion = std::function<void(const Outcome &)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // url: http or https with a host. The completion runs once, never from inside start() or
    // abort(); the exchange deletes itself after it.
    SyncHttpExchange(QUrl url, Headers headers, QByteArray body, qint64 maximumBodyBytes, Completion completion, QObject *parent = nullptr);
    ~SyncHttpExchange() override;

    void start();
    // Ends the exchange (aborted) unless it has ended already.
    void abort();

    // How far ahead of our reads the socket may buffer.
    static constexpr qint64 socketBufferBytes = 64 * 1024;
    // The status line and headers together; more is not a reply of a service of ours.
    static constexpr qint64 maximumHeaderBytes = 64 * 1024;

private:
    void readAvailable();
    void connectionEnded();
    // Consumes what m_pending holds; false once the exchange has ended.
    bool parse();
    bool parseHead();
    bool parseBody();
    bool takeBody(qsizetype bytes);
    void finish(Outcome::Result result, const QString &detail = {});

    enum class Stage { head, fixedBody, chunkSize, chunkData, chunkDataEnd, trailers, untilClose, done };
    QUrl m_url;
    Headers m_headers;
    QByteArray m_requestBody;
    qint64 m_maximum;
    Completion m_completion;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_pending;
    Stage m_stage = Stage::head;
    qint64 m_remaining = 0;
    Outcome m_outcome;
    bool m_finished = false;
};

} // namespace VantryDatabase
