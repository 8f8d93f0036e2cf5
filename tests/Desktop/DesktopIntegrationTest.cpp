/*
 * Runs the script that installs the desktop integration for a user and checks what it leaves in
 * the data folder: desktop entries, icons, metainfo and the MIME type of backups. The suite's
 * set-up plants an outdated entry, runs the script once and keeps its exit code and output; each
 * test first asserts that this run succeeded and then examines the installed files. Validation is
 * left to the system's own tools, started as child processes. VANTRY_SOURCE_DIR must name the
 * source tree, and XDG_DATA_HOME the folder that the script and the tests share.
 */
#include "Frameworks/VantryDatabase/Backups/BackupFile.h"
#include "Frameworks/VantryLegacy/AutostartEntry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

using VantryDatabase::BackupFile;
using VantryLegacy::AutostartEntry;

// The outcome of one child process. An exit code of -1 stands for a program that did not start,
// did not finish in time or crashed, so a default value fails every check for 0.
struct ScriptRun {
    int exitCode = -1;
    QString output;
};

ScriptRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Errors and warnings are merged into the normal output, so one string holds all there is to
    // show when a check fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to two minutes. The wait also fails when the program cannot be started, so a
    // validator that is not installed is reported as -1.
    if (!process.waitForFinished(120000))
        return {};
    // After a crash the exit code means nothing, hence the look at the exit status first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromLocal8Bit(process.readAll())};
}

QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath(relative);
}

QString dataHome()
{
    // Child processes inherit this variable, so the script installs into the same folder that the
    // tests read.
    return qEnvironmentVariable("XDG_DATA_HOME");
}

// The identifier a program gives itself at start, read from its main.cpp: the notifications'
// desktop-entry hint is that identifier.
QString programIdentifier(const QString &mainFile)
{
    QFile file(sourcePath(mainFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Matches a call with two string literals and captures the second:
    // configureProgram(QStringLiteral("A"), QStringLiteral("b.c")) gives "b.c". White space and
    // line breaks between the arguments are allowed. Without a match the result is empty, which
    // the caller must check.
    static const QRegularExpression configure(
        QStringLiteral(R"re(configureProgram\(\s*QStringLiteral\("[^"]*"\)\s*,\s*QStringLiteral\("([^"]+)"\)\s*\))re"));
    return configure.match(QString::fromUtf8(file.readAll())).captured(1);
}

QStringList installedDesktopFiles()
{
    QStringList files;
    QDirIterator it(dataHome() + QStringLiteral("/applications"), {QStringLiteral("*.desktop")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order, and the list is compared as a whole.
    files.sort();
    return files;
}

QString desktopValue(const QString &file, const QString &key)
{
    // A desktop file has the shape of an INI file, with its keys in the group "Desktop Entry". A
    // missing key gives an empty string.
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("Desktop Entry/") + key).toString();
}

// One installation for the whole program: the script is run once against a build folder of its
// own whose program paths contain a space, as the folders of users often do.
class DesktopIntegrationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        build = new QString(VantryTest::temporaryRoot() + QStringLiteral("/a build"));
        QDir().mkpath(*build + QStringLiteral("/bin"));
        // The two programs are one-line shell scripts with the owner's execute bit set; the tests
        // compare their paths and never start them.
        for (const QString &program : {QStringLiteral("Vantry"), QStringLiteral("VantryHelper")}) {
            QFile executable(*build + QStringLiteral("/bin/") + program);
            executable.open(QIODevice::WriteOnly);
            executable.write("#!/bin/sh\n");
            executable.setPermissions(executable.permissions() | QFileDevice::ExeOwner);
        }
        // What an earlier version installed, to be replaced.
        QDir().mkpath(dataHome() + QStringLiteral("/applications"));
        QFile old(dataHome() + QStringLiteral("/applications/Vantry.desktop"));
        old.open(QIODevice::WriteOnly);
        // This entry is missing from the exact list that the first test expects, so its removal is
        // checked there.
        old.write("[Desktop Entry]\nType=Application\nName=Vantry\nExec=/old/Vantry %U\n"
                  "MimeType=x-scheme-handler/vantry2;application/x-vantrysbackup;\n");
        // Closed before the script starts, so that the script finds the whole text on disk and not
        // in a buffer.
        old.close();
        *firstRun = run(sourcePath(QStringLiteral("scripts/install-user-integration")), {*build});
    }

    static void TearDownTestSuite()
    {
        delete build;
        build = nullptr;
        delete firstRun;
        firstRun = nullptr;
    }

    static inline QString *build = nullptr;
    // Exists with exit code -1 before the script has run, so a set-up that never got that far
    // fails the first assertion of each test.
    static inline ScriptRun *firstRun = new ScriptRun;
};

TEST_F(DesktopIntegrationTest, TheScriptInstallsTheEntriesOfBothProgramsAndRetiresTheOldName)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    const QString applications = dataHome() + QStringLiteral("/applications/");
    // Compares the whole list, so a leftover or an extra entry fails as well. In sorted order
    // Vantry2 comes before VantryHelper, because '2' sorts before 'H'.
    EXPECT_EQ(installedDesktopFiles(), QStringList({applications + QStringLiteral("info.norvaxel.Vantry2.desktop"),
                                                    applications + QStringLiteral("info.norvaxel.VantryHelper.desktop")}));
    // The path contains a space and is expected back whole and without quotes.
    EXPECT_EQ(desktopValue(applications + QStringLiteral("info.norvaxel.Vantry2.desktop"), QStringLiteral("TryExec")),
              *build + QStringLiteral("/bin/Vantry"));
    EXPECT_EQ(desktopValue(applications + QStringLiteral("info.norvaxel.VantryHelper.desktop"), QStringLiteral("NoDisplay")),
              QStringLiteral("true"));
}

