// The helper as the user runs it on KDE Plasma and on sway: a native Wayland client of the real
// compositor, started headless by the test with two GTK windows that the compositor switches. The
// rows it writes are read back from the database.
#include "tests/Platform/Accessibility/AtSpiTestBus.h"
#include "tests/Platform/WindowServer/WaylandTestDesktop.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Platform/Accessibility/AtSpiStatus.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/WindowServer/KWinWindowServer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QProcess>

using namespace VantryTest;
using namespace std::chrono_literals;
using Entry = VantryDatabase::AppActivityWithStrings;

namespace {

const QString notesTitle = QStringLiteral("Shopping list");
const QString shellTitle = QStringLiteral("Build log");
const QString renamedTitle = QStringLiteral("Build log — 3 warnings");

class WaylandRecordingEndToEndTest : public ::testing::TestWithParam<WaylandTestDesktop::Compositor> {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<WaylandTestDesktop>(GetParam());
        if (const QString reason = desktop->start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (accessible()) {
            // The accessibility bus serves this desktop's programs, which expose their trees.
            qputenv("WAYLAND_DISPLAY", desktop->waylandDisplay().toLocal8Bit());
            const QString reason = AtSpiTestBus::start();
            qunsetenv("WAYLAND_DISPLAY");
            if (!reason.isEmpty())
                GTEST_SKIP() << reason.toStdString();
            ASSERT_TRUE(Platform::AtSpiStatus::setEnabled(true, 5000ms));
            const QString document = QDir::home().filePath(QStringLiteral("shopping.txt"));
            QFile file(document);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("milk\n");
            documentTitle = document + QStringLiteral(" - Tern Notes");
            documentAddress = QUrl::fromLocalFile(document).toString();
            notes = desktop->openWindow(QStringLiteral("org.example.TernNotes"), documentTitle, QStringLiteral("Tern Notes"), true);
            ASSERT_TRUE(notes);
            return;
        }
        notes = desktop->openWindow(QStringLiteral("org.example.TernNotes"), notesTitle, QStringLiteral("Tern Notes"));
        ASSERT_TRUE(notes);
        shell = desktop->openWindow(QStringLiteral("org.example.HeronShell"), shellTitle, QStringLiteral("Heron Shell"));
        ASSERT_TRUE(shell);
    }

    void TearDown() override
    {
        if (helper.state() != QProcess::NotRunning) {
            helper.terminate();
            if (!helper.waitForFinished(15000))
                helper.kill();
            helper.waitForFinished(5000);
        }
        desktop.reset();
        if (accessible())
            AtSpiTestBus::stop();
    }

    // The tests whose windows show their accessibility trees.
    static bool accessible()
    {
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).contains(QLatin1String("Accessibility"));
    }

