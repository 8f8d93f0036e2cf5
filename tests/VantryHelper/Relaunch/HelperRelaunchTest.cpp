/*
 * Covers the replacement of the running helper by a new process: what may trigger it, what is
 * logged and prepared around it, and what the shell job then does. RelauncherTest replaces the
 * process start with a hook and time with a fake scheduler, so each step after a request can be
 * placed to the millisecond. A pause that has to survive into the new process travels through the
 * preferences, which is why those tests each use a fresh domain. RelaunchJobTest sets no process
 * runner and lets the real job act on a real child process.
 */
#include "VantryHelper/Sampling/VQHelperRelauncher.h"

#include "Frameworks/Packages/PathWatcher/PathWatcher.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include <csignal>

using namespace std::chrono_literals;
using PathWatcher::PathWatcherEvent;

namespace {

struct LoggedEvent {
    QString name;
    QVariantMap attributes;
};

struct StartedProcess {
    QString program;
    QStringList arguments;
};

// Tests first adjust the configuration, preferences, pause or runner result and then call
// makeRelauncher. What the relauncher does comes back in `calls`, `events` and `started`.
class RelauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        ASSERT_TRUE(folder.isValid());
        // The information file's path is derived from this one here, once. A test that changes
        // installPath later keeps the old infoPath.
        configuration.installPath = folder.filePath(QStringLiteral("VantryHelper"));
        configuration.infoPath = VQHelperRelauncher::infoPathForExecutable(configuration.installPath);
        configuration.currentAppBuild = QStringLiteral("7");
        // A made-up process number; nothing is signalled, as the runner hook starts no job.
        configuration.processIdentifier = 4242;
    }

    VQHelperRelauncher::Hooks hooks()
    {
        VQHelperRelauncher::Hooks h;
        h.prepareForShutdown = [this] { calls << QStringLiteral("prepareForShutdown"); };
        h.prepareForRelaunch = [this] { calls << QStringLiteral("prepareForRelaunch"); };
        h.logEvent = [this](const QString &name, const QVariantMap &attributes) { events.append({name, attributes}); };
        h.processRunner = [this](const QString &program, const QStringList &arguments) {
            // The attempt is recorded before the result is returned, so starts that fail are
            // counted in `started` too.
            started.append({program, arguments});
            return runnerResult;
        };
        h.runningAppCount = [] { return 1; };
        // Read at each call, so a test changes the pause by assigning the field, even while a
        // relauncher exists.
        h.currentPause = [this] { return pause; };
        return h;
    }
    std::unique_ptr<VQHelperRelauncher> makeRelauncher()
    {
        return std::make_unique<VQHelperRelauncher>(hooks(), configuration, &preferences);
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : events)
            names << event.name;
        return names;
    }
    const LoggedEvent *event(const QString &name) const
    {
        // Returns the first event of that name, or null. The pointer leads into the list and is no
        // longer valid once events are added or cleared.
        for (const auto &e : events)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    void writeInfo(const QByteArray &json)
    {
        QFile file(configuration.infoPath);
        // Opening for writing alone empties an existing file, so each call replaces the previous
        // content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    Platform::FakeScheduler scheduler;
    QTemporaryDir folder;
    // A domain of each test's own: one named after the fixture's address is the previous test's
    // whenever the allocator hands out the same address again, settings and all.
    static QString freshDomain()
    {
        // The count keeps names apart even when the same test is repeated within one process.
        static int counter = 0;
        return QStringLiteral("test.relaunch.%1.%2")
            .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(++counter);
    }
    // Evaluated while the fixture is being constructed; GoogleTest has already set the current
    // test by then, so its name is available.
    VantryLegacy::HelperPreferences preferences{freshDomain()};
    VQHelperRelauncher::Configuration configuration;
    RelaunchProcessResult runnerResult{true, {}};
    std::optional<CarriedPause> pause;
    QStringList calls;
    QList<LoggedEvent> events;
    QList<StartedProcess> started;
};

TEST_F(RelauncherTest, StartsTheJobWithTheInstallPathAsAParameterThenReportsAndPrepares)
{
    // The quotes, the dollar sign and the backquotes would change the meaning of a script into
    // which this path was pasted.
    configuration.installPath = folder.filePath(QStringLiteral("it's a \"helper\" $HOME `x`/VantryHelper"));
    auto relauncher = makeRelauncher();
    const QVariantMap attributes{{QStringLiteral("reason"), QStringLiteral("engine")}};
    const QDateTime requestedAt = scheduler.now();
    relauncher->relaunchWithDelay(60.9, attributes);

    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, QStringLiteral("/bin/sh"));
    // With sh -c, the first argument after the script becomes $0. The script therefore sees the
    // path as $1, the process number as $2 and the delay as $3, with 60.9 cut to "60".
    EXPECT_EQ(started[0].arguments, (QStringList{QStringLiteral("-c"), VQHelperRelauncher::relaunchScript(), QStringLiteral("sh"),
                                                 configuration.installPath, QStringLiteral("4242"), QStringLiteral("60")}));
    // The path contains this word, so finding it in the script would mean that the path had been
    // written into it.
    EXPECT_FALSE(VQHelperRelauncher::relaunchScript().contains(QStringLiteral("helper")));
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("VQHelperAppDelegate.relaunchRequested")});
    EXPECT_EQ(events[0].attributes, attributes);
    EXPECT_EQ(preferences.getDate(VQHelperRelauncher::lastSelfRelaunchAtKey), requestedAt);
    // The engine's preparation is queued, not run inside the call.
    EXPECT_TRUE(calls.isEmpty());
    // Runs what is due now without moving the time.
    scheduler.runPending();
    EXPECT_EQ(calls, QStringList{QStringLiteral("prepareForShutdown")});

    // The result of the start is reported exactly one second after the request: nothing at 999 ms,
    // the event at 1000 ms.
    scheduler.advance(999ms);
    EXPECT_EQ(events.size(), 1);
    scheduler.advance(1ms);
    ASSERT_EQ(events.size(), 2);
    // The report repeats the attributes of the request and adds the outcome, so both events can be
    // matched by their reason.
    QVariantMap finished = attributes;
    finished.insert(QStringLiteral("launchResult"), true);
    finished.insert(QStringLiteral("runningAppCount"), 1);
    EXPECT_EQ(events[1].name, QStringLiteral("VQHelperAppDelegate.relaunchProcessFinished"));
    EXPECT_EQ(events[1].attributes, finished);

    // Brings the time to 2999 ms after the request; the preparation for the relaunch follows at
    // 3000 ms, two seconds after the report.
    scheduler.advance(1999ms);
    EXPECT_EQ(calls.size(), 1);
    scheduler.advance(1ms);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("prepareForShutdown"), QStringLiteral("prepareForRelaunch")}));
    EXPECT_TRUE(relauncher->relaunchJobStarted());

    // The job cannot be withdrawn, and a second one would start a second helper.
    relauncher->relaunch();
    EXPECT_EQ(started.size(), 1);
}

