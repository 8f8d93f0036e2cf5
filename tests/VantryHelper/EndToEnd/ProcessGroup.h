#pragma once

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace VantryTest {

// A program in a process group of its own, so that stopping it also stops what it started (a
// compositor's helpers, a bus's activated services).
inline void startInGroup(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
}

inline void stopGroup(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(process.processId());
    ::kill(-group, SIGTERM);
    if (!process.waitForFinished(10000))
        ::kill(-group, SIGKILL);
    process.waitForFinished(5000);
}

// An empty bus of its own at address (a compositor's session bus, a private system bus), in a
// group of its own; answers once it accepts connections, which it says by printing its address.
inline bool startPrivateBus(QProcess &process, const QString &address)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    startInGroup(process, QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=") + address});
    if (!process.waitForStarted(10000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 200))));
    }
    return true;
}

} // namespace VantryTest
