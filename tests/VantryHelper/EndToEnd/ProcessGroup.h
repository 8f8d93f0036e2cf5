#pragma once

#include <QProcess>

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

} // namespace VantryTest
