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
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>
#include <iostream>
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

// An element of the main window's toolbar. The search stays out of the lists, which show the
// 80,000 activities of the day: a walk through all of them takes minutes.
AXElement toolbarElement(const AXElement &application, const QString &title)
{
    const std::function<AXElement(const AXElement &, int)> find = [&](const AXElement &element, int depth) -> AXElement {
        const QString role = AtSpiTest::read(element, AXAttribute::Role).toString();
        if (role == AXRole::Toolbar) {
            for (const AXElement &item : AtSpiTest::read(element, AXAttribute::Children).toElements())
                if (AtSpiTest::read(item, AXAttribute::Title).toString() == title)
                    return item;
            return {};
        }
        if (depth == 0 || role == AXRole::Table || role == AXRole::Outline || role == AXRole::List)
            return {};
        for (const AXElement &child : AtSpiTest::read(element, AXAttribute::Children).toElements())
            if (const AXElement found = find(child, depth - 1); found.isValid())
                return found;
        return {};
    };
    AXElement found;
    VantryTest::waitFor(
        [&] {
            for (const AXElement &window : AtSpiTest::read(application, AXAttribute::Windows).toElements())
                if ((found = find(window, 4)).isValid())
                    return true;
            return false;
        },
        120000);
    return found;
}

class TerminationEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        const QDateTime seedingStarted = QDateTime::currentDateTimeUtc();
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
        std::cerr << "seeded in " << seedingStarted.msecsTo(QDateTime::currentDateTimeUtc()) << " ms\n";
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
    const int delaysMs[] = {0, 150, 400, 800, 1500};
    for (const int delayMs : delaysMs) {
        SCOPED_TRACE(delayMs);
        VantryEndToEnd::Launch launch;
        launch.captureStandardError = true;
        launch.waitForToolbar = false;
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        const auto stamp = [t = QDateTime::currentDateTimeUtc()](const char *what) {
            std::cerr << what << " after " << t.msecsTo(QDateTime::currentDateTimeUtc()) << " ms\n";
        };
        const AXElement app = startVantry(launch);
        stamp("started");
        ASSERT_TRUE(app.isValid()) << "Vantry did not start";
        ASSERT_TRUE(focusWindowOf(vantry.programPid())) << "the window could not be brought to the front";
        stamp("focused");
        // The tracker records the window, so the window reads today again after each sample.
        EXPECT_TRUE(VantryTest::waitFor([&] { return recordedSince(started) > 0; }, 60000)) << "the tracker recorded nothing";
        stamp("recorded");

        const AXElement indicator = toolbarElement(app, QStringLiteral("Loading"));
        ASSERT_TRUE(indicator.isValid()) << "no busy indicator in the toolbar";
        const auto busy = [&] { return !AtSpiTest::read(indicator, AXAttribute::Frame).toRect().isEmpty(); };
        EXPECT_TRUE(VantryTest::waitFor(busy, 60000)) << "the window never read for long";
        stamp("busy");
        QThread::msleep(delayMs);

        ASSERT_EQ(::kill(pid_t(vantry.programPid()), SIGTERM), 0);
        ASSERT_TRUE(vantry.process.waitForFinished(30000)) << "Vantry did not end";
        stamp("ended");
        EXPECT_EQ(vantry.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vantry.process.exitCode(), 0);
        const QStringList reports = sanitizerReports(vantry.standardError());
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        stopVantry();
    }
}

} // namespace