TEST_F(RelauncherTest, TheDelayIsWholeSecondsWithinADay)
{
    const struct {
        double seconds;
        // Fractions are cut off, so 5.99 gives 5 and 0.4 gives 0. Negative values and NaN become
        // 0, and infinity and 1e12 are held at 86400, the seconds of one day.
        const char *expected;
    } cases[] = {{5, "5"},       {5.99, "5"},         {0.4, "0"},
                 {-3, "0"},      {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "86400"},
                 {1e12, "86400"}};
    for (const auto &c : cases) {
        started.clear();
        // A new relauncher for each value, because one whose job has started ignores further
        // requests.
        auto relauncher = makeRelauncher();
        relauncher->relaunchWithDelay(c.seconds, {});
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].arguments.last(), QString::fromLatin1(c.expected)) << c.seconds;
    }
}

TEST_F(RelauncherTest, AJobThatCannotStartIsReportedAndTheHelperCarriesOn)
{
    runnerResult = {false, QStringLiteral("execve failed: No such file or directory")};
    // A pause is running, so there is something that could be carried over and has to be gone
    // after the failure.
    pause = CarriedPause{scheduler.now().addSecs(600)};
    auto relauncher = makeRelauncher();
    relauncher->relaunchWithDelay(5, {{QStringLiteral("reason"), QStringLiteral("IBAction")}});
    // Long enough for the report after one second and the step two seconds later.
    scheduler.advance(3s);
    const LoggedEvent *finished = event(QStringLiteral("VQHelperAppDelegate.relaunchProcessFinished"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->attributes.value(QStringLiteral("launchResult")), QVariant(false));
    EXPECT_EQ(finished->attributes.value(QStringLiteral("error")), QVariant(runnerResult.error));
    // Staying false is what lets the request further down go through.
    EXPECT_FALSE(relauncher->relaunchJobStarted());
    // Nothing waits for a new process that will never come.
    EXPECT_FALSE(preferences.getDictionary(VQHelperRelauncher::carriedPauseKey));
    // A later request tries again.
    runnerResult = {true, {}};
    relauncher->relaunch();
    // The failed attempt and the new one.
    EXPECT_EQ(started.size(), 2);
}

TEST_F(RelauncherTest, TheMenuAndThePeriodicRelaunchUseTheirDelaysAndReasons)
{
    auto relauncher = makeRelauncher();
    relauncher->relaunch();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].arguments.last(), QStringLiteral("5"));
    EXPECT_EQ(events[0].attributes, (QVariantMap{{QStringLiteral("reason"), QStringLiteral("IBAction")}}));
    // Lets the follow-up steps of this relaunch finish, so the pending counts below start from
    // zero.
    scheduler.advance(10s);
    ASSERT_EQ(scheduler.pendingCount(), 0);

    // An interval that is missing, zero, negative or not a number means no periodic relaunch, and
    // so no timer.
    for (const QVariant &interval : {QVariant(), QVariant(0), QVariant(-5), QVariant(qQNaN())}) {
        preferences.set(interval, VQHelperRelauncher::relaunchIntervalKey);
        auto idle = makeRelauncher();
        idle->schedulePeriodicRelaunchIfNeeded();
        EXPECT_EQ(scheduler.pendingCount(), 0) << qPrintable(interval.toString());
    }

    started.clear();
    events.clear();
    preferences.set(qint64(3600), VQHelperRelauncher::relaunchIntervalKey);
    // The relauncher from above has already started its job and would refuse another.
    auto periodic = makeRelauncher();
    periodic->schedulePeriodicRelaunchIfNeeded();
    // The interval is in seconds: nothing at 3599, the relaunch at 3600.
    scheduler.advance(3599s);
    EXPECT_TRUE(started.isEmpty());
    scheduler.advance(1s);
    ASSERT_EQ(started.size(), 1);
    // The periodic relaunch waits 60 seconds where the one from the menu waits 5.
    EXPECT_EQ(started[0].arguments.last(), QStringLiteral("60"));
    EXPECT_EQ(events[0].attributes, (QVariantMap{{QStringLiteral("reason"), QStringLiteral("VQHelperAppDelegate_relaunchInterval")}}));
}

