#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace VantryTest {

// Another program holding a database's write lock, the way the user's own sqlite3 in a terminal
// would: a child sqlite3 process inside BEGIN IMMEDIATE until released.
class OutsideWriteLock {
public:
    explicit OutsideWriteLock(const QString &path)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("sqlite3"), {path});
    }
    ~OutsideWriteLock() { release(); }
    OutsideWriteLock(const OutsideWriteLock &) = delete;
    OutsideWriteLock &operator=(const OutsideWriteLock &) = delete;

    // Answers once the lock is held (it waits for a writer that holds it now).
    bool take()
    {
        if (!m_process.waitForStarted(10000))
            return false;
        m_process.write(".timeout 10000\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
        QByteArray said;
        while (!said.contains("held") && m_process.waitForReadyRead(15000))
            said += m_process.readAll();
        return said.contains("held");
    }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("COMMIT;\n.quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

private:
    QProcess m_process;
};

} // namespace VantryTest
