/*
 * Tests where the base folders are looked for, how the Vantry folders are created and which
 * permissions they get. The environment decides the locations, so the tests point the XDG
 * variables into a temporary directory through ScopedEnvironment, which restores the old values at
 * the end of its scope. Permissions are read back with modeOf(), both for folders that are newly
 * made and for files and folders that were too open beforehand.
 */
#include "Platform/Foundation/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

using namespace Platform;

namespace {
// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // A null value removes the variable, while a pointer to an empty array sets it to an empty
    // string. The old state is read in the initializers, before the body changes it. The name is
    // kept as a pointer and must outlive the object.
    ScopedEnvironment(const char *name, const QByteArray *value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was set but empty goes back to empty, and one that was absent is removed
        // again.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(Paths, BaseDirectoriesHonourTheEnvironmentAndFallBackToTheDefaults)
{
    const QString home = QDir::homePath();
    const struct {
        const char *variable;
        std::function<QString()> get;
        QString fallback;
    } dirs[] = {
        {"XDG_CONFIG_HOME", Paths::configHome, home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", Paths::dataHome, home + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", Paths::stateHome, home + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", Paths::cacheHome, home + QStringLiteral("/.cache")},
    };
    // The trailing slash is dropped from the result.
    const QByteArray absolute("/somewhere/else/");
    const QByteArray relative("relative/dir");
    const QByteArray empty;
    for (const auto &d : dirs) {
        SCOPED_TRACE(d.variable);
        {
            ScopedEnvironment set(d.variable, &absolute);
            EXPECT_EQ(d.get(), QStringLiteral("/somewhere/else"));
        }
        // A relative path, an empty value and a missing variable must all give the default. The
        // cast gives the list a single element type, which a bare nullptr would prevent.
        for (const QByteArray *value : {&relative, &empty, static_cast<const QByteArray *>(nullptr)}) {
            ScopedEnvironment set(d.variable, value);
            EXPECT_EQ(d.get(), d.fallback);
        }
    }
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", &absolute);
    EXPECT_EQ(Paths::runtimeDir(), QStringLiteral("/somewhere/else"));
}

TEST(Paths, OurFoldersAreCreatedOnDemandForTheOwnerOnly)
{
    QTemporaryDir root;
    const QByteArray base = root.path().toLocal8Bit();
    const QByteArray config = base + "/config", data = base + "/data", state = base + "/state", cache = base + "/cache";
    // All four are redirected before the first folder is asked for, since asking creates it and
    // would otherwise do so in the user's real home.
    ScopedEnvironment c("XDG_CONFIG_HOME", &config), d("XDG_DATA_HOME", &data), s("XDG_STATE_HOME", &state), k("XDG_CACHE_HOME", &cache);

    // These calls create the folders as a side effect; the loop below relies on that.
    const QStringList folders{Paths::vantryConfigDir(), Paths::vantryDataDir(), Paths::vantryStateDir(), Paths::vantryCacheDir()};
    EXPECT_EQ(folders, (QStringList{QString::fromLocal8Bit(config + "/Vantry"), QString::fromLocal8Bit(data + "/Vantry"),
                                    QString::fromLocal8Bit(state + "/Vantry"), QString::fromLocal8Bit(cache + "/Vantry")}));
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    }
}

namespace {
mode_t modeOf(const QString &path)
{
    struct stat info { };
    // lstat reports on a link itself and not on its target. The mask drops the file type and keeps
    // the permission bits with setuid, setgid and sticky. A failed call gives 0, which differs
    // from the modes expected here, so a missing path fails the check.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
} // namespace

TEST(Paths, FoldersAreMadeForTheOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir root;
    // A mask can only take bits away. 0277 turns a requested 0700 into 0500, a folder its owner
    // cannot create anything in, so the mode has to be set explicitly for a/b to succeed. With
    // mask 0, a folder asked for with 0777 would be open to everyone.
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        // The mask is printed in decimal, giving made-18, made-0 and made-191, so each round
        // starts from a missing top folder.
        const QString top = root.filePath(QStringLiteral("made-%1").arg(mask));
        ASSERT_TRUE(Paths::ensureDirectory(top + QStringLiteral("/a/b")));
        ::umask(previous);
        for (const QString &folder : QStringList{top, top + QStringLiteral("/a"), top + QStringLiteral("/a/b")})
            EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
    // A folder that is there already is not ours to change.
    const QString shared = root.filePath(QStringLiteral("shared"));
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    ASSERT_TRUE(Paths::ensureDirectory(shared));
    EXPECT_EQ(modeOf(shared), 0755u);
}

TEST(Paths, AWideRecordIsNarrowedToItsOwnerAndLinksAreNotFollowed)
{
    QTemporaryDir root;
    const QByteArray data = QFile::encodeName(root.filePath(QStringLiteral("data")));
    const QByteArray config = QFile::encodeName(root.filePath(QStringLiteral("config")));
    ScopedEnvironment d("XDG_DATA_HOME", &data), c("XDG_CONFIG_HOME", &config);
    const QString ours = root.filePath(QStringLiteral("data/Vantry"));
    const QString outside = root.filePath(QStringLiteral("outside.txt"));
    // Creates data/Vantry as well. The config folder is deliberately left out for the last check
    // of this test.
    QDir().mkpath(ours + QStringLiteral("/Backups"));
    const struct {
        QString path;
        mode_t mode;
    } wide[] = {
        {ours, 0755},
        {ours + QStringLiteral("/Backups"), 0775},
        {ours + QStringLiteral("/Vantry.sqlite"), 0644},
        {ours + QStringLiteral("/Vantry.sqlite-wal"), 0666},
        {ours + QStringLiteral("/Backups/Vantry 2026-01-01 000000.vantrysbackup"), 0640},
        {outside, 0644},
    };
    // The mode is set in a separate step because the umask would narrow the one given at creation.
    for (const auto &entry : wide) {
        if (!QFileInfo(entry.path).isDir()) {
            QFile file(entry.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ::chmod(QFile::encodeName(entry.path).constData(), entry.mode);
    }
    // Following this link while narrowing our folder would take the outside file from 0644 to
    // 0600.
    ASSERT_TRUE(QFile::link(outside, ours + QStringLiteral("/link")));

    Paths::keepOwnFoldersPrivate();

    for (const auto &entry : wide) {
        SCOPED_TRACE(entry.path.toStdString());
        // Folders end at 0700. Files keep their owner bits and lose the rest: 0644, 0666 and 0640
        // all become 0600. The outside file has to keep its 0644.
        const mode_t expected = entry.path == outside ? entry.mode : (QFileInfo(entry.path).isDir() ? 0700u : entry.mode & 0700);
        EXPECT_EQ(modeOf(entry.path), expected);
    }
    // No folder of ours that was missing is made by looking.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("config/Vantry"))));
}
