#include "Platform/Foundation/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Platform;

namespace {
// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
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
    const QByteArray absolute("/somewhere/else/");
    const QByteArray relative("relative/dir");
    const QByteArray empty;
    for (const auto &d : dirs) {
        SCOPED_TRACE(d.variable);
        {
            ScopedEnvironment set(d.variable, &absolute);
            EXPECT_EQ(d.get(), QStringLiteral("/somewhere/else"));
        }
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
    ScopedEnvironment c("XDG_CONFIG_HOME", &config), d("XDG_DATA_HOME", &data), s("XDG_STATE_HOME", &state), k("XDG_CACHE_HOME", &cache);

    const QStringList folders{Paths::vantryConfigDir(), Paths::vantryDataDir(), Paths::vantryStateDir(), Paths::vantryCacheDir()};
    EXPECT_EQ(folders, (QStringList{QString::fromLocal8Bit(config + "/Vantry"), QString::fromLocal8Bit(data + "/Vantry"),
                                    QString::fromLocal8Bit(state + "/Vantry"), QString::fromLocal8Bit(cache + "/Vantry")}));
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    }
}
