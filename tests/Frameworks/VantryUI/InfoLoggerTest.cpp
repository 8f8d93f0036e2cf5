/*
 * Runs the sampling engine on a fake clock with scripted collaborators and checks what reaches a
 * real database file in a temporary folder. Advancing the clock drives one sample a second after
 * start(), while some tests call sampleNow() themselves; results are read back as activity rows,
 * counters, notifications and a call log that the fakes share. Two further fixtures build on the
 * basic one: one writes through a second database connection that an outside lock can hold up, the
 * other adds an extraction service in this process whose replies can be held back. Preferences and
 * the shared database wrapper are process-wide, so each set-up resets the preferences and each
 * tear-down clears the wrapper.
 */
#include "SamplingFakes.h"
#include "tests/Platform/Foundation/PeerProcess.h"
#include "tests/support/OutsideWriteLock.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoExtractorServiceClient.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/XPC/InProcessXPCTransport.h"
#include "Platform/XPC/XPCServiceListener.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using VantryDatabase::AppActivity;
using VantryDatabase::Predicate;
using VantryLegacy::HelperPreferences;
using VantryUI::InfoLogger;

namespace {

// Expected times are seconds since the fixture was built. start() takes its first sample one
// second later, so a test that starts at once and advances 5 s gets samples at 1, 2, 3, 4 and 5 s.
class InfoLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        auto &preferences = HelperPreferences::sharedInstance();
        // The preferences object outlives a single test, so a threshold or rule left by an earlier
        // one would change this one's results. Removing the key, rather than setting a value,
        // brings the default threshold back.
        preferences.removeObject(InfoLogger::idleTimeThresholdKey);
        preferences.setShouldSuspendTrackingUponIdle(true);
        preferences.setShouldAskForTaskAfterIdle(true);
        preferences.setExclusionsPredicate(std::nullopt);

        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        wrapper = VantryUI::DatabaseWrapper::open(options);

        logger.setInfoExtractor(&extractor);
        logger.setCallDetector(&calls);
        logger.setPresenter(&presenter);
        logger.setIdleTimeSource(&idle);
        logger.setShouldTrack(true);
        // Whatever setShouldTrack(true) reported above is thrown away, so a test sees only the
        // changes it causes itself.
        presenter.states.clear();
    }

    void TearDown() override
    {
        // Sampling stops before the database goes, so no timer of the fake clock samples into a
        // closed one.
        logger.stop();
        wrapper.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    std::vector<AppActivity> activities() const
    {
        // This local start hides the member of the same name: the range runs from one day before
        // the fake present to two days after it.
        const QDateTime start = clock.now().addDays(-1);
        return AppActivity::fetch(wrapper->db(), VantryDatabase::DateRange(start, start.addDays(3)));
    }

    // The frontmost window shows title from now on.
    void front(const QString &title, const QString &bundle = QStringLiteral("org.example.Writer"))
    {
        // The lambda copies both strings, because it is called at later samples, long after the
        // arguments are gone. It builds a new activity at each call.
        extractor.current = [bundle, title] { return VantryTest::makeActivity(bundle, title); };
    }

    // Counts from the fixture's construction, not from logger.start().
    QDateTime at(int seconds) const { return start.addSecs(seconds); }

    // Stores rules the way the Exclusions pane does: every row's comparison, joined by "or".
    static void exclude(std::vector<Predicate> rows)
    {
        // Even a single row is wrapped in an "or", and the rules are stored as JSON text, so the
        // engine has to parse them as it would a user's.
        HelperPreferences::sharedInstance().setExclusionsPredicate(
            Predicate::compound(Predicate::Operator::Or, std::move(rows)).toStored().json());
    }

    // Every text of every recorded activity and application, to search for what must not be there.
    QString everythingRecorded() const
    {
        QStringList texts;
        // Unset fields become empty strings, so a search of the joined text needs no special case
        // for them.
        for (const auto &activity : activities())
            texts << activity.windowTitle.value_or(QString()) << activity.documentPath.value_or(QString())
                  << activity.documentTitle.value_or(QString()) << activity.pathComponents;
        for (const auto &application : VantryDatabase::Application::fetchAll(wrapper->db()))
            texts << application.bundleIdentifier.value_or(QString()) << application.executable.value_or(QString())
                  << application.title.value_or(QString());
        return texts.join(u'|');
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    // Members are initialised in the order of their declaration, so this has to stay below clock.
    const QDateTime start = clock.now();
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    // One list for both the extractor and the call detector, which is what lets a test check the
    // order of calls across the two. It has to be declared above them, as both take it when they
    // are built.
    VantryTest::CallLog log = std::make_shared<QStringList>();
    VantryTest::ScriptedExtractor extractor{log};
    VantryTest::RecordingCallDetector calls{log};
    InfoLogger logger;
    // The callback asks the logger for its state when it is called, so it needs the logger
    // declared above it.
    VantryTest::RecordingPresenter presenter{[this] { return logger.appearsActive(); }};
    VantryUI::SimulatedIdleTimeSource idle;
};

TEST_F(InfoLoggerTest, EachSecondSamplesExtractsThenUpdatesCalls)
{
    front(QStringLiteral("Draft"));
    extractor.extract = [](VantryUI::VQActivity &activity) { activity.details().setDocumentPath(QStringLiteral("/home/u/draft.txt")); };
    logger.start();
    clock.advance(999ms);
    EXPECT_TRUE(log->isEmpty()) << "the first sample comes one interval after the start";
    // The two steps add up to 3000 ms, which makes exactly three samples, at 1, 2 and 3 s.
    clock.advance(2001ms);

    const QStringList oneSample{QStringLiteral("getCurrentActivity"), QStringLiteral("callInfoExtractorFor"),
                                QStringLiteral("isStillInFront"), QStringLiteral("updateCallStatusForActivity")};
    EXPECT_EQ(*log, oneSample + oneSample + oneSample);
    EXPECT_EQ(logger.sampleCount(), 3);
    ASSERT_TRUE(logger.lastActivity());
    EXPECT_EQ(logger.lastActivity()->details().documentPath(), QStringLiteral("/home/u/draft.txt"))
        << "what the extractor filled in is what is recorded";
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].documentPath, QStringLiteral("/home/u/draft.txt"));
}

