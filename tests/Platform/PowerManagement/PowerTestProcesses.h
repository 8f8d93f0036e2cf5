#pragma once

// The processes the power-management tests start: a private sound server and PowerTestPeer.
// Every child gets the parent-death signal, so nothing outlives a test that crashes.

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace PowerTest {

inline void dieWithParent(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

inline void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), SIGCONT);
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

inline QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(QStringLiteral("tests/Platform/PowerManagement/fixtures/") + name);
}

// Waits for the child's first line; answers it, or an empty text when the child ended first.
inline QString firstLine(QProcess &process, int timeoutMs = 10000)
{
    VantryTest::waitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, timeoutMs);
    return QString::fromUtf8(process.readLine()).trimmed();
}

struct Peer {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Peer() { stop(*process); }
    qint64 pid() const { return process->processId(); }
};

inline std::unique_ptr<Peer> startPeer(const QStringList &arguments,
                                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    auto peer = std::make_unique<Peer>();
    peer->process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/PowerTestPeer"));
    peer->process->setArguments(arguments);
    peer->process->setProcessEnvironment(environment);
    peer->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dieWithParent(*peer->process);
    peer->process->start();
    return peer;
}

// A PulseAudio server of this test alone, in its own runtime folder and home, with a null sink
// ("nullsink") and a null source ("nullmic") and no hardware.
class PrivateSoundServer {
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(); }

    static bool acceptsConnections(const QString &socketPath)
    {
        const QByteArray path = QFile::encodeName(socketPath);
        sockaddr_un address{};
        if (path.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }

    explicit PrivateSoundServer(const QString &name)
    {
        const QString base = VantryTest::temporaryRoot() + QLatin1Char('/') + name;
        m_runtime = base + QStringLiteral("/runtime");
        m_home = base + QStringLiteral("/home");
        QDir().mkpath(m_runtime);
        QDir().mkpath(m_home);
        QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_runtime + QStringLiteral("/native");

        m_server.setProgram(QStringLiteral("pulseaudio"));
        m_server.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                               QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                               // The devices first, so they exist once the socket does.
                               QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=nullsink"), QStringLiteral("-L"),
                               QStringLiteral("module-null-source source_name=nullmic"), QStringLiteral("-L"),
                               QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        m_server.setProcessEnvironment(clientEnvironment());
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dieWithParent(m_server);
        m_server.start();
        // The socket file appears when the server binds it, a moment before it listens: ready is
        // when a connection is taken.
        m_ready = VantryTest::waitFor([&] { return acceptsConnections(m_socket) || m_server.state() == QProcess::NotRunning; }, 10000)
                  && m_server.state() == QProcess::Running;
    }

    ~PrivateSoundServer() { stop(m_server); }

    bool isReady() const { return m_ready; }
    QString address() const { return QStringLiteral("unix:") + m_socket; }
    QString socketPath() const { return m_socket; }
    qint64 pid() const { return m_server.processId(); }
    void freeze() { ::kill(pid_t(pid()), SIGSTOP); }
    void thaw() { ::kill(pid_t(pid()), SIGCONT); }
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    // What a client of this server needs: its own home (libpulse writes a cookie there) and the
    // server's address.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("PULSE_SERVER"), address());
        return environment;
    }

private:
    QString m_runtime;
    QString m_home;
    QString m_socket;
    QProcess m_server;
    bool m_ready = false;
};

} // namespace PowerTest
