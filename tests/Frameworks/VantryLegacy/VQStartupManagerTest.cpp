#include "Frameworks/VantryLegacy/AutostartEntry.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

using namespace VantryLegacy;

namespace {

void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray entryText(const QByteArray &execLine, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=Vantry Tracker\n" + execLine + "\n" + extra;
}

class VQStartupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = VantryTest::temporaryRoot() + QStringLiteral("/startup-")
               + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(root).removeRecursively();
        systemDir = root + QStringLiteral("/system-xdg");
        qputenv("XDG_CONFIG_DIRS", systemDir.toLocal8Bit());
        helper = root + QStringLiteral("/This Build/bin/VantryHelper");
        writeFile(helper, "#!/bin/sh\n", true);
        VQHelper::setHelperExecutablePathForTesting(helper);
        QFile::remove(VQStartupManager::userAutostartPath());
    }
    void TearDown() override
    {
        VQHelper::setHelperExecutablePathForTesting({});
        QFile::remove(VQStartupManager::userAutostartPath());
        qunsetenv("XDG_CONFIG_DIRS");
    }

    QString systemEntryPath() const { return systemDir + QStringLiteral("/autostart/VantryHelper.desktop"); }
    std::optional<AutostartEntry> userEntry() const { return AutostartEntry::read(VQStartupManager::userAutostartPath()); }

    QString root;
    QString systemDir;
    QString helper;
};

} // namespace