    void startHelper()
    {
        // Each test reads only what its own helper recorded.
        const QString database = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        for (const QString &file : QStringList{database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
            QFile::remove(file);
        started = QDateTime::currentDateTimeUtc();
        QProcessEnvironment environment = desktop->sessionEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // The tracker runs on the compositor as it does in the user's session.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(programPath(QStringLiteral("VantryHelper")), {});
        ASSERT_TRUE(helper.waitForStarted(10000));
    }

    std::vector<Entry> recorded() const
    {
        const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        if (!QFile::exists(path))
            return {};
        try {
            VantryDatabase::Database::Options options;
            options.path = path;
            options.observeExternalChanges = false;
            VantryDatabase::Database db(options);
            return Entry::fetch(db, VantryDatabase::DateRange(started.addSecs(-60), QDateTime::currentDateTimeUtc().addSecs(60)));
        } catch (...) {
            return {};
        }
    }

    std::optional<Entry> latestWithTitle(const QString &title) const
    {
        std::optional<Entry> found;
        for (const Entry &entry : recorded()) {
            if (entry.activity.startDate >= started && entry.activity.windowTitle == title
                && (!found || entry.activity.startDate >= found->activity.startDate))
                found = entry;
        }
        return found;
    }

    // Waits for a row of the window and checks what it says of the window's application and process.
    void expectRecorded(const TestWindow &window, const QString &title, const QString &applicationName)
    {
        ASSERT_TRUE(waitFor([&] { return latestWithTitle(title).has_value(); }, 60000)) << "no row titled " << title.toStdString();
        const Entry entry = *latestWithTitle(title);
        EXPECT_EQ(entry.bundleIdentifier, window.appId());
        EXPECT_EQ(entry.applicationTitle, applicationName);
        EXPECT_EQ(entry.executable, window.executable()) << "the row's process is the window's";
    }

    std::unique_ptr<WaylandTestDesktop> desktop;
    TestWindow *notes = nullptr;
    TestWindow *shell = nullptr;
    QProcess helper;
    QDateTime started;
    QString documentTitle;
    QString documentAddress;
};

TEST_P(WaylandRecordingEndToEndTest, RecordsEachWindowWithItsTitleApplicationAndProcessAndATitleChange)
{
    ASSERT_TRUE(desktop->focus(notesTitle));
    startHelper();
    expectRecorded(*notes, notesTitle, QStringLiteral("Tern Notes"));

    ASSERT_TRUE(desktop->focus(shellTitle));
    expectRecorded(*shell, shellTitle, QStringLiteral("Heron Shell"));

    shell->setTitle(renamedTitle);
    expectRecorded(*shell, renamedTitle, QStringLiteral("Heron Shell"));

    // Back to the first window: a new row after the others.
    const QDateTime before = latestWithTitle(renamedTitle)->activity.startDate;
    ASSERT_TRUE(desktop->focus(notesTitle));
    EXPECT_TRUE(waitFor([&] { return latestWithTitle(notesTitle)->activity.startDate > before; }, 60000));

    // Every row is one of the two windows: the moment between two windows records nothing else.
    for (const Entry &entry : recorded()) {
        EXPECT_TRUE(entry.bundleIdentifier == notes->appId() || entry.bundleIdentifier == shell->appId())
            << "a row of " << entry.bundleIdentifier.value_or(QStringLiteral("(none)")).toStdString() << " titled "
            << entry.activity.windowTitle.value_or(QStringLiteral("(none)")).toStdString();
    }

    if (GetParam() == WaylandTestDesktop::Compositor::KWin) {
        // The tracker's script lives as long as the tracker.
        EXPECT_TRUE(desktop->kwinScriptLoaded(Platform::KWinWindowServer::scriptName));
        helper.terminate();
        ASSERT_TRUE(helper.waitForFinished(30000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_FALSE(desktop->kwinScriptLoaded(Platform::KWinWindowServer::scriptName))
            << "the script stays in KWin after the tracker quit";
    }
}

TEST_P(WaylandRecordingEndToEndTest, IdlenessEndsTheRecordingAndInputResumesIt)
{
    Platform::UserDefaults helperDefaults(QStringLiteral("info.norvaxel.VantryHelper"));
    ASSERT_TRUE(helperDefaults.setValue(QStringLiteral("InfoLogger_idleTimeThreshold"), 4.0));
    ASSERT_TRUE(desktop->focus(notesTitle));
    ASSERT_TRUE(desktop->userActs());
    startHelper();
    expectRecorded(*notes, notesTitle, QStringLiteral("Tern Notes"));

    // Nobody touches anything: the row stops growing where the idle time began.
    ASSERT_TRUE(waitFor(
        [&] {
            const QDateTime end = latestWithTitle(notesTitle)->activity.endDate;
            waitFor([] { return false; }, 2500);
            return latestWithTitle(notesTitle)->activity.endDate == end;
        },
        60000))
        << "the recording did not stop";
    const Entry stopped = *latestWithTitle(notesTitle);
    EXPECT_LT(stopped.activity.endDate, QDateTime::currentDateTimeUtc().addSecs(-2));

    // The user comes back: recording goes on, in a row of its own after the idle time.
    ASSERT_TRUE(desktop->userActs());
    ASSERT_TRUE(desktop->focus(notesTitle));
    QDateTime lastInput = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(waitFor(
        [&] {
            // Still at the keyboard, so that the threshold does not pass again meanwhile.
            if (lastInput.msecsTo(QDateTime::currentDateTimeUtc()) > 2000) {
                desktop->userActs();
                lastInput = QDateTime::currentDateTimeUtc();
            }
            const auto latest = latestWithTitle(notesTitle);
            return latest && latest->activity.startDate > stopped.activity.endDate;
        },
        60000))
        << "recording did not resume";
    // And asks, in a window of its own on the compositor, what the time away was spent on.
    EXPECT_TRUE(waitFor(
        [&] {
            const auto shown = desktop->windows();
            return std::any_of(shown.cbegin(), shown.cend(), [&](const auto &window) { return window.pid == helper.processId(); });
        },
        60000))
        << "no question about the idle time";
}

TEST_P(WaylandRecordingEndToEndTest, TheAccessibilityLayerReadsTheFrontWindowsDocument)
{
    // The front window's process leads the tracker to its accessibility tree, where the title
    // names the file being edited.
    ASSERT_TRUE(desktop->focus(documentTitle));
    startHelper();
    ASSERT_TRUE(waitFor(
        [&] {
            const auto entry = latestWithTitle(documentTitle);
            return entry && entry->activity.documentPath == documentAddress;
        },
        60000))
        << "no row with the document " << documentAddress.toStdString();
    EXPECT_EQ(latestWithTitle(documentTitle)->bundleIdentifier, notes->appId());
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandRecordingEndToEndTest, VantryTest::everyCompositor(), VantryTest::compositorName);

} // namespace