// With no front window the extraction and the front check are skipped, but call detection still
// runs, with no activity, so that a call can be noticed at each tick.
TEST_F(InfoLoggerTest, WithoutAnActivityCallsAreStillUpdatedAndNothingIsRecorded)
{
    logger.start();
    clock.advance(2s);
    EXPECT_EQ(*log, (QStringList{QStringLiteral("getCurrentActivity"), QStringLiteral("updateCallStatusForActivity"),
                                 QStringLiteral("getCurrentActivity"), QStringLiteral("updateCallStatusForActivity")}));
    EXPECT_EQ(calls.seenActivities, (QList<bool>{false, false}));
    EXPECT_TRUE(activities().empty());
}

// Samples at 1 to 5 s share one row. The title changes after the sample at 5 s and is noticed at 6
// s, so 6 s is both the end of the first row and the start of the second, with no gap between
// them.
TEST_F(InfoLoggerTest, IdenticalSamplesExtendOneActivityAndAChangeStartsTheNext)
{
    front(QStringLiteral("Chapter 1"));
    logger.start();
    clock.advance(5s);
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].startDate, at(1));
    EXPECT_EQ(activities()[0].endDate, at(5));

    front(QStringLiteral("Chapter 2"));
    clock.advance(3s);
    const auto all = activities();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].endDate, at(6)) << "the earlier activity lasts until the change";
    EXPECT_EQ(all[1].windowTitle, QStringLiteral("Chapter 2"));
    EXPECT_EQ(all[1].startDate, at(6));
    EXPECT_EQ(all[1].endDate, at(8));
    EXPECT_EQ(AppActivity::count(wrapper->db()), 2);
}

// The engine writing through a database whose busy time-out is ten minutes: were the sampler to
// wait for it, the test would hang, since only this thread, which also samples, lets the lock go.
class InfoLoggerOutsideLockTest : public InfoLoggerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the second connection opens the same file by the
        // path of the wrapper's database.
        InfoLoggerTest::SetUp();
        VantryDatabase::Database::Options options;
        options.path = wrapper->db().path();
        options.observeExternalChanges = false;
        options.busyTimeoutMs = 600000;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
        writer = std::make_unique<VantryUI::ActivityWriter>(*db);
        // From here on the engine's samples go through this writer and its long time-out.
        logger.setActivityWriter(writer.get());
    }
    void TearDown() override
    {
        // Tear-down runs from user to used: the logger lets go of the writer, the writer goes
        // before the database it refers to, and the base fixture closes its own connection last.
        logger.setActivityWriter(nullptr);
        writer.reset();
        db.reset();
        InfoLoggerTest::TearDown();
    }
    std::vector<AppActivity> rows() const
    {
        // Reads through the connection the writer uses, which still works while another program
        // holds the write lock.
        return AppActivity::fetch(*db, VantryDatabase::DateRange(start.addDays(-1), start.addDays(1)));
    }

    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    std::unique_ptr<VantryUI::ActivityWriter> writer;
};

// Ten seconds of another program's write lock lose no sample: the samples wait in memory and are
// written with their own times once the lock is free, so the activity covers the ten seconds,
// with no rows of no length, and the sampler keeps its pace.
TEST_F(InfoLoggerOutsideLockTest, TenSecondsOfAnOutsideWriteLockLoseNoSample)
{
    front(QStringLiteral("Draft"));
    logger.start();
    clock.advance(2s);
    ASSERT_EQ(rows().size(), 1u);

    VantryTest::OutsideWriteLock lock(db->path());
    ASSERT_TRUE(lock.take()) << "sqlite3 could not take the lock";
    // Samples 3 to 12 fall under the lock, which gives the ten pending ones. The two before it, at
    // 1 and 2 s, are already in the row.
    clock.advance(10s);
    EXPECT_EQ(logger.sampleCount(), 12) << "a sample every second, lock or not";
    EXPECT_EQ(writer->pendingSampleCount(), 10u);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].endDate, at(2)) << "nothing written under the lock";

    // The window changes while the lock is still held: the change is kept at its own time too.
    front(QStringLiteral("Letter"));
    // The samples at 13, 14 and 15 s show the new title and join the queue.
    clock.advance(3s);
    lock.release();
    // The sample at 16 s is the first to find the lock free, and with it the whole queue is
    // written: Draft from 1 to 13 s, Letter from 13 to 16 s.
    clock.advance(1s);
    EXPECT_EQ(writer->pendingSampleCount(), 0u);
    const auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].windowTitle, QStringLiteral("Draft"));
    EXPECT_EQ(all[0].startDate, at(1));
    EXPECT_EQ(all[0].endDate, at(13)) << "the ten seconds under the lock, up to the change";
    EXPECT_EQ(all[1].windowTitle, QStringLiteral("Letter"));
    EXPECT_EQ(all[1].startDate, at(13));
    EXPECT_EQ(all[1].endDate, at(16));
}