TEST_F(DesktopIntegrationTest, EveryDesktopFileValidates)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    QStringList files = installedDesktopFiles();
    // The helper's autostart entry is written by the program itself.
    const QString autostart = VantryTest::temporaryRoot() + QStringLiteral("/autostart/VantryHelper.desktop");
    // Written outside the data folder, so it does not mix with the entries the script installed.
    ASSERT_TRUE(AutostartEntry::forProgram(*build + QStringLiteral("/bin/VantryHelper")).write(autostart));
    files << autostart;
    // Two installed entries and the autostart entry; without this check the loop would pass on an
    // empty list.
    ASSERT_GE(files.size(), 3);
    for (const QString &file : files) {
        const ScriptRun validation = run(QStringLiteral("desktop-file-validate"), {file});
        EXPECT_EQ(validation.exitCode, 0) << file.toStdString() << ": " << validation.output.toStdString();
        // The validator can print warnings and still exit with 0, so its output has to be empty
        // too.
        EXPECT_TRUE(validation.output.trimmed().isEmpty()) << file.toStdString() << ": " << validation.output.toStdString();
    }
}

TEST_F(DesktopIntegrationTest, NotificationsNameAnInstalledDesktopFile)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    for (const QString &main : {QStringLiteral("Vantry/main.cpp"), QStringLiteral("VantryHelper/main.cpp")}) {
        const QString identifier = programIdentifier(main);
        // An empty identifier would turn the check below into a search for a file named just
        // ".desktop".
        ASSERT_FALSE(identifier.isEmpty()) << main.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dataHome() + QStringLiteral("/applications/") + identifier + QStringLiteral(".desktop")))
            << identifier.toStdString();
    }
}

TEST_F(DesktopIntegrationTest, TheIconAndTheMetainfoAreInstalledAndValid)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    for (const QString &file : installedDesktopFiles()) {
        const QString icon = desktopValue(file, QStringLiteral("Icon"));
        const QString svg = dataHome() + QStringLiteral("/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg");
        // The renderer is invalid for a missing file as well as for a broken one, so this covers
        // both the installation and the content.
        EXPECT_TRUE(QSvgRenderer(svg).isValid()) << file.toStdString() << ": " << svg.toStdString();
    }
    const QString metainfo = dataHome() + QStringLiteral("/metainfo/info.norvaxel.Vantry2.metainfo.xml");
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    // Without --no-net the validator would try to reach the web addresses in the file, and the
    // result would depend on the network.
    const ScriptRun validation = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
}

TEST_F(DesktopIntegrationTest, BackupsAreRecognisedByTheirHeaderAndNothingElseIs)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    const QString folder = VantryTest::temporaryRoot() + QStringLiteral("/mime");
    QDir().mkpath(folder);
    const QString database = folder + QStringLiteral("/database.sqlite");
    QFile source(database);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QByteArray("SQLite format 3").append(QByteArray(4096, '\x01')));
    // The content has to be on disk before the backup is made, because the writer is given only
    // the path.
    source.close();
    // A real backup under a name without its extension: only the header can tell.
    const QString unnamed = folder + QStringLiteral("/sent by mail");
    BackupFile::write(database, 1, unnamed);
    // A plain Zstandard frame must not pass for a backup.
    const QString zstd = folder + QStringLiteral("/plain");
    QFile plain(zstd);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray::fromHex("28b52ffd2000010000"));
    plain.close();

    const QMimeDatabase mimes;
    const QMimeType byHeader = mimes.mimeTypeForFile(unnamed, QMimeDatabase::MatchContent);
    EXPECT_EQ(byHeader.name(), QStringLiteral("application/x-vantrysbackup"));
    // If the type inherited from application/zstd, every backup would also count as a plain
    // Zstandard file.
    EXPECT_FALSE(byHeader.inherits(QStringLiteral("application/zstd")));
    // Matching by extension looks at the name alone, so this file need not exist.
    EXPECT_EQ(mimes.mimeTypeForFile(folder + QStringLiteral("/x.vantrysbackup"), QMimeDatabase::MatchExtension).name(),
              QStringLiteral("application/x-vantrysbackup"));
    EXPECT_NE(mimes.mimeTypeForFile(zstd, QMimeDatabase::MatchContent).name(), QStringLiteral("application/x-vantrysbackup"));
}

TEST_F(DesktopIntegrationTest, RunningAgainChangesNothing)
{
    ASSERT_EQ(firstRun->exitCode, 0) << firstRun->output.toStdString();
    QHash<QString, QDateTime> before;
    // Notes the modification time of every file below the data folder, including the icons,
    // metainfo and MIME files in subfolders.
    QDirIterator it(dataHome(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        before.insert(file, QFileInfo(file).lastModified());
    }
    const ScriptRun again = run(sourcePath(QStringLiteral("scripts/install-user-integration")), {*build});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    // An equal time means the second run did not rewrite the file. A file that has vanished gives
    // an invalid time and fails too.
    for (auto i = before.cbegin(); i != before.cend(); ++i)
        EXPECT_EQ(QFileInfo(i.key()).lastModified(), i.value()) << i.key().toStdString();
}

} // namespace
