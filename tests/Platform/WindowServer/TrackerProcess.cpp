/*
 * Runs the tracker as a child process and reads back what it wrote by opening its database from
 * the test. Each query opens the database anew and looks at rows from around the time that start()
 * noted, so waiting for a row means asking again. The tracker's output is gathered on the side for
 * failure messages.
 */
#include "TrackerProcess.h"

#include "WaylandTestWindow.h"

#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"

#include <gtest/gtest.h>

#include <QFile>

namespace VantryTest {

std::vector<VantryDatabase::AppActivityWithStrings> recordedActivities(const QDateTime &since)
{
    const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    if (!QFile::exists(path))
        return {};
    // The tracker may be half-way through making the database.
    try {
        VantryDatabase::Database::Options options;
        options.path = path;
        options.observeExternalChanges = false;
        VantryDatabase::Database db(options);
        // A minute is added at both ends: with since at 12:00:00 and a call at 12:00:30, the range
        // is 11:59:00 to 12:01:30.
        return VantryDatabase::AppActivityWithStrings::fetch(
            db, VantryDatabase::DateRange(since.addSecs(-60), QDateTime::currentDateTimeUtc().addSecs(60)));
    } catch (...) {
        // An error reads as no rows yet, so a caller that polls simply asks again.
        return {};
    }
}

std::optional<VantryDatabase::AppActivityWithStrings> lastActivityTitled(const QDateTime &since, const QString &title)
{
    std::optional<VantryDatabase::AppActivityWithStrings> last;
    for (auto &entry : recordedActivities(since)) {
        // Of rows with equal start dates the later one in the list wins. A row without a title
        // matches no title.
        if (entry.activity.windowTitle == title && (!last || entry.activity.startDate >= last->activity.startDate))
            last = std::move(entry);
    }
    return last;
}

QString describeActivities(const QDateTime &since)
{
    QString text;
    for (const auto &row : recordedActivities(since))
        text += QStringLiteral("%1 | %2 | %3\n")
                    .arg(row.activity.windowTitle.value_or(QStringLiteral("(none)")), row.bundleIdentifier.value_or(QString()),
                         row.executable.value_or(QString()));
    return text;
}

void removeRecordedActivities()
{
    const QString path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    // The empty suffix stands for the database file itself. Files that do not exist are passed
    // over.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

TrackerProcess::TrackerProcess() = default;

TrackerProcess::~TrackerProcess()
{
    stop();
}

bool TrackerProcess::start(const QProcessEnvironment &environment)
{
    QProcessEnvironment tracker = environment;
    // Leaks at exit belong to the helper's own tests, not to what this test shows.
    tracker.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    m_process.setProcessEnvironment(tracker);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Taken before the process starts, so that no row of this run can begin earlier.
    m_started = QDateTime::currentDateTimeUtc();
    m_process.start(programPath(QStringLiteral("VantryHelper")), {});
    return m_process.waitForStarted(10000);
}

bool TrackerProcess::stop()
{
    // A tracker that already ended by itself, or never started, counts as not having quit when
    // asked.
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    const bool ended = m_process.waitForFinished(30000);
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_log += m_process.readAll();
    // QProcess reports a death by signal as a crash, so true needs a tracker that handles the
    // request and exits by itself. The exit code is not looked at.
    return ended && m_process.exitStatus() == QProcess::NormalExit;
}

QString TrackerProcess::log()
{
    // readAll() drains the channel, so the output is collected in m_log and each call returns the
    // whole of it.
    m_log += m_process.readAll();
    return QString::fromUtf8(m_log);
}

void expectWindowRecorded(TrackerProcess &tracker, const QString &title, const WaylandTestWindow &window)
{
    std::optional<VantryDatabase::AppActivityWithStrings> row;
    // Waits for title and identifier together, yet row keeps the last one seen. On a timeout the
    // checks below therefore tell a missing row from one with the wrong application.
    waitFor(
        [&] {
            row = tracker.activityTitled(title);
            return row && row->bundleIdentifier == window.applicationId();
        },
        60000);
    ASSERT_TRUE(row) << "no row titled " << title.toStdString() << " among\n"
                     << tracker.describeRecorded().toStdString() << "in what the tracker logged:\n"
                     << tracker.log().right(8000).toStdString();
    EXPECT_EQ(row->bundleIdentifier, window.applicationId());
    EXPECT_EQ(row->applicationTitle, window.applicationName()) << "the name in the desktop file";
    // The process behind the window: the interpreter running the test's GTK program.
    EXPECT_EQ(row->executable, window.executable());
}

} // namespace VantryTest
