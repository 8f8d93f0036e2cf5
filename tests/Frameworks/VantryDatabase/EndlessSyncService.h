#pragma once

// A sync service that answers far more than any answer: a process of its own on 127.0.0.1 (so
// that what it holds is not counted in the client), with the client's resident memory read as
// it streams. It never reaches beyond the loopback address.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace VantryTest {

// The resident memory of process pid (0: this one), read without taking heap memory: a sampler
// runs every millisecond, and what it allocated would count against the bound (the sanitizer
// keeps freed memory for a while).
inline qint64 residentBytes(qint64 pid = 0)
{
    char path[64];
    if (pid > 0)
        std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(pid));
    else
        std::snprintf(path, sizeof path, "/proc/self/statm");
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long long size = 0, resident = 0;
    if (length <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        return 0;
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

// Answers one request with a 200 MB body, framed as asked, and says how much of it went out
// before the client hung up.
class EndlessService {
public:
    static constexpr qint64 bodySize = 200LL * 1024 * 1024;
    enum class Framing { declaredLength, untilClose, compressed };

    explicit EndlessService(Framing framing)
    {
        const char *mode = framing == Framing::declaredLength ? "length" : framing == Framing::untilClose ? "close" : "gzip";
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QString::fromLatin1(script), QString::number(bodySize), QString::fromLatin1(mode)});
        EXPECT_TRUE(m_process.waitForStarted(10000));
        EXPECT_TRUE(m_process.waitForReadyRead(10000));
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~EndlessService()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/service").arg(m_port); }
    // The bytes of the body sent (before compression); -1 until the exchange ended.
    qint64 sent()
    {
        if (m_sent < 0 && m_process.canReadLine())
            m_sent = m_process.readLine().trimmed().toLongLong();
        return m_sent;
    }

private:
    static constexpr const char *script = R"(
import socket, sys, zlib
size, mode = int(sys.argv[1]), sys.argv[2]
server = socket.socket()
server.bind(('127.0.0.1', 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
connection, _ = server.accept()
request = b''
while b'\r\n\r\n' not in request:
    request += connection.recv(65536)
head = b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n'
if mode == 'length':
    head += b'Content-Length: %d\r\n' % size
if mode == 'gzip':
    head += b'Content-Encoding: gzip\r\n'
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
connection.sendall(head + b'Connection: close\r\n\r\n')
chunk, sent = b'"' + b' ' * 65535, 0
try:
    while sent < size:
        connection.sendall(packer.compress(chunk) + packer.flush(zlib.Z_SYNC_FLUSH) if mode == 'gzip' else chunk)
        sent += len(chunk)
except OSError:
    pass
print(sent, flush=True)
)";
    QProcess m_process;
    int m_port = 0;
    qint64 m_sent = -1;
};

} // namespace VantryTest