// The idle time's start, which shortens the activity, waits for the lock like the samples do.
TEST_F(InfoLoggerOutsideLockTest, IdleTimeThatBeginsUnderAnOutsideLockIsCutOffOnceItIsFree)
{
    HelperPreferences::sharedInstance().set(60.0, InfoLogger::idleTimeThresholdKey);

    front(QStringLiteral("Report"));
    logger.start();
    clock.advance(10s);
    idle.userActed(); // the last input, at 10 s
    // At 65 s only 55 s have passed without input, less than the threshold, so the row has been
    // extended up to 65 s when the lock is taken.
    clock.advance(55s);
    VantryTest::OutsideWriteLock lock(db->path());
    ASSERT_TRUE(lock.take());
    // The threshold is reached at 70 s, under the lock. The engine turns idle at once, but
    // shortening the row is a write and has to wait.
    clock.advance(10s);
    EXPECT_TRUE(logger.isIdle());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].endDate, at(65)) << "not cut off yet: the lock is held";

    lock.release();
    idle.userActed(); // back at 75 s
    // The sample at 76 s carries out the waiting cut back to 10 s before it starts a row of its
    // own.
    clock.advance(1s);
    const auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].endDate, at(10)) << "the idle time is not counted";
    EXPECT_EQ(all[1].startDate, at(76));
}

// The empty call log is the stronger check: while tracking is off the front window is not even
// read. The timer may be started in that state, and sampling resumes at the next tick once
// tracking is on again, without another start().
TEST_F(InfoLoggerTest, WhileNotTrackingNothingIsAskedOrRecorded)
{
    front(QStringLiteral("Secret plans"));
    logger.setShouldTrack(false);
    EXPECT_EQ(presenter.states, (QList<bool>{false}));
    EXPECT_FALSE(logger.appearsActive());
    logger.start();
    clock.advance(10s);
    EXPECT_TRUE(log->isEmpty());
    EXPECT_TRUE(activities().empty());

    logger.setShouldTrack(true);
    EXPECT_EQ(presenter.states, (QList<bool>{false, true}));
    clock.advance(1s);
    EXPECT_EQ(activities().size(), 1u);
}

TEST_F(InfoLoggerTest, IdleTimeEndsTheActivityWhereTheUserLeftAndRecordsNothing)
{
    HelperPreferences::sharedInstance().set(60.0, InfoLogger::idleTimeThresholdKey);
    front(QStringLiteral("Report"));
    QList<QVariantMap> idlePeriods;
    QObject owner;
    Platform::NotificationCenter::defaultCenter().addObserver(InfoLogger::IdlePeriodEndedNotification, &owner,
                                                              [&](const Platform::Notification &n) { idlePeriods.append(n.userInfo); });

    logger.start();
    clock.advance(10s);
    idle.userActed(); // the last input, at 10 s
    // Samples up to 69 s still extend the row. At 70 s the idle time equals the threshold, which
    // already counts as idle, and the row is cut back to the last input at 10 s.
    clock.advance(60s);
    EXPECT_TRUE(logger.isIdle()) << "60 s without input at 70 s";
    EXPECT_EQ(logger.idleSince(), at(10));
    EXPECT_EQ(presenter.states, (QList<bool>{false}));
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(10)) << "the idle minute is not counted";

    clock.advance(50s);
    EXPECT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(10));

    // Input alone changes nothing; the sample at 121 s notices it. That is why the new row starts,
    // and the announced idle period ends, at 121 s and not at 120 s.
    idle.userActed(); // back at 120 s
    clock.advance(1s);
    EXPECT_FALSE(logger.isIdle());
    EXPECT_EQ(presenter.states, (QList<bool>{false, true}));
    const auto all = activities();
    ASSERT_EQ(all.size(), 2u) << "the same window after the break is a new activity";
    EXPECT_EQ(all[1].startDate, at(121));
    ASSERT_EQ(idlePeriods.size(), 1);
    EXPECT_EQ(idlePeriods[0].value(QStringLiteral("idleStart")).toDateTime(), at(10));
    EXPECT_EQ(idlePeriods[0].value(QStringLiteral("idleEnd")).toDateTime(), at(121));
    EXPECT_TRUE(idlePeriods[0].value(QStringLiteral("shouldAskForTask")).toBool());
}

// A call stands in for input: 300 s pass without any, five times the threshold, and the row keeps
// growing.
TEST_F(InfoLoggerTest, ARunningCallKeepsTheUserPresentAndIdleTimeStartsWhenItEnds)
{
    HelperPreferences::sharedInstance().set(60.0, InfoLogger::idleTimeThresholdKey);
    front(QStringLiteral("Weekly planning"));
    calls.runningCall = true;
    idle.userActed();
    logger.start();
    clock.advance(300s);
    EXPECT_FALSE(logger.isIdle());
    EXPECT_EQ(activities().back().endDate, at(300));

    calls.runningCall = false;
    // At 301 s the call is gone and the last input is 301 s old, so the engine turns idle with
    // this very sample instead of waiting another 60 s.
    clock.advance(1s);
    EXPECT_TRUE(logger.isIdle());
    EXPECT_EQ(logger.idleSince(), at(300)) << "idle counts from the call's last sample, not from the last input";
    EXPECT_EQ(activities().back().endDate, at(300));
}

