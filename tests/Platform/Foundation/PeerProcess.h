#pragma once

// Starts FoundationTestPeer, the second process of the cross-process tests. It inherits this
// test's environment, so it sees the same XDG folders and session bus.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace FoundationTest {

inline QString peerPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/FoundationTestPeer");
}

inline std::unique_ptr<QProcess> startPeer(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(peerPath());
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

struct PeerResult {
    int exitCode = -1;
    QString output;
};

inline PeerResult runPeer(const QStringList &arguments, int timeoutMs = 20000)
{
    auto process = startPeer(arguments);
    PeerResult result;
    if (!process->waitForFinished(timeoutMs) || process->exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process->exitCode();
    result.output = QString::fromUtf8(process->readAllStandardOutput());
    return result;
}

} // namespace FoundationTest
