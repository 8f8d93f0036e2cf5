// The record is the user's alone: the programs as a user starts them, under the common umask 022,
// leave no folder or file in their data, config and state folders that the group or others can
// read, whether the folders are new or an older version left them open to everyone.
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {

const QString kHelperName = QStringLiteral("info.norvaxel.VantryHelper");

bool helperRuns()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kHelperName).value();
}

// One world of XDG folders, and the two programs started in it.
class World {
public:
    World()
    {
        for (const char *name : {"config", "data", "state", "cache", "home"})
            QDir().mkpath(m_root.filePath(QString::fromLatin1(name)));
    }
    ~World() { stop(); }

    QString base(const char *name) const { return m_root.filePath(QString::fromLatin1(name)); }
    QString ours(const char *name) const { return base(name) + QStringLiteral("/Vantry"); }

    // Starts Vantry (which starts the helper) and waits until both have written their files.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), base("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), base("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), base("data"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), base("state"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), base("cache"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_vantry.setProcessEnvironment(environment);
        m_vantry.setProcessChannelMode(QProcess::ForwardedChannels);
        const mode_t previous = ::umask(022);
        m_vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
        const bool started = m_vantry.waitForStarted(10'000);
        ::umask(previous);
        if (!started)
            return false;
        const QString database = ours("data") + QStringLiteral("/Vantry.sqlite");
        return VantryTest::waitFor(
            [&] {
                return helperRuns() && QFile::exists(database + QStringLiteral("-wal"))
                       && QFile::exists(ours("config") + QStringLiteral("/info.norvaxel.Vantry2.json"))
                       && QFile::exists(ours("config") + QStringLiteral("/info.norvaxel.VantryHelper.json"));
            },
            60'000);
    }

    void stop()
    {
        if (m_vantry.state() != QProcess::NotRunning) {
            m_vantry.terminate();
            if (!m_vantry.waitForFinished(20'000))
                m_vantry.kill();
        }
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid(kHelperName);
        if (pid.isValid() && pid.value() > 0) {
            ::kill(pid_t(pid.value()), SIGTERM);
            VantryTest::waitFor([] { return !helperRuns(); }, 20'000);
        }
    }

    // Every entry of our folders that the group or others may read, write or enter, with its mode.
    QStringList openToOthers() const
    {
        QStringList found;
        for (const char *name : {"config", "data", "state", "cache"}) {
            const QString root = ours(name);
            if (!QFileInfo::exists(root))
                continue;
            QStringList entries{root};
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : entries) {
                // A preferences lock lives only for the moment of a write and holds the writer's
                // process id; it is made under the umask and narrowed at once, inside a folder
                // that others cannot enter. A walk may catch it in between.
                if (entry.endsWith(QStringLiteral(".json.lock")))
                    continue;
                struct stat info { };
                if (::lstat(QFile::encodeName(entry).constData(), &info) == 0 && !S_ISLNK(info.st_mode) && (info.st_mode & 077))
                    found << QString::number(info.st_mode & 0777, 8) + u' ' + entry.mid(m_root.path().size() + 1);
            }
        }
        return found;
    }

    // Our folders and files with the modes of an older version under umask 022.
    void openEverything()
    {
        for (const char *name : {"config", "data", "state"})
            QDir().mkpath(ours(name));
        {
            VantryDatabase::Database::Options options;
            options.path = ours("data") + QStringLiteral("/Vantry.sqlite");
            options.observeExternalChanges = false;
            VantryDatabase::Database database(options);
        }
        QDir().mkpath(ours("data") + QStringLiteral("/Backups"));
        for (const QString &file : QStringList{ours("data") + QStringLiteral("/Backups/Vantry 2026-01-01 000000.vantrysbackup"),
                                               ours("data") + QStringLiteral("/sync-account.json"),
                                               ours("config") + QStringLiteral("/info.norvaxel.Vantry2.json"),
                                               ours("state") + QStringLiteral("/usage-events.jsonl")}) {
            QFile f(file);
            if (!f.exists() && f.open(QIODevice::WriteOnly))
                f.write(file.endsWith(QStringLiteral(".json")) ? "{}" : "");
        }
        for (const char *name : {"config", "data", "state"}) {
            QDirIterator it(ours(name), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList entries{ours(name)};
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : entries)
                ::chmod(QFile::encodeName(entry).constData(), QFileInfo(entry).isDir() ? 0755 : 0644);
        }
    }

private:
    QTemporaryDir m_root;
    QProcess m_vantry;
};

} // namespace

TEST(PrivateRecord, AFirstStartLeavesNothingThatOthersCanRead)
{
    ASSERT_FALSE(helperRuns());
    World world;
    ASSERT_TRUE(world.start());
    // While both run, with the database's journal files open.
    EXPECT_TRUE(world.openToOthers().isEmpty()) << world.openToOthers().join(u'\n').toStdString();
    world.stop();
    EXPECT_TRUE(world.openToOthers().isEmpty()) << world.openToOthers().join(u'\n').toStdString();
}

TEST(PrivateRecord, AStartNarrowsWhatAnOlderVersionLeftOpen)
{
    ASSERT_FALSE(helperRuns());
    World world;
    world.openEverything();
    ASSERT_GE(world.openToOthers().size(), 8);
    ASSERT_TRUE(world.start());
    EXPECT_TRUE(world.openToOthers().isEmpty()) << world.openToOthers().join(u'\n').toStdString();
    world.stop();
}