TEST_F(RelauncherTest, ABurstOfWatcherEventsGivesOneCheckFiveSecondsAfterTheLast)
{
    auto relauncher = makeRelauncher();
    PathWatcher::PathWatcher watcher;
    ASSERT_TRUE(relauncher->startWatching({}, &watcher));
    // The folder holding the executable is watched rather than the file itself, so events for
    // other names in it, such as "a" and "b" below, count as well.
    EXPECT_EQ(watcher.watchedPaths(), QStringList{QDir::cleanPath(folder.path())});
    EXPECT_EQ(watcher.listener(), relauncher.get());
    Platform::LogCapture log;
    const QString last = folder.filePath(QStringLiteral("VantryHelper"));
    watcher.deliver({folder.filePath(QStringLiteral("a")), PathWatcherEvent::Created});
    scheduler.advance(2s);
    watcher.deliver({folder.filePath(QStringLiteral("b")), PathWatcherEvent::Modified});
    scheduler.advance(2s);
    // The events come at 0, 2 and 4 seconds, and each one restarts the wait of five seconds. The
    // check is therefore due at second 9 and not at second 5.
    watcher.deliver({last, PathWatcherEvent::MovedTo | PathWatcherEvent::IsFolder});
    // Written when the event arrives, before the wait is over.
    EXPECT_TRUE(log.contains(QStringLiteral("Update detected - initiating relaunch...")));
    scheduler.advance(4999ms);
    EXPECT_TRUE(events.isEmpty());
    scheduler.advance(1ms);

    // No information file: read as a new build.
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: Could not read new app build version from Info.plist at ") + configuration.infoPath));
    // The failed read is reported first, then the decision to update, then the relaunch request
    // itself.
    EXPECT_EQ(eventNames().mid(0, 3), (QStringList{QStringLiteral("VQHelperAppDelegate.relaunchForUpdate.couldNotReadNewVersion"),
                                                   QStringLiteral("VQHelperAppDelegate.relaunchForUpdate"),
                                                   QStringLiteral("VQHelperAppDelegate.relaunchRequested")}));
    EXPECT_EQ(events[0].attributes,
              (QVariantMap{{QStringLiteral("infoPlistPath"), configuration.infoPath}, {QStringLiteral("eventPath"), last}}));
    // These attributes come from the last event of the burst. The build that could not be read
    // appears as "(nil)" and counts as different from the current one.
    const QVariantMap expected{
        {QStringLiteral("reason"), QStringLiteral("pathWatcherTriggered")},
        {QStringLiteral("eventPath"), last},
        {QStringLiteral("eventFlag"), quint32(PathWatcherEvent::MovedTo | PathWatcherEvent::IsFolder)},
        {QStringLiteral("currentAppBuild"), QStringLiteral("7")},
        {QStringLiteral("newAppBuild"), QStringLiteral("(nil)")},
        {QStringLiteral("oldAndNewBuildAreEqual"), false},
    };
    EXPECT_EQ(events[1].attributes, expected);
    // QVariant compares numbers across types, so the comparison of the maps above would also
    // accept a signed or a wider integer here.
    EXPECT_EQ(events[1].attributes.value(QStringLiteral("eventFlag")).typeId(), QMetaType::UInt);
    EXPECT_EQ(events[2].attributes, expected);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].arguments.last(), QStringLiteral("60"));
    // The burst leaves no second check behind that would start another job.
    scheduler.advance(1h);
    EXPECT_EQ(started.size(), 1);
}