TEST_F(InfoLoggerTest, IdleSettingsDecideWhetherIdleTimeIsAskedAtAll)
{
    front(QStringLiteral("Report"));
    // An hour without input is far beyond the threshold, so only the setting below can keep the
    // engine from turning idle.
    idle.setIdleTime(3600s);
    HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(false);
    logger.start();
    clock.advance(3s);
    // With the setting off, the idle time is not merely ignored but never requested.
    EXPECT_EQ(idle.requestCount(), 0);
    EXPECT_FALSE(logger.isIdle());
    EXPECT_EQ(activities().back().endDate, at(3));

    // The set-up removed the threshold key, so the default of 300 s applies here, and 3600 s
    // exceeds it. The setting is read again at the next sample, with no restart.
    HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(true);
    clock.advance(1s);
    EXPECT_TRUE(logger.isIdle()) << "the default threshold is five minutes";

    idle.setIdleTime(std::nullopt);
    clock.advance(1s);
    EXPECT_FALSE(logger.isIdle()) << "an unknown idle time counts as present";
}

TEST_F(InfoLoggerTest, AThresholdSetByTheOtherProgramHoldsFromTheNextSample)
{
    HelperPreferences::sharedInstance().set(600.0, InfoLogger::idleTimeThresholdKey);
    front(QStringLiteral("Report"));
    logger.start();
    clock.advance(10s);
    idle.userActed(); // the last input, at 10 s
    // At 90 s the idle time is 80 s: below the 600 s set here, but above the 60 s that the other
    // process is about to store.
    clock.advance(80s);
    ASSERT_FALSE(logger.isIdle());

    // Another process; it stores whole seconds as an integer.
    ASSERT_EQ(FoundationTest::runPeer({QStringLiteral("set-integer"), HelperPreferences::sharedInstance().domainName(),
                                       InfoLogger::idleTimeThresholdKey, QStringLiteral("60")})
                  .exitCode,
              0);
    // The fake clock stood still while the other process ran, so no sample could have read the new
    // value yet.
    EXPECT_FALSE(logger.isIdle()) << "no sample came yet";
    // By the sample at 91 s the row had grown to 90 s. Under the new threshold the user left at 10
    // s, so the row is cut back to that point.
    clock.advance(1s);
    EXPECT_TRUE(logger.isIdle()) << "the first sample after the change reads it";
    EXPECT_EQ(logger.idleSince(), at(10));
    EXPECT_EQ(activities().back().endDate, at(10));
}

// The return value tells the caller whether to wait for the notification. The notification is
// queued rather than posted inside the call, so a caller that acts on the answer first does not
// miss it.
TEST_F(InfoLoggerTest, ShutdownStopsSamplingAndTheFlushIsAnnouncedLater)
{
    front(QStringLiteral("Report"));
    logger.start();
    clock.advance(2s);
    int finished = 0;
    QObject owner;
    Platform::NotificationCenter::defaultCenter().addObserver(VantryUI::ActivityWriter::flushAndSyncFinishedNotification, &owner,
                                                              [&](const Platform::Notification &) { ++finished; });

    EXPECT_FALSE(logger.prepareForShutdownWithIsRelaunch(false)) << "nothing to wait for without sync";
    EXPECT_EQ(finished, 0) << "never before the answer";
    // Runs what is already due without moving the clock, so no further sample gets mixed in.
    clock.runPending();
    EXPECT_EQ(finished, 1);
    const qint64 samples = logger.sampleCount();
    clock.advance(5s);
    EXPECT_EQ(logger.sampleCount(), samples);
}

TEST_F(InfoLoggerTest, ARelaunchFlushesButKeepsRecordingUntilTheProcessEnds)
{
    front(QStringLiteral("Report"));
    logger.start();
    clock.advance(2s);
    // Unlike the shutdown above, passing true leaves the timer running: two samples before the
    // call and three after it make five.
    EXPECT_FALSE(logger.prepareForShutdownWithIsRelaunch(true));
    clock.advance(3s);
    EXPECT_EQ(logger.sampleCount(), 5);
    EXPECT_EQ(activities().back().endDate, at(5));
}

TEST_F(InfoLoggerTest, StatisticsComeFromTheExtractorUnlessSetOnTheEngine)
{
    // Two separate objects, so that comparing pointers shows which source was chosen. The engine's
    // own provider wins over the extractor's, and with neither the result is null.
    VantryTest::FixedAccessibilityStats fromExtractor;
    VantryTest::FixedAccessibilityStats explicitStats;
    EXPECT_EQ(logger.accessibilityStatsProvider(), nullptr);
    extractor.stats = &fromExtractor;
    EXPECT_EQ(logger.accessibilityStatsProvider(), &fromExtractor);
    logger.setAccessibilityStatsProvider(&explicitStats);
    EXPECT_EQ(logger.accessibilityStatsProvider(), &explicitStats);
}

TEST_F(InfoLoggerTest, WithoutADatabaseSamplingGoesOnAndRecordsNothing)
{
    front(QStringLiteral("Report"));
    // The fixture's pointer and the shared instance both have to go, or the engine could still
    // reach the database.
    wrapper.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
    // Empty until the observer has run, so comparing with false proves two things: the observer
    // was called, and it got no row.
    std::optional<bool> recorded;
    logger.setSampleObserver(
        [&](const VantryUI::VQActivity *activity, const std::optional<AppActivity> &row) { recorded = activity && row; });
    logger.start();
    clock.advance(1s);
    EXPECT_EQ(logger.sampleCount(), 1);
    EXPECT_EQ(recorded, false);
    EXPECT_FALSE(logger.prepareForShutdownWithIsRelaunch(false));
}