TEST_F(VQStartupManagerTest, SwitchingOnWritesAnEntryForThisBuildAndOffRemovesIt)
{
    const QString path = VQStartupManager::userAutostartPath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/")));
    EXPECT_FALSE(VQStartupManager::shouldStartAtLogin());

    ASSERT_TRUE(VQStartupManager::setShouldStartAtLogin(true));
    EXPECT_TRUE(VQStartupManager::shouldStartAtLogin());
    EXPECT_TRUE(VQStartupManager::shouldStartHelperAtLogin());
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains(QByteArray("\nExec=\"" + helper.toUtf8() + "\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("\nX-GNOME-Autostart-enabled=true\n"));
    ASSERT_TRUE(userEntry());
    EXPECT_EQ(userEntry()->program(), helper);

    ASSERT_TRUE(VQStartupManager::setShouldStartHelperAtLogin(false));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(VQStartupManager::shouldStartAtLogin());
    EXPECT_TRUE(VQStartupManager::setShouldStartAtLogin(false)) << "switching off twice is fine";
}

TEST_F(VQStartupManagerTest, QuotesTheExecutablePathAsDesktopEntriesRequire)
{
    struct Case {
        QString folder;
        QByteArray execLine; // as it must appear in the file
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/plain"), "Exec=\"ROOT/plain/VantryHelper\""},
        {QStringLiteral("/with space"), "Exec=\"ROOT/with space/VantryHelper\""},
        {QStringLiteral("/q\"uote"), "Exec=\"ROOT/q\\\\\"uote/VantryHelper\""},
        {QStringLiteral("/d$ollar`tick"), "Exec=\"ROOT/d\\\\$ollar\\\\`tick/VantryHelper\""},
        {QStringLiteral("/back\\slash"), "Exec=\"ROOT/back\\\\\\\\slash/VantryHelper\""},
        {QStringLiteral("/100%"), "Exec=\"ROOT/100%%/VantryHelper\""},
        {QStringLiteral("/Zürich ☕"), "Exec=\"ROOT/Z\xc3\xbcrich \xe2\x98\x95/VantryHelper\""},
    };
    for (const Case &c : cases) {
        const QString program = root + c.folder + QStringLiteral("/VantryHelper");
        VQHelper::setHelperExecutablePathForTesting(program);
        ASSERT_TRUE(VQStartupManager::setShouldStartAtLogin(true)) << c.folder.toStdString();
        const QByteArray expected = QByteArray(c.execLine).replace("ROOT", root.toUtf8());
        EXPECT_TRUE(readFile(VQStartupManager::userAutostartPath()).contains(QByteArray("\n" + expected + "\n")))
            << readFile(VQStartupManager::userAutostartPath()).toStdString();
        ASSERT_TRUE(userEntry());
        EXPECT_EQ(userEntry()->program(), program) << "reads back to the same path";
    }

    // A path that no launcher can take back is refused, and nothing is written.
    QFile::remove(VQStartupManager::userAutostartPath());
    VQHelper::setHelperExecutablePathForTesting(root + QStringLiteral("/new\nline/VantryHelper"));
    EXPECT_FALSE(VQStartupManager::setShouldStartAtLogin(true));
    EXPECT_FALSE(QFileInfo::exists(VQStartupManager::userAutostartPath()));
}

TEST_F(VQStartupManagerTest, ReadsTheProgramOfAnExecLine)
{
    struct Case {
        const char *exec;
        std::optional<QString> program;
    };
    const std::vector<Case> cases = {
        {"/usr/bin/vantry-helper --quiet %U", QStringLiteral("/usr/bin/vantry-helper")},
        {"  \"/opt/My App/helper\" --x", QStringLiteral("/opt/My App/helper")},
        {"\"/a\\\"b\\$c\\`d\\\\e\"", QStringLiteral("/a\"b$c`d\\e")},
        {"\"/100%%/x\"", QStringLiteral("/100%/x")},
        {"\"/unclosed", std::nullopt},
        {"", std::nullopt},
        {"\"\"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutostartEntry::programOfExec(QString::fromUtf8(c.exec)), c.program) << c.exec;
}

TEST_F(VQStartupManagerTest, SwitchedOffEntriesDoNotStartTheHelper)
{
    const QString path = VQStartupManager::userAutostartPath();
    const QByteArray exec = "Exec=\"" + helper.toUtf8() + "\"";
    struct Case {
        QByteArray text;
        bool starts;
    };
    const std::vector<Case> cases = {
        {entryText(exec), true},
        {entryText(exec, "Hidden=true\n"), false},
        {entryText(exec, "Hidden=false\n"), true},
        {entryText(exec, "X-GNOME-Autostart-enabled=false\n"), false},
        {entryText(exec, "X-GNOME-Autostart-enabled=true\n"), true},
        {entryText("Exec="), false},
        {"[Other Group]\n" + exec + "\n", false},
        {"not a desktop entry", false},
        {entryText(exec, "[Desktop Action x]\nHidden=true\n"), true}, // other groups do not count
    };
    for (const Case &c : cases) {
        writeFile(path, c.text);
        EXPECT_EQ(VQStartupManager::shouldStartAtLogin(), c.starts) << c.text.toStdString();
    }
}

TEST_F(VQStartupManagerTest, ASystemEntryCountsUntilTheUserMasksIt)
{
    writeFile(systemEntryPath(), entryText("Exec=/usr/bin/VantryHelper"));
    EXPECT_TRUE(VQStartupManager::shouldStartAtLogin());

    ASSERT_TRUE(VQStartupManager::setShouldStartAtLogin(false));
    ASSERT_TRUE(QFileInfo::exists(VQStartupManager::userAutostartPath())) << "a user entry masks the system one";
    ASSERT_TRUE(userEntry());
    EXPECT_TRUE(userEntry()->isDisabled());
    EXPECT_FALSE(VQStartupManager::shouldStartAtLogin());

    ASSERT_TRUE(VQStartupManager::setShouldStartAtLogin(true));
    EXPECT_TRUE(VQStartupManager::shouldStartAtLogin());
    EXPECT_EQ(userEntry()->program(), helper);
    EXPECT_FALSE(VQStartupManager::migrateInvalidHelperLoginItems());

    // Removing the user's entry brings the system's back.
    QFile::remove(VQStartupManager::userAutostartPath());
    writeFile(systemEntryPath(), entryText("Exec=/usr/bin/VantryHelper", "Hidden=true\n"));
    EXPECT_FALSE(VQStartupManager::shouldStartAtLogin());
    ASSERT_TRUE(VQStartupManager::setShouldStartAtLogin(false));
    EXPECT_FALSE(QFileInfo::exists(VQStartupManager::userAutostartPath())) << "nothing to mask";
}

TEST_F(VQStartupManagerTest, MigratesEntriesThatRunAnotherHelper)
{
    const QString path = VQStartupManager::userAutostartPath();
    const QString otherBuild = root + QStringLiteral("/Other Build/VantryHelper");
    writeFile(otherBuild, "#!/bin/sh\n", true);
    struct Case {
        const char *what;
        std::optional<QByteArray> text; // nothing: no entry at all
        bool migrated;
    };
    const std::vector<Case> cases = {
        {"no entry", std::nullopt, false},
        {"this build", entryText("Exec=\"" + helper.toUtf8() + "\""), false},
        {"another build", entryText("Exec=\"" + otherBuild.toUtf8() + "\""), true},
        {"a helper that is gone", entryText("Exec=/gone/VantryHelper --flag"), true},
        {"an Exec that cannot be read", entryText("Exec=\"/unclosed"), true},
        {"no Desktop Entry group", QByteArray("garbage"), true},
        {"switched off, another build", entryText("Exec=\"" + otherBuild.toUtf8() + "\"", "Hidden=true\n"), false},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        if (c.text)
            writeFile(path, *c.text);
        const QByteArray before = readFile(path);
        EXPECT_EQ(VQStartupManager::migrateInvalidHelperLoginItems(), c.migrated) << c.what;
        if (c.migrated) {
            ASSERT_TRUE(userEntry()) << c.what;
            EXPECT_EQ(userEntry()->program(), helper) << c.what;
            EXPECT_TRUE(VQStartupManager::shouldStartAtLogin()) << c.what;
            EXPECT_FALSE(VQStartupManager::migrateInvalidHelperLoginItems()) << c.what << ": a second run changes nothing";
        } else {
            EXPECT_EQ(readFile(path), before) << c.what << ": left alone";
        }
    }
    EXPECT_FALSE(QFileInfo::exists(systemEntryPath()));
}

TEST_F(VQStartupManagerTest, DoesNotMigrateToAHelperThatIsMissing)
{
    writeFile(VQStartupManager::userAutostartPath(), entryText("Exec=/gone/VantryHelper"));
    VQHelper::setHelperExecutablePathForTesting(root + QStringLiteral("/missing/VantryHelper"));
    EXPECT_FALSE(VQStartupManager::migrateInvalidHelperLoginItems());
    EXPECT_EQ(userEntry()->program(), QStringLiteral("/gone/VantryHelper"));
}