TEST_F(RelauncherTest, TheInstalledBuildDecidesWhetherAnUpdateRelaunches)
{
    const struct {
        const char *info;
        std::optional<QString> current;
        bool relaunches;
        const char *newBuild;
    } cases[] = {
        {R"({"CFBundleVersion": "7"})", QStringLiteral("7"), false, nullptr},
        {R"({"CFBundleVersion": 7})", QStringLiteral("7"), false, nullptr},
        {R"({"CFBundleVersion": "8"})", QStringLiteral("7"), true, "8"},
        {R"({"CFBundleVersion": "7"})", std::nullopt, true, "7"},
        {R"({"CFBundleVersion": ""})", QStringLiteral("7"), true, "(nil)"},
        {"not json", QStringLiteral("7"), true, "(nil)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info);
        events.clear();
        started.clear();
        writeInfo(c.info);
        // Set before makeRelauncher, which passes the configuration on.
        configuration.currentAppBuild = c.current;
        auto relauncher = makeRelauncher();
        Platform::LogCapture log;
        // Calls the handler directly, without the watcher's wait of five seconds, so the job has
        // been started when the call returns.
        relauncher->handlePathWatcherEvent({configuration.installPath, PathWatcherEvent::ClosedAfterWrite});
        EXPECT_EQ(started.size(), c.relaunches ? 1 : 0);
        if (!c.relaunches) {
            EXPECT_TRUE(log.contains(QStringLiteral("Old and new build are equal (7); skipping relaunch")));
            // Equal builds leave a line in the log but no event.
            EXPECT_TRUE(events.isEmpty());
            // The cases without a relaunch have no newBuild text, so they must not reach the
            // comparison below.
            continue;
        }
        const LoggedEvent *update = event(QStringLiteral("VQHelperAppDelegate.relaunchForUpdate"));
        ASSERT_TRUE(update);
        EXPECT_EQ(update->attributes.value(QStringLiteral("newAppBuild")).toString(), QString::fromLatin1(c.newBuild));
        EXPECT_EQ(update->attributes.value(QStringLiteral("currentAppBuild")).toString(), c.current.value_or(QStringLiteral("(nil)")));
    }
}

TEST_F(RelauncherTest, TheSuppressionSettingsBlockWhatTheySay)
{
    // Build 8 against the current 7: without the settings, this update would relaunch the helper.
    writeInfo(R"({"CFBundleVersion": "8"})");
    PathWatcher::PathWatcher watcher;
    const PathWatcherEvent update{configuration.installPath, PathWatcherEvent::MovedTo};
    {
        // Updates suppressed: no check at all, but the menu still relaunches.
        preferences.set(true, VQHelperRelauncher::suppressUpdateAppRelaunchesKey);
        auto relauncher = makeRelauncher();
        ASSERT_TRUE(relauncher->startWatching({}, &watcher));
        Platform::LogCapture log;
        watcher.deliver(update);
        EXPECT_TRUE(log.contains(QStringLiteral("Update relaunch suppressed by preferences")));
        // The event is refused on arrival, so not even the delayed check is scheduled.
        EXPECT_EQ(scheduler.pendingCount(), 0);
        scheduler.advance(10s);
        EXPECT_TRUE(started.isEmpty());
        relauncher->relaunch();
        EXPECT_EQ(started.size(), 1);
        // Runs the remaining steps of the menu's relaunch now, so they cannot show up in the lists
        // checked in the second part.
        scheduler.advance(10s);
    }
    started.clear();
    events.clear();
    calls.clear();
    {
        // Everything suppressed: no relaunch of any origin, and no trace of one.
        preferences.set(false, VQHelperRelauncher::suppressUpdateAppRelaunchesKey);
        preferences.set(true, VQHelperRelauncher::suppressAllAppRelaunchesKey);
        // The relaunch in the first part stored a date; it has to go before its absence can be
        // checked.
        preferences.set(QVariant(), VQHelperRelauncher::lastSelfRelaunchAtKey);
        // Ten seconds, so a periodic relaunch would fall within the minute that is run below.
        preferences.set(qint64(10), VQHelperRelauncher::relaunchIntervalKey);
        auto relauncher = makeRelauncher();
        ASSERT_TRUE(relauncher->startWatching({}, &watcher));
        Platform::LogCapture log;
        relauncher->relaunch();
        relauncher->relaunchWithDelay(1, {});
        relauncher->schedulePeriodicRelaunchIfNeeded();
        watcher.deliver(update);
        // Covers both the update check after 5 seconds and the periodic interval of 10.
        scheduler.advance(1min);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_FALSE(preferences.getDate(VQHelperRelauncher::lastSelfRelaunchAtKey));
        EXPECT_TRUE(log.contains(QStringLiteral("App relaunch suppressed by preferences")));
        // The update was still examined; only the relaunch itself was refused.
        EXPECT_EQ(eventNames(), QStringList{QStringLiteral("VQHelperAppDelegate.relaunchForUpdate")});
    }
}

TEST_F(RelauncherTest, ARunningPauseReachesOnlyTheRelaunchedProcess)
{
    const QDateTime resumeAt = scheduler.now().addSecs(1800);
    pause = CarriedPause{resumeAt};
    auto relauncher = makeRelauncher();
    relauncher->relaunchWithDelay(60, {});
    // The command line of the relaunched helper: its path, the flag and the number of the process
    // it replaces. The stored pause is handed out when that number matches.
    const QStringList relaunched{configuration.installPath, VQHelperRelauncher::selfRelaunchArgument, QStringLiteral("4242")};

    // Resuming while the job waits: the new process starts tracking.
    pause.reset();
    // Asks for the pause again and brings the stored value in line with it; with no pause running,
    // nothing is left to take.
    relauncher->trackingStateChanged();
    EXPECT_FALSE(VQHelperRelauncher::takeCarriedPause(relaunched, scheduler.now(), &preferences));

    // Pausing again: carried over, once.
    pause = CarriedPause{resumeAt};
    relauncher->trackingStateChanged();
    // Taking the pause also removes it, so the second attempt below comes back empty.
    EXPECT_EQ(VQHelperRelauncher::takeCarriedPause(relaunched, scheduler.now(), &preferences), pause);
    EXPECT_FALSE(preferences.getDictionary(VQHelperRelauncher::carriedPauseKey));
    EXPECT_FALSE(VQHelperRelauncher::takeCarriedPause(relaunched, scheduler.now(), &preferences));

    const struct {
        const char *name;
        QStringList arguments;
        QDateTime now;
        std::optional<CarriedPause> expected;
    } cases[] = {
        {"user start", {configuration.installPath}, scheduler.now(), std::nullopt},
        {"crash recovery", {configuration.installPath, QStringLiteral("--fromCrashRecovery")}, scheduler.now(), std::nullopt},
        {"another process's relaunch",
         {configuration.installPath, VQHelperRelauncher::selfRelaunchArgument, QStringLiteral("99")},
         scheduler.now(),
         std::nullopt},
        {"pause over meanwhile", relaunched, resumeAt, std::nullopt},
        {"relaunch", relaunched, scheduler.now().addSecs(60), CarriedPause{resumeAt}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stores the pause anew for each case, as the previous take removed it.
        relauncher->trackingStateChanged();
        EXPECT_EQ(VQHelperRelauncher::takeCarriedPause(c.arguments, c.now, &preferences), c.expected);
        // The entry is removed even if the start was not entitled to it, so a later start cannot
        // pick up an old pause.
        EXPECT_FALSE(preferences.getDictionary(VQHelperRelauncher::carriedPauseKey));
    }

    // A pause without an end stays one.
    pause = CarriedPause{};
    relauncher->trackingStateChanged();
    // An empty CarriedPause is a pause without an end and differs from std::nullopt, which means
    // no pause.
    EXPECT_EQ(VQHelperRelauncher::takeCarriedPause(relaunched, scheduler.now(), &preferences), CarriedPause{});
}

TEST_F(RelauncherTest, TrackingStateChangesBeforeAnyRelaunchStoreNothing)
{
    pause = CarriedPause{scheduler.now().addSecs(60)};
    auto relauncher = makeRelauncher();
    // No job has been started, so there is no new process to leave the pause for.
    relauncher->trackingStateChanged();
    EXPECT_FALSE(preferences.getDictionary(VQHelperRelauncher::carriedPauseKey));
}

// The job for real: an executable under a folder whose name the shell would otherwise
// interpret is started from exactly that path once the process it replaces has ended.
class RelaunchJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The name holds quotes, a variable, two forms of command substitution and separators. If
        // the shell evaluated it, the touch command would leave a file named "pwned".
        folder = root.filePath(QStringLiteral("it's a \"new\" $HOME $(touch pwned) `id` helper ;&|"));
        ASSERT_TRUE(QDir().mkpath(folder));
        program = folder + QStringLiteral("/VantryHelper");
        output = root.filePath(QStringLiteral("arguments"));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$@\" > \"$VANTRY_RELAUNCH_TEST_OUTPUT.tmp\"\n"
                     "mv \"$VANTRY_RELAUNCH_TEST_OUTPUT.tmp\" \"$VANTRY_RELAUNCH_TEST_OUTPUT\"\n");
        // Closing writes out the buffered text. Linux also refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VANTRY_RELAUNCH_TEST_OUTPUT", output.toLocal8Bit());
    }

    std::unique_ptr<VQHelperRelauncher> relauncherFor(qint64 processIdentifier)
    {
        // processRunner is left unset, so the relauncher starts the actual shell job.
        VQHelperRelauncher::Hooks hooks;
        hooks.prepareForShutdown = [] {};
        hooks.prepareForRelaunch = [] {};
        hooks.logEvent = [](const QString &, const QVariantMap &) {};
        hooks.runningAppCount = [] { return 1; };
        VQHelperRelauncher::Configuration configuration;
        configuration.installPath = program;
        configuration.processIdentifier = processIdentifier;
        return std::make_unique<VQHelperRelauncher>(hooks, configuration, &preferences);
    }
    QStringList startedArguments() const
    {
        QFile result(output);
        if (!result.open(QIODevice::ReadOnly))
            return {};
        // The output ends with a newline; skipping empty parts avoids an empty last entry.
        return QString::fromLocal8Bit(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir root;
    QString folder, program, output;
    VantryLegacy::HelperPreferences preferences{QStringLiteral("test.relaunch.job")};
};

TEST_F(RelaunchJobTest, EndsTheOldProcessAndStartsTheExecutableFromItsExactPath)
{
    QProcess old;
    // Plays the old helper. It would sleep for ten minutes, far longer than the waits below, so
    // its end has to come from the job.
    old.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(old.waitForStarted());
    const qint64 oldProcess = old.processId();
    auto relauncher = relauncherFor(oldProcess);
    relauncher->relaunchWithDelay(1, {});
    ASSERT_TRUE(relauncher->relaunchJobStarted());
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFile::exists(output); }, 30'000));
    // The path arrives unchanged, followed by the count of 2 and the two arguments: the flag and
    // the old process number.
    EXPECT_EQ(startedArguments(),
              (QStringList{program, QStringLiteral("2"), QStringLiteral("--selfRelaunch"), QString::number(oldProcess)}));
    ASSERT_TRUE(VantryTest::waitFor([&] { return old.state() == QProcess::NotRunning; }, 10'000));
    EXPECT_EQ(old.exitStatus(), QProcess::CrashExit);
    // On Unix, QProcess reports a process ended by a signal as crashed and gives the signal's
    // number as the exit code.
    EXPECT_EQ(old.exitCode(), SIGTERM);
    // Looks in both the temporary folder and the current directory, as the file would appear
    // wherever the shell happened to run.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST_F(RelaunchJobTest, AProcessThatIgnoresTheTerminationSignalIsKilled)
{
    QProcess old;
    // An empty trap makes the shell ignore SIGTERM, and the endless loop keeps it from ending by
    // itself.
    old.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' TERM; while :; do sleep 0.2; done")});
    ASSERT_TRUE(old.waitForStarted());
    auto relauncher = relauncherFor(old.processId());
    relauncher->relaunchWithDelay(1, {});
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFile::exists(output); }, 30'000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return old.state() == QProcess::NotRunning; }, 10'000));
    EXPECT_EQ(old.exitStatus(), QProcess::CrashExit);
    // SIGKILL cannot be ignored, so this number shows that the job went further than the polite
    // request.
    EXPECT_EQ(old.exitCode(), SIGKILL);
    // The new helper is started in this case too.
    EXPECT_EQ(startedArguments().value(0), program);
}

} // namespace