// The samples fall at 1 to 3 s (Report), 4 and 5 s (excluded) and 6 to 8 s (Report again). If the
// excluded samples were merely skipped, both Report stretches would join into one row from 1 to 8
// s and hide that something lay between them.
TEST_F(InfoLoggerTest, AnExcludedWindowLeavesNoTraceAndEndsTheActivityItInterrupts)
{
    // The rule says "Payroll" and the window title below says "payroll", so the match has to
    // ignore case.
    exclude({Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Contains, QStringLiteral("Payroll"))});
    std::vector<bool> observed;
    // The observer is called for excluded samples too, but with no activity and no row. Each entry
    // records whether it was given anything at all.
    logger.setSampleObserver([&](const VantryUI::VQActivity *activity, const std::optional<AppActivity> &row) {
        observed.push_back(activity != nullptr || row.has_value());
    });
    front(QStringLiteral("Report"));
    logger.start();
    clock.advance(3s);
    front(QStringLiteral("payroll secrets 2027"), QStringLiteral("org.example.Sheets"));
    clock.advance(2s);
    EXPECT_EQ(logger.lastActivity(), nullptr) << "an excluded sample is not kept in memory either";
    front(QStringLiteral("Report"));
    clock.advance(3s);

    const auto all = activities();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].windowTitle, QStringLiteral("Report"));
    EXPECT_EQ(all[0].endDate, at(3)) << "not stretched over the excluded time";
    EXPECT_EQ(all[1].windowTitle, QStringLiteral("Report"));
    EXPECT_EQ(all[1].startDate, at(6)) << "the same window after the excluded one is a new activity";
    EXPECT_FALSE(everythingRecorded().contains(QStringLiteral("Sheets"), Qt::CaseInsensitive))
        << "not even the excluded sample's application";
    EXPECT_EQ(logger.excludedSampleCount(), 2);
    EXPECT_EQ(extractor.forgotten, QStringList(2, QStringLiteral("payroll secrets 2027")))
        << "the sampler is told to forget what it read for the excluded window, and only for it";
    EXPECT_EQ(calls.seenActivities, (QList<bool>{true, true, true, false, false, true, true, true}))
        << "call detection goes on without the excluded window";
    EXPECT_EQ(observed, (std::vector<bool>{true, true, true, false, false, true, true, true}));
}

TEST_F(InfoLoggerTest, EveryKindOfRuleExcludesWhatItMatchesPrivateOrNot)
{
    using Key = Predicate::Key;
    using Comparison = Predicate::Comparison;
    // Every rule is tried alone, so each has to match by its own field. Path components are
    // compared as one string joined with slashes: "Accounts" and "2027" give "Accounts/2027". An
    // unanchored pattern may match inside a text, as "sec.ets" does in "Payroll secrets 2027".
    const struct {
        const char *name;
        Key key;
        Comparison comparison;
        const char *value;
    } rules[] = {
        {"window title", Key::WindowTitle, Comparison::Contains, "PAYROLL"},
        {"address", Key::DocumentPath, Comparison::BeginsWith, "https://bank.example/"},
        {"document title", Key::DocumentTitle, Comparison::EndsWith, "statement"},
        {"application identifier", Key::BundleIdentifier, Comparison::Equals, "org.example.Bank"},
        {"application name", Key::ApplicationTitle, Comparison::Equals, "Bank"},
        {"program file", Key::Executable, Comparison::Contains, "/usr/bin/bank"},
        {"folder path", Key::PathComponents, Comparison::Equals, "Accounts/2027"},
        {"any text", Key::AnyText, Comparison::Matches, "sec.ets"},
        {"pattern", Key::WindowTitle, Comparison::Matches, "^Payroll \\w+ \\d{4}$"},
    };
    // Private samples lose their title and address before they are recorded, so the rules have to
    // be applied while those are still there. Two passes over nine rules make 18 samples, each of
    // them excluded.
    for (const bool isPrivate : {false, true}) {
        for (const auto &rule : rules) {
            SCOPED_TRACE(std::string(rule.name) + (isPrivate ? " (private)" : ""));
            exclude({Predicate::comparison(rule.key, rule.comparison, QString::fromLatin1(rule.value))});
            extractor.current = [] {
                return VantryTest::makeActivity(QStringLiteral("org.example.Bank"), QStringLiteral("Payroll secrets 2027"));
            };
            extractor.extract = [isPrivate](VantryUI::VQActivity &activity) {
                activity.details().setDocumentPath(QStringLiteral("https://bank.example/accounts"));
                activity.details().setDocumentTitle(QStringLiteral("Monthly statement"));
                activity.details().setPathComponents(QStringList{QStringLiteral("Accounts"), QStringLiteral("2027")});
                activity.details().setIsPrivateActivity(isPrivate);
            };
            // The counter runs on through the loop, so each rule is checked by the increase it
            // causes.
            const qint64 excluded = logger.excludedSampleCount();
            logger.sampleNow();
            EXPECT_EQ(logger.excludedSampleCount(), excluded + 1);
        }
    }
    EXPECT_TRUE(activities().empty());
    // Not even an application entry may be created for an excluded sample.
    EXPECT_TRUE(VantryDatabase::Application::fetchAll(wrapper->db()).empty());

    // A rule that matches something else lets the sample through.
    exclude({Predicate::comparison(Key::WindowTitle, Comparison::Contains, QStringLiteral("Holiday"))});
    // The scripts of the last loop pass are still in place, so this sample is the private one; it
    // passes the rules and is recorded.
    logger.sampleNow();
    EXPECT_EQ(activities().size(), 1u);
}

