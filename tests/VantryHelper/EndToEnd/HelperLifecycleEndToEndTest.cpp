// The real tracker on the test's own display, buses and XDG folders, recording a real X11 window:
// it records while its launch-at-login question waits for an answer, and SIGTERM (a logout) in
// the middle of its writes ends it with status 0, the database whole and every committed sample
// kept, also while another program holds the database's write lock.
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "support/OutsideWriteLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <map>
#include <memory>
#include <sys/types.h>

using namespace Platform;

namespace {

const QString frontTitle = QStringLiteral("Orderly Notes");
const QString launchAtLoginQuestion = QStringLiteral("Would you like to have the Vantry tracker app launch automatically at login?");

QStringList sanitizerReports(const QString &standardError)
{
    QStringList found;
    for (const QString &line : standardError.split(u'\n'))
        if (line.contains(QLatin1String("AddressSanitizer")) || line.contains(QLatin1String("LeakSanitizer"))
            || line.contains(QLatin1String("runtime error:")))
            found << line;
    return found;
}

// The tracker as the desktop starts it at login.
class RunningHelper {
public:
    ~RunningHelper() { stop(); }
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
        return process.waitForStarted(10000);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(20000))
            process.kill();
        process.waitForFinished(5000);
    }
    QString standardError()
    {
        m_errors += process.readAllStandardError();
        return QString::fromUtf8(m_errors);
    }

    QProcess process;

private:
    QByteArray m_errors;
};

// The window the user works in: a real X11 client, given the input focus as a window manager
// gives it on a click.
class FrontWindow {
public:
    bool start()
    {
        m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), frontTitle, QStringLiteral("Plan for Tuesday")});
        return m_process.waitForStarted(10000) && focus();
    }
    bool focus()
    {
        return VantryTest::waitFor([] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^") + frontTitle + u'$'});
            if (!search.waitForFinished(5000))
                return false;
            const QByteArray window = search.readAllStandardOutput().split('\n').value(0).trimmed();
            if (window.isEmpty())
                return false;
            QProcess focus;
            focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::fromLatin1(window)});
            return focus.waitForFinished(5000) && focus.exitCode() == 0;
        });
    }
    ~FrontWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

class HelperLifecycleEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        Accessibility::setBackend(&backend);
        // A returning user; the Accessibility offer is not the question these tests are about.
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
        VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
        ASSERT_TRUE(front.start()) << "the X11 window did not start";
    }
    void TearDown() override
    {
        helper.stop();
        Accessibility::setBackend(nullptr);
    }

    // The recorded activities of the window in front, by id, with their ends.
    static std::map<qint64, QDateTime> recordedFront()
    {
        std::map<qint64, QDateTime> found;
        const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        if (!QFile::exists(path))
            return found;
        try {
            VantryDatabase::Database::Options options;
            options.path = path;
            options.observeExternalChanges = false;
            VantryDatabase::Database db(options);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (const auto &a :
                 VantryDatabase::AppActivityWithStrings::fetch(db, VantryDatabase::DateRange(now.addSecs(-3600), now.addSecs(60))))
                if (a.activity.windowTitle == frontTitle)
                    found[a.activity.id.rawValue] = a.activity.endDate;
        } catch (...) {
        }
        return found;
    }
    static QDateTime latestEnd(const std::map<qint64, QDateTime> &rows)
    {
        QDateTime latest;
        for (const auto &[id, end] : rows)
            if (!latest.isValid() || end > latest)
                latest = end;
        return latest;
    }
    static QString integrity()
    {
        VantryDatabase::Database::Options options;
        options.path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        options.observeExternalChanges = false;
        return VantryDatabase::Database(options).integrityCheck();
    }

    static inline QString skipReason;
    AtSpiAccessibility backend;
    FrontWindow front;
    RunningHelper helper;
};

