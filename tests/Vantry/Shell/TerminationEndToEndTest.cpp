// The real Vantry ended as a logout ends it: SIGTERM while its window reads a long day, with the
// tracker recording the window meanwhile. Every run ends with status 0 and without a report of
// the sanitizers.
#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>
#include <sys/types.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

QDateTime startOfToday()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC();
}

// What a sanitizer writes when it finds something; any of it fails the run.
QStringList sanitizerReports(const QString &standardError)
{
    QStringList found;
    for (const QString &line : standardError.split(u'\n'))
        if (line.contains(QLatin1String("AddressSanitizer")) || line.contains(QLatin1String("LeakSanitizer"))
            || line.contains(QLatin1String("runtime error:")) || line.contains(QLatin1String("ThreadSanitizer")))
            found << line;
    return found;
}

// Gives the input focus to a window of the process, as a window manager would on a click.
bool focusWindowOf(qint64 pid)
{
    return VantryTest::waitFor(
        [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid),
                                                     QStringLiteral("--name"), QStringLiteral("^(Activities|Stats|Reports|Teams)$")});
            if (!search.waitForFinished(5000))
                return false;
            const QByteArray window = search.readAllStandardOutput().split('\n').value(0).trimmed();
            if (window.isEmpty())
                return false;
            QProcess focus;
            focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
            return focus.waitForFinished(5000) && focus.exitCode() == 0;
        },
        60000);
}

// The CPU time so far of each worker of the window's data processing queue (threads are named
// after their queue).
std::map<QString, qint64> dataProcessingTimes(qint64 pid)
{
    std::map<QString, qint64> times;
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || !line.mid(open + 1, close - open - 1).startsWith("Data processing"))
            continue;
        // After the name: state, then fields 4 to 13; user and system time are the 14th and 15th.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 12)
            times[task] = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return times;
}

// Whether the window's data processing queue is at work: one of its workers uses the CPU now.
bool dataProcessingRuns(qint64 pid)
{
    const auto before = dataProcessingTimes(pid);
    QThread::msleep(100);
    for (const auto &[task, time] : dataProcessingTimes(pid))
        if (const auto was = before.find(task); was != before.end() && time > was->second)
            return true;
    return false;
}

class TerminationEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
        VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
        // A month of records, and today a busy day: every look at today reads 80,000 of them.
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            m.disableUndo();
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                QStringLiteral("Editor"));
            const auto busy = m.applicationID(QStringLiteral("org.example.Busy"), QStringLiteral("/usr/bin/busy"), QStringLiteral("Busy"));
            for (int day = 1; day <= 30; ++day) {
                const QDateTime start = startOfToday().addDays(-day).addSecs(8 * 3600);
                for (int i = 0; i < 300; ++i) {
                    VantryDatabase::AppActivity a;
                    a.applicationID = editor;
                    a.windowTitle = QStringLiteral("Chapter %1").arg(i % 40);
                    a.startDate = start.addSecs(i * 60);
                    a.endDate = a.startDate.addSecs(50);
                    m.insertAppActivity(a);
                }
            }
            for (int i = 0; i < 80000; ++i) {
                VantryDatabase::AppActivity a;
                a.applicationID = busy;
                a.windowTitle = QStringLiteral("Busy %1").arg(i % 500);
                a.startDate = startOfToday().addSecs(i);
                a.endDate = a.startDate.addMSecs(900);
                m.insertAppActivity(a);
            }
        }));
        VantryLegacy::MainAppPreferences::sharedInstance().set(
            DateRangePicker::PickedDateRange::relative(0, DateRangePicker::CalendarUnit::Day).encode(),
            QStringLiteral("MainWindowControllerDateRange"));
    }

    // Activities the tracker recorded since then.
    static size_t recordedSince(const QDateTime &since)
    {
        VantryDatabase::Database::Options options = databaseOptions();
        options.observeExternalChanges = false;
        VantryDatabase::Database db(options);
        size_t count = 0;
        for (const auto &a : VantryDatabase::AppActivityWithStrings::fetch(db, VantryDatabase::DateRange(since, since.addSecs(3600))))
            if (a.bundleIdentifier != QLatin1String("org.example.Busy"))
                ++count;
        return count;
    }
};

TEST_F(TerminationEndToEndTest, SigtermWhileTheWindowReadsALongDayEndsWithStatusZeroEveryTime)
{
    // Each run ends at another point of the window's work.
    const int delaysMs[] = {0, 20, 60, 150, 300};
    for (const int delayMs : delaysMs) {
        SCOPED_TRACE(delayMs);
        VantryEndToEnd::Launch launch;
        launch.captureStandardError = true;
        launch.waitForToolbar = false;
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        ASSERT_TRUE(startVantry(launch).isValid()) << "Vantry did not start";
        ASSERT_TRUE(focusWindowOf(vantry.programPid())) << "the window could not be brought to the front";
        // The tracker records the window, so the window reads today again after each sample.
        EXPECT_TRUE(VantryTest::waitFor([&] { return recordedSince(started) > 0; }, 60000)) << "the tracker recorded nothing";

        const qint64 pid = vantry.programPid();
        EXPECT_TRUE(VantryTest::waitFor([&] { return dataProcessingRuns(pid); }, 60000)) << "the window never read for long";
        QThread::msleep(delayMs);

        ASSERT_EQ(::kill(pid_t(vantry.programPid()), SIGTERM), 0);
        ASSERT_TRUE(vantry.process.waitForFinished(30000)) << "Vantry did not end";
        EXPECT_EQ(vantry.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vantry.process.exitCode(), 0);
        const QString errors = vantry.standardError();
        const QStringList reports = sanitizerReports(errors);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        // The windows and the database were taken down, not left behind to work still running.
        EXPECT_FALSE(errors.contains(QLatin1String("still running at the end"))) << errors.toStdString();
        stopVantry();
    }
}

} // namespace