TEST_F(InfoLoggerTest, RulesWithoutAComparisonExcludeNothing)
{
    // An "and" over no conditions is true by ordinary logic and would exclude every window, so an
    // empty compound has to count as no rule. Text that is not a predicate is treated the same
    // way.
    const char *stored[] = {"{}", R"({"operator":"and","subpredicates":[]})", R"({"operator":"or","subpredicates":[]})", "not a predicate",
                            "[1,2]"};
    front(QStringLiteral("Report"));
    for (const char *text : stored) {
        SCOPED_TRACE(text);
        // Written straight to the key, because exclude() could not produce these texts.
        HelperPreferences::sharedInstance().set(QString::fromLatin1(text), HelperPreferences::Settings::exclusionsPredicate.key);
        const qint64 samples = logger.sampleCount();
        logger.sampleNow();
        EXPECT_EQ(logger.sampleCount(), samples + 1);
        EXPECT_EQ(logger.excludedSampleCount(), 0);
        ASSERT_NE(logger.lastActivity(), nullptr);
    }
}

TEST_F(InfoLoggerTest, ChangedRulesTakeEffectAtTheNextSampleAndAreParsedOncePerChange)
{
    front(QStringLiteral("Payroll secrets 2027"));
    logger.start();
    clock.advance(3s);
    ASSERT_EQ(activities().size(), 1u);

    exclude({Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Contains, QStringLiteral("Payroll"))});
    // Samples 4 to 8 are excluded, so the row keeps the end it got at 3 s.
    clock.advance(5s);
    EXPECT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(3)) << "excluded from the first sample after the change";
    EXPECT_EQ(logger.excludedSampleCount(), 5);
    // The first three samples had no rules to parse, so the single parse belongs to the five
    // excluded samples, which share its result.
    const int parses = logger.exclusions().parseCount();
    EXPECT_EQ(parses, 1) << "five samples, one parse";

    HelperPreferences::sharedInstance().setExclusionsPredicate(std::nullopt);
    // The samples at 9 and 10 s are recorded again, in a new row, since the excluded time
    // separates them from the first.
    clock.advance(2s);
    ASSERT_EQ(activities().size(), 2u);
    EXPECT_EQ(activities()[1].startDate, at(9));
    EXPECT_EQ(logger.exclusions().parseCount(), parses) << "no rules, nothing to parse";
}

// The title and address of a private sample are withheld from every receiver checked here: the
// row, the call detector, the observer and the activity kept in memory. The private flag and the
// application identifier remain.
TEST_F(InfoLoggerTest, OfAPrivateSampleNothingButItsApplicationLeavesTheEngine)
{
    front(QStringLiteral("Bank statement - Chromium (Incognito)"), QStringLiteral("org.chromium.Chromium"));
    extractor.extract = [](VantryUI::VQActivity &activity) {
        activity.details().setDocumentPath(QStringLiteral("https://bank.example/"));
        activity.details().setIsPrivateActivity(true);
    };
    // Three outcomes can be told apart: "unset" if the observer never ran, "no activity" if it was
    // given none, and an empty optional if it got an activity without a title, which is the
    // expected one.
    std::optional<QString> observedTitle = QStringLiteral("unset");
    logger.setSampleObserver([&](const VantryUI::VQActivity *activity, const std::optional<AppActivity> &) {
        observedTitle = activity ? activity->details().windowTitle() : QStringLiteral("no activity");
    });
    logger.sampleNow();
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_TRUE(activities()[0].isPrivate);
    EXPECT_EQ(activities()[0].windowTitle, std::nullopt);
    EXPECT_EQ(activities()[0].documentPath, std::nullopt);
    ASSERT_EQ(calls.seenTitles.size(), 1);
    EXPECT_EQ(calls.seenTitles[0], std::nullopt) << "call detection names calls after what it is given";
    EXPECT_EQ(observedTitle, std::nullopt);
    ASSERT_NE(logger.lastActivity(), nullptr);
    EXPECT_TRUE(logger.lastActivity()->details().isPrivateActivity());
    EXPECT_EQ(logger.lastActivity()->details().documentPath(), std::nullopt);
    EXPECT_EQ(logger.lastActivity()->applicationBundleIdentifier(), QStringLiteral("org.chromium.Chromium"));
}

TEST_F(InfoLoggerTest, ASampleWhoseFrontWindowChangedWhileItWasReadIsDropped)
{
    front(QStringLiteral("Report"));
    bool unchanged = true;
    // Captures the flag by reference, so the test can change the answer between samples.
    extractor.stillInFront = [&](const VantryUI::VQActivity &) { return unchanged; };
    logger.start();
    clock.advance(2s);
    unchanged = false;
    // The sample at 3 s was read from a window that is no longer in front, so its details could
    // belong to two different windows. It is counted and dropped, and call detection runs without
    // an activity.
    clock.advance(1s);
    EXPECT_EQ(logger.lastActivity(), nullptr);
    EXPECT_EQ(logger.droppedSampleCount(), 1);
    EXPECT_EQ(calls.seenActivities.last(), false);
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(2)) << "the dropped sample extends nothing";
    unchanged = true;
    // One dropped sample has no lasting effect: the sample at 4 s is recorded normally.
    clock.advance(1s);
    EXPECT_EQ(activities().back().endDate, at(4));
}

