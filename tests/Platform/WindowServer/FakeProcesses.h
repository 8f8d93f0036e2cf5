#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A /proc and a set of XDG data folders of a test's own, for identity resolution.
class FakeProcesses {
public:
    static constexpr qint64 kBootTime = 1'767'600'000; // 2026-01-05 08:00:00 UTC

    struct Process {
        Process(qint32 pid, QString executable, QStringList commandLine, QStringList environment = {}, QString cgroup = {},
                QString flatpakName = {}, quint64 startTicks = 1000)
            : pid(pid), executable(std::move(executable)), commandLine(std::move(commandLine)), environment(std::move(environment)),
              cgroup(std::move(cgroup)), flatpakName(std::move(flatpakName)), startTicks(startTicks)
        {
        }
        qint32 pid;
        QString executable;
        QStringList commandLine;
        QStringList environment; // "NAME=value"
        QString cgroup;          // the unified-hierarchy path, "/user.slice/..."
        QString flatpakName;     // [Application] name of .flatpak-info
        quint64 startTicks;
    };

    FakeProcesses()
    {
        QDir().mkpath(procRoot());
        write(procRoot() + "/stat", "cpu  1 2 3\nbtime " + QByteArray::number(kBootTime) + "\nprocesses 9\n");
        for (const QString &dir : dataDirs())
            QDir().mkpath(dir + "/applications");
    }

    QString procRoot() const { return m_root.path() + "/proc"; }
    // Two data folders: the user's, then the system's.
    QStringList dataDirs() const { return {m_root.path() + "/home-data", m_root.path() + "/system-data"}; }
    QString userApplications() const { return dataDirs().at(0) + "/applications"; }
    QString systemApplications() const { return dataDirs().at(1) + "/applications"; }

    void add(const Process &process)
    {
        const QString dir = procRoot() + "/" + QString::number(process.pid);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString name = QFileInfo(process.executable).fileName().left(15);
        write(dir + "/stat", QByteArray::number(process.pid) + " (" + name.toUtf8() + ") S 1 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 "
                                 + QByteArray::number(process.startTicks) + " 1000 100 18446744073709551615\n");
        if (!process.executable.isEmpty())
            QFile::link(process.executable, dir + "/exe");
        write(dir + "/cmdline", process.commandLine.join(QChar(0)).toUtf8() + QByteArray(1, '\0'));
        write(dir + "/environ", process.environment.join(QChar(0)).toUtf8() + QByteArray(1, '\0'));
        write(dir + "/cgroup",
              "0::" + (process.cgroup.isEmpty() ? QByteArray("/user.slice/session-2.scope") : process.cgroup.toUtf8()) + "\n");
        if (!process.flatpakName.isEmpty()) {
            QDir().mkpath(dir + "/root");
            write(dir + "/root/.flatpak-info",
                  "[Application]\nname=" + process.flatpakName.toUtf8() + "\nruntime=runtime/org.x/x86_64/1\n");
        }
    }

    void remove(qint32 pid) { QDir(procRoot() + "/" + QString::number(pid)).removeRecursively(); }

    // A .desktop file in folder; the file name is the id, subfolders given as "a/b.desktop".
    QString addDesktopFile(const QString &folder, const QString &relativePath, const QByteArray &entry)
    {
        const QString path = folder + "/" + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        write(path, "[Desktop Entry]\nType=Application\n" + entry);
        return path;
    }

    static void write(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
    }

private:
    QTemporaryDir m_root;
};
