#pragma once

// A small HTTP service on 127.0.0.1 that answers recorded replies, for tests of the sync client
// and of what is built on it. It never reaches beyond the loopback address.
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace VantryTest {

// One recorded reply: the status line's code and the body; a null body with code 0 means the
// service accepts the request and never answers.
struct RecordedReply {
    int status = 200;
    QByteArray body;
};

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray authorization;
    QByteArray head; // the request line and headers as they came
    QJsonObject body;
};

class RecordedService : public QObject {
public:
    RecordedService()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
            }
        });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/service").arg(m_server.serverPort()); }
    void answer(const QByteArray &path, RecordedReply reply)
    {
        m_raw.remove(path);
        m_replies.insert(path, reply);
    }
    // Bytes written as they stand, the connection closed after them.
    void answerRaw(const QByteArray &path, const QByteArray &raw) { m_raw.insert(path, raw); }

    int connections = 0;
    QList<ReceivedRequest> requests;

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        qsizetype length = 0;
        ReceivedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            if (name == "authorization")
                request.authorization = value;
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.head = buffer.left(headerEnd);
        request.body = QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object();
        buffer.clear();
        requests.append(request);
        if (m_raw.contains(request.path)) {
            socket->write(m_raw.value(request.path));
            socket->disconnectFromHost();
            return;
        }
        const RecordedReply reply = m_replies.value(request.path, RecordedReply{404, "{}"});
        if (reply.status == 0)
            return; // the time-out case: the connection stays open and silent
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status)
                          + " Recorded\r\nContent-Type: application/json\r\n"
                            "Content-Length: "
                          + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(text);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, RecordedReply> m_replies;
    QHash<QByteArray, QByteArray> m_raw;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace VantryTest