// The extraction service as the engine meets it: a listener in this process that answers with
// what the test scripts, at once or only when the test says so.
class InfoLoggerServiceTest : public InfoLoggerTest {
protected:
    void SetUp() override
    {
        InfoLoggerTest::SetUp();
        listener.setRequestHandler([this](const QVariantMap &record, int pid, Platform::XPCReply reply) {
            requests.append({record, pid});
            // With a script set, the reply goes out from inside the handler. Without one it is
            // kept, and the engine waits until the test sends it or the time runs out.
            if (answer)
                reply(answer(VantryUI::VQActivityDetails::fromRecord(record)).toRecord());
            else
                heldReplies.append(std::move(reply));
        });
        logger.setInfoExtractorServiceClient(std::make_unique<VantryUI::InfoExtractorServiceClient>(
            std::make_unique<Platform::XPCConnection>(std::make_shared<Platform::InProcessXPCTransport>(listener))));
    }
    void TearDown() override
    {
        // The client's transport refers to the listener, a member of this fixture that is
        // destroyed before the logger in the base. Removing the client here keeps the logger from
        // holding one whose listener is gone.
        logger.setInfoExtractorServiceClient(nullptr);
        InfoLoggerTest::TearDown();
    }
    // Lets the request and its reply through the main queue without moving the clock.
    void deliver()
    {
        // Handling one queued step can queue the next, the request first and then the reply, so a
        // single pass might not be enough.
        for (int round = 0; round < 10; ++round)
            clock.runPending();
    }

    Platform::XPCServiceListener listener{Platform::XPCServiceAddress{}};
    // Left empty, it makes the handler above hold back its replies.
    std::function<VantryUI::VQActivityDetails(VantryUI::VQActivityDetails)> answer;
    QList<QPair<QVariantMap, int>> requests;
    QList<Platform::XPCReply> heldReplies;
};

TEST_F(InfoLoggerServiceTest, TheServicesReplyIsMergedIntoTheRecordedSample)
{
    answer = [](VantryUI::VQActivityDetails details) {
        details.setDocumentPath(QStringLiteral("https://example.org/page"));
        details.setWindowTitle(QStringLiteral("Page"));
        return details;
    };
    front(QStringLiteral("Page - Chromium"), QStringLiteral("org.chromium.Chromium"));
    logger.sampleNow();
    EXPECT_TRUE(logger.isSampling()) << "the sample waits for the reply without blocking";
    // No row is written ahead of the reply, so there is no half-filled one to correct later.
    EXPECT_TRUE(activities().empty());
    deliver();
    EXPECT_FALSE(logger.isSampling());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].second, 4242);
    // The request carries the title the helper read; the row below has the shorter one from the
    // reply, so the service's values win where both sides have one.
    EXPECT_EQ(VantryUI::VQActivityDetails::fromRecord(requests[0].first).windowTitle(), QStringLiteral("Page - Chromium"));
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].documentPath, QStringLiteral("https://example.org/page"));
    EXPECT_EQ(activities()[0].windowTitle, QStringLiteral("Page"));
    // The clock has not moved since the fixture was built, hence 0 s.
    EXPECT_EQ(activities()[0].startDate, at(0)) << "recorded at the time it was taken";
}

TEST_F(InfoLoggerServiceTest, ALateReplyIsDroppedAndTheSampleKeepsWhatTheHelperFound)
{
    front(QStringLiteral("Page - Chromium"), QStringLiteral("org.chromium.Chromium"));
    logger.sampleNow();
    deliver();
    // No answer is scripted in this test, so the request has arrived and its reply is being held.
    ASSERT_EQ(heldReplies.size(), 1);
    // Stops one millisecond short of the bound, so the two checks pin the time-out to the exact
    // millisecond.
    clock.advance(std::chrono::milliseconds(VantryUI::InfoExtractorServiceClient::replyTimeout.count() - 1));
    EXPECT_TRUE(logger.isSampling());
    clock.advance(1ms);
    EXPECT_FALSE(logger.isSampling()) << "waits no longer than the bound";
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].windowTitle, QStringLiteral("Page - Chromium"));
    EXPECT_EQ(activities()[0].documentPath, std::nullopt);

    VantryUI::VQActivityDetails late;
    late.setDocumentPath(QStringLiteral("https://example.org/late"));
    // Sends the held reply after the sample has been recorded without it. It must neither change
    // that row nor add another.
    heldReplies.takeFirst()(late.toRecord());
    deliver();
    EXPECT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].documentPath, std::nullopt) << "a late reply changes nothing";
}

