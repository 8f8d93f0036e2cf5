/*
 * Tests the static functions of HelperHelper: day boundaries, timer availability, the
 * accessibility verdict, the daily heartbeat, reload notifications and launching the main
 * application. These functions work on process-wide state, so the tests install replacements for
 * the clock, the analytics recorder, the accessibility permission and the workspace. The fixture
 * fixes the time zone before its first test and removes the recorder, the permission override and
 * the shared database after each one. Preferences are shared as well and are set by the tests that
 * depend on them.
 */
#include "SamplingFakes.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

using namespace std::chrono_literals;
using VantryUI::HelperHelper;

namespace {

// Fixes the year for the whole file, so the daylight saving dates in the table below hold.
QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

class HelperHelperTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite.
    static void SetUpTestSuite()
    {
        // Days start in local time; a fixed zone with daylight saving makes the cases exact.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again; changing the variable alone need not affect a zone
        // that was already loaded.
        tzset();
    }
    // Undoes what a test may have installed globally. The recorders capture locals of the test
    // body by reference, so none may stay behind for a later event.
    void TearDown() override
    {
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting(nullptr);
        VantryLegacy::VQHelper::setAccessibilityAvailableForTesting(std::nullopt);
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }
};

TEST_F(HelperHelperTest, TheNextDayStartsAtTheHourShiftInLocalTime)
{
    // Berlin is one hour ahead of UTC in January. Stopping here without zone data avoids ten
    // misleading failures below.
    ASSERT_EQ(QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), 3600) << "needs the zone database";
    struct Case {
        QDateTime now;
        int hourShift;
        QDateTime expected;
    };
    // Each expected value is the first day start strictly after now. With shift 4 at 02:00 UTC it
    // is 03:00 local, so the 04:00 start of the same date comes next, at 03:00 UTC. One hour later
    // that moment has been reached, and the answer jumps to the following day.
    const std::vector<Case> cases = {
        {utc(1, 5, 9), 0, utc(1, 5, 23)},      // 10:00 local: midnight local is 23:00 UTC
        {utc(1, 5, 9), 4, utc(1, 6, 3)},       // the day ends at 04:00 local
        {utc(1, 5, 2), 4, utc(1, 5, 3)},       // 03:00 local still belongs to yesterday
        {utc(1, 5, 3), 4, utc(1, 6, 3)},       // exactly at the start: the next one
        {utc(1, 5, 9), -2, utc(1, 5, 21)},     // a day from 22:00 to 22:00
        {utc(1, 5, 22), -2, utc(1, 6, 21)},    // 23:00 local is already the next day
        {utc(1, 5, 9), 26, utc(1, 6, 1)},      // 26 is 02:00 of the next calendar day
        {utc(3, 28, 12), 0, utc(3, 28, 23)},   // before the clocks go forward (CET)
        {utc(3, 29, 12), 0, utc(3, 29, 22)},   // after: midnight is 22:00 UTC (CEST)
        {utc(10, 25, 12), 0, utc(10, 25, 23)}, // after the clocks went back: midnight is 23:00 UTC again
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelperHelper::startOfNextDay(c.now, c.hourShift), c.expected)
            << c.now.toString(Qt::ISODate).toStdString() << " shift " << c.hourShift;
}

TEST_F(HelperHelperTest, SecondsUntilTomorrowFollowTheMainApplicationsHourShift)
{
    // The clock stands at 10:00 local time, so it is 14 hours to midnight and 20 hours to a day
    // start at 06:00.
    Platform::FakeScheduler clock(utc(1, 5, 9));
    clock.install();
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    preferences.setHourShift(0);
    EXPECT_DOUBLE_EQ(HelperHelper::secondsUntilTomorrow(), 14 * 3600.0);
    preferences.setHourShift(6);
    EXPECT_DOUBLE_EQ(HelperHelper::secondsUntilTomorrow(), 20 * 3600.0);
    // The preferences outlive this test and TearDown does not touch them, so the shift goes back
    // to 0 here.
    preferences.setHourShift(0);
}

TEST_F(HelperHelperTest, TimerButtonsNeedADatabaseWithAnActivityWriter)
{
    // No database is open yet, which alone is enough to disable the buttons.
    EXPECT_FALSE(HelperHelper::taskButtonsEnabled());
    QTemporaryDir folder;
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.observeExternalChanges = false;
    VantryUI::DatabaseWrapper::open(options);
    EXPECT_FALSE(HelperHelper::taskButtonsEnabled()) << "the main application's wrapper writes no timers";
    options.withActivityWriter = true;
    // Opens the same file again, this time with a writer; that option is the only difference
    // between the two answers.
    VantryUI::DatabaseWrapper::open(options);
    EXPECT_TRUE(HelperHelper::taskButtonsEnabled());
}

TEST_F(HelperHelperTest, TheAccessibilityCheckJudgesTheSamplersStatistics)
{
    using Result = HelperHelper::AccessibilityCheckResult;
    QList<VantryLegacy::AnalyticsEvent> events;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &e) { events.append(e); });
    // The checks below change one input at a time and so walk through the order of the verdicts:
    // no provider, no permission, never used, failing, working.
    VantryTest::FixedAccessibilityStats stats;
    EXPECT_EQ(HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(nullptr), Result::noStatistics);
    // A missing permission is reported before the statistics are looked at, since without it they
    // say nothing.
    VantryLegacy::VQHelper::setAccessibilityAvailableForTesting(false);
    EXPECT_EQ(HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&stats), Result::permissionMissing);
    VantryLegacy::VQHelper::setAccessibilityAvailableForTesting(true);
    EXPECT_EQ(HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&stats), Result::neverUsed);
    stats.enteredBranch = true;
    stats.failures = 300;
    EXPECT_EQ(HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&stats), Result::failing);
    // The 300 failures remain. One window fetched is enough for a working verdict, so failures
    // only count when there was no success at all.
    stats.fetchedWindow = true;
    EXPECT_EQ(HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&stats), Result::working);

    // One event for each of the five checks, including the one without a provider.
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events.last().name, QStringLiteral("HelperHelper.accessibilityCheck"));
    EXPECT_EQ(events.last().attributes.value(QStringLiteral("result")).toString(), QStringLiteral("working"));
    EXPECT_TRUE(events.last().isSensitive()) << "it names the applications the user used";
}