TEST_F(HelperLifecycleEndToEndTest, WithItsLaunchAtLoginQuestionOpenTheTrackerRecordsTheWindowInFront)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(false, QStringLiteral("dontAskToLaunchAtLogin"));
    ASSERT_TRUE(helper.start());
    const AXElement application = Accessibility::createApplication(qint32(helper.process.processId()));
    const auto question = [&] { return AtSpiTest::findAll(application, AtSpiTest::titled(launchAtLoginQuestion)).size() == 1; };
    ASSERT_TRUE(VantryTest::waitFor(question, 60000)) << "the question did not show";
    // The question took the focus when it opened; the user goes back to work without answering.
    ASSERT_TRUE(front.focus());
    const QDateTime backAtWork = QDateTime::currentDateTimeUtc();

    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            const QDateTime end = latestEnd(recordedFront());
            return end.isValid() && end >= backAtWork.addSecs(4);
        },
        60000))
        << "the window in front was not recorded while the question was open";
    EXPECT_TRUE(question()) << "still unanswered";
    EXPECT_TRUE(sanitizerReports(helper.standardError()).isEmpty());
}

// SIGTERM at several moments: while samples are simply being written, and while another
// program's write lock holds them back, released within the end's bound or only after it.
TEST_F(HelperLifecycleEndToEndTest, SigtermInTheMiddleOfItsWritesEndsWithStatusZeroAndKeepsEveryCommittedSample)
{
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    const struct {
        const char *name;
        int lockedBeforeMs;  // the outside lock is taken this long before SIGTERM; -1: no lock
        int releasedAfterMs; // and released this long after it
        bool heldSamplesKept;
    } runs[] = {
        {"writing", -1, 0, true},
        {"writing, a moment later", -1, 0, true},
        {"under a lock released within the bound", 2500, 700, true},
        {"under a lock released at once", 1500, 0, true},
        {"under a lock held past the bound", 1500, 4000, false},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(helper.start());
        ASSERT_TRUE(front.focus());
        const QDateTime started = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(VantryTest::waitFor(
            [&] {
                const QDateTime end = latestEnd(recordedFront());
                return end.isValid() && end >= started.addSecs(2);
            },
            60000))
            << "nothing was recorded";

        std::unique_ptr<VantryTest::OutsideWriteLock> lock;
        QDateTime locked;
        if (run.lockedBeforeMs >= 0) {
            lock = std::make_unique<VantryTest::OutsideWriteLock>(VantryDatabase::DatabaseLocation::defaultDatabasePath());
            ASSERT_TRUE(lock->take());
            locked = QDateTime::currentDateTimeUtc();
            QThread::msleep(run.lockedBeforeMs);
        } else {
            QThread::msleep(700);
        }
        const std::map<qint64, QDateTime> committed = recordedFront();
        ASSERT_FALSE(committed.empty());
        ASSERT_EQ(::kill(pid_t(helper.process.processId()), SIGTERM), 0);
        if (lock) {
            QThread::msleep(run.releasedAfterMs);
            lock->release();
        }
        ASSERT_TRUE(helper.process.waitForFinished(20000)) << "the tracker did not end";
        EXPECT_EQ(helper.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.process.exitCode(), 0);
        const QStringList reports = sanitizerReports(helper.standardError());
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        lock.reset();

        EXPECT_EQ(integrity(), QStringLiteral("ok"));
        const std::map<qint64, QDateTime> after = recordedFront();
        for (const auto &[id, end] : committed) {
            const auto kept = after.find(id);
            ASSERT_NE(kept, after.end()) << "a committed activity is gone";
            EXPECT_GE(kept->second, end) << "a committed activity lost time";
        }
        // Samples taken under the lock carry their own times, so they show as time after it was taken.
        if (locked.isValid() && run.heldSamplesKept) {
            EXPECT_GT(latestEnd(after), locked) << "the samples the lock held back were not written at the end";
        } else if (locked.isValid()) {
            EXPECT_LE(latestEnd(after), locked) << "written under a lock that was never given back";
        }
        helper.stop();
    }
}

} // namespace