TEST_F(InfoLoggerServiceTest, WithoutAnAnswerInTimeTheLastAnswerAboutTheSameWindowAndRecordServes)
{
    bool answers = true;
    // The title is built into the address, so an answer reused for the wrong title would show in
    // the row.
    answer = [&](VantryUI::VQActivityDetails details) {
        details.setDocumentPath(QStringLiteral("https://example.org/") + details.windowTitle().value_or(QString()));
        return details;
    };
    QString title = QStringLiteral("Page");
    quint32 window = 5;
    // Reads title and window by reference, so the changes made further down reach the next sample.
    extractor.current = [&] {
        auto activity = VantryTest::makeActivity(QStringLiteral("org.chromium.Chromium"), title);
        activity->setFrontWindowNumber(window);
        return activity;
    };
    const auto sampleWithin = [&](int seconds) {
        // A copy of the script is kept, because answer is emptied for the unanswered samples and
        // put back at the end.
        auto held = answer;
        if (!answers)
            answer = nullptr;
        // Each call takes its sample 100 ms before the full second and spends the rest letting an
        // unanswered request run out. The first two samples thus fall at 0.9 s and 1.9 s, which
        // gives the 1000 ms between start and end checked below.
        clock.advance(std::chrono::seconds(seconds) - 100ms);
        logger.sampleNow();
        deliver();
        clock.advance(100ms);
        answer = held;
    };
    sampleWithin(1);
    answers = false;
    sampleWithin(1);
    ASSERT_EQ(activities().size(), 1u) << "a slow answer does not split the activity";
    EXPECT_EQ(activities()[0].documentPath, QStringLiteral("https://example.org/Page"));
    EXPECT_EQ(activities()[0].startDate.msecsTo(activities()[0].endDate), 1000) << "the second sample extended it";

    const struct {
        const char *name;
        QString title;
        quint32 window;
    } changes[] = {{"another title", QStringLiteral("Other"), 5}, {"another window", QStringLiteral("Page"), 6}};
    // The remembered answer is about "Page" in window 5. The first change differs from it only in
    // the title, the second only in the window number, and either is enough to make it unusable.
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        title = change.title;
        window = change.window;
        sampleWithin(1);
        EXPECT_EQ(activities().back().documentPath, std::nullopt) << "the last answer was about something else";
        EXPECT_EQ(activities().back().windowTitle, change.title);
    }
}

TEST_F(InfoLoggerServiceTest, ApplicationsWithoutServiceExtractorAndPrivateSamplesAreNotAskedAgain)
{
    answer = [](VantryUI::VQActivityDetails details) {
        details.setNoInfoExtractorFound(true);
        return details;
    };
    front(QStringLiteral("Notes"), QStringLiteral("org.example.Notes"));
    logger.sampleNow();
    deliver();
    // The second sample of the same application sends no request. As the clock stands still and
    // the details are equal, it adds no row either.
    logger.sampleNow();
    deliver();
    EXPECT_EQ(requests.size(), 1) << "the service said once that it has nothing for it";
    EXPECT_EQ(activities().size(), 1u);

    // A sample the helper found private is recorded as private, whatever the service would say.
    answer = [](VantryUI::VQActivityDetails details) {
        details.setIsPrivateActivity(false);
        return details;
    };
    front(QStringLiteral("Secret - Chromium (Incognito)"), QStringLiteral("org.chromium.Chromium"));
    extractor.extract = [](VantryUI::VQActivity &activity) { activity.details().setIsPrivateActivity(true); };
    // Chromium has not been asked about before in this test, so it is the private flag that
    // prevents the request. Without a request the sample is complete when sampleNow() returns, and
    // no deliver() is needed.
    logger.sampleNow();
    EXPECT_FALSE(logger.isSampling());
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(activities().back().isPrivate);
    EXPECT_EQ(activities().back().windowTitle, std::nullopt);
}

TEST_F(InfoLoggerServiceTest, TheServicesAddressCountsForTheRulesAndAPauseWhileWaitingRecordsNothing)
{
    // The helper's own sample has no address, so this rule can match only if the rules are applied
    // after the service's reply has been merged in.
    exclude({Predicate::comparison(Predicate::Key::DocumentPath, Predicate::Comparison::Contains, QStringLiteral("bank.example"))});
    answer = [](VantryUI::VQActivityDetails details) {
        details.setDocumentPath(QStringLiteral("https://bank.example/"));
        return details;
    };
    front(QStringLiteral("Online banking - Chromium"), QStringLiteral("org.chromium.Chromium"));
    logger.sampleNow();
    deliver();
    EXPECT_EQ(logger.excludedSampleCount(), 1);
    EXPECT_TRUE(activities().empty());

    HelperPreferences::sharedInstance().setExclusionsPredicate(std::nullopt);
    logger.sampleNow();
    // The request is already on its way when tracking goes off. The reply still ends the sample,
    // but the engine has to look at the tracking state again before it records anything.
    logger.setShouldTrack(false);
    deliver();
    EXPECT_FALSE(logger.isSampling());
    EXPECT_TRUE(activities().empty()) << "paused before the reply came";
}

TEST_F(InfoLoggerServiceTest, PrivateFlagOfTheHelperSurvivesTheMerge)
{
    VantryUI::VQActivityDetails sent;
    sent.setIsPrivateActivity(true);
    VantryUI::VQActivityDetails reply;
    reply.setDocumentPath(QStringLiteral("https://example.org/"));
    // The merge keeps the private flag if either side set it, first the helper and then the
    // service, so neither can clear what the other found.
    EXPECT_TRUE(VantryUI::InfoExtractorServiceClient::merged(sent, reply.toRecord()).isPrivateActivity());
    sent.setIsPrivateActivity(false);
    reply.setIsPrivateActivity(true);
    EXPECT_TRUE(VantryUI::InfoExtractorServiceClient::merged(sent, reply.toRecord()).isPrivateActivity());
}

} // namespace