TEST_F(HelperHelperTest, TheHeartbeatIsSentOncePerLocalDay)
{
    Platform::FakeScheduler clock(utc(1, 5, 9));
    clock.install();
    // The day of the last heartbeat is stored in the preferences; a value left from before would
    // suppress the first beat.
    VantryLegacy::HelperPreferences::sharedInstance().removeObject(HelperHelper::lastRetentionHeartbeatKey);
    int beats = 0;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &e) {
        if (e.name == QLatin1String("HelperHelper.retentionHeartbeat"))
            ++beats;
    });
    HelperHelper::activateRetentionHeartbeat();
    // A second activation on the same local day sends nothing and must not set up a second timer
    // either, or midnight below would count twice.
    HelperHelper::activateRetentionHeartbeat();
    EXPECT_EQ(beats, 1);
    // From 10:00 local time, one hour short of the next day.
    clock.advance(13h); // 23:00 local
    EXPECT_EQ(beats, 1);
    clock.advance(1h); // midnight local
    EXPECT_EQ(beats, 2);
    // Two more midnights pass in one step, which shows that the heartbeat schedules itself again
    // after each beat.
    clock.advance(48h);
    EXPECT_EQ(beats, 4);
    // After this, two further midnights leave the count at 4.
    HelperHelper::stopRetentionHeartbeat();
    clock.advance(48h);
    EXPECT_EQ(beats, 4);
}

TEST_F(HelperHelperTest, AChangedShortcutAsksForAFullStateReload)
{
    // Comes before the preference is changed, so that the helper is set up when the change
    // happens.
    HelperHelper::initializeHelper();
    int reloads = 0;
    QObject owner;
    Platform::NotificationCenter::defaultCenter().addObserver(HelperHelper::FullStateReloadNotification, &owner,
                                                              [&](const Platform::Notification &) { ++reloads; });
    VantryLegacy::HelperPreferences::sharedInstance().setStartTaskShortcut(QVariantMap{{QStringLiteral("keyCode"), 17}});
    // Waits, because the notification may arrive after the setter has returned, and accepts more
    // than one.
    EXPECT_TRUE(VantryTest::waitFor([&] { return reloads >= 1; }));
}

TEST_F(HelperHelperTest, NoOtherHelperRunsBesideThisProcess)
{
    EXPECT_EQ(HelperHelper::searchForOtherRunningHelpersAndMaybeDisplayAWarning(), 0);
}

// "Open Vantry" and the recaps' links start the main application of this build, found beside
// the tracker; only a build without one there relies on an installed desktop entry.
TEST(HelperHelperMainApplicationTest, OpensTheMainApplicationBesideTheTrackerElseTheInstalledOne)
{
    // A fresh folder stands for the one that holds the tracker, so no real program can be found
    // beside it.
    QTemporaryDir folder;
    const QString sibling = folder.filePath(QStringLiteral("Vantry"));
    const QString installed = VantryLegacy::VQHelper::mainAppBundleIdentifierForLaunching();
    // The executable flag matters only where the file exists. The list of opened paths has one
    // entry, either the sibling or the installed identifier.
    struct Case {
        const char *name;
        bool siblingExists;
        bool siblingExecutable;
        QStringList arguments;
        QStringList opened;
    };
    const Case cases[] = {
        {"beside the tracker", true, true, {}, {sibling}},
        {"beside the tracker, with a link", true, true, {QStringLiteral("vantry://show")}, {sibling}},
        {"none beside the tracker", false, false, {}, {installed}},
        {"a file that cannot run", true, false, {}, {installed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so a file left by the previous case has to go first. Where
        // there is none, the failed removal does not matter.
        QFile::remove(sibling);
        if (c.siblingExists) {
            QFile file(sibling);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            // Sets the complete owner permissions instead of relying on the defaults for new
            // files; the executable bit is all that separates the first case from the last.
            QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (c.siblingExecutable)
                permissions |= QFileDevice::ExeOwner;
            ASSERT_TRUE(file.setPermissions(permissions));
        }
        // New for each case, so its record holds only the calls of this one. It records the
        // launch, and the script above is never run.
        Platform::RecordingWorkspace workspace;
        workspace.install();
        HelperHelper::setMainApplicationExecutablePathForTesting(sibling);
        EXPECT_TRUE(HelperHelper::openMainApplication(c.arguments));
        QStringList opened;
        for (const auto &call : workspace.callsOf(Platform::RecordingWorkspace::Kind::OpenApplication)) {
            opened << call.path;
            EXPECT_EQ(call.arguments, c.arguments);
        }
        // Comparing the whole list also proves that exactly one application was opened, with no
        // second attempt at the other target.
        EXPECT_EQ(opened, c.opened);
        // An empty path removes the override. The check after the loop depends on that.
        HelperHelper::setMainApplicationExecutablePathForTesting({});
    }
    // Without an override the program beside the running executable is the one.
    EXPECT_EQ(HelperHelper::mainApplicationExecutablePath(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vantry")));
}

} // namespace
