#include "SamplingFakes.h"

#include "Frameworks/VantryDatabase/AppActivity.h"
#include "Frameworks/VantryDatabase/Application.h"
#include "Frameworks/VantryDatabase/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using VantryDatabase::AppActivity;
using VantryLegacy::HelperPreferences;
using VantryUI::InfoLogger;

namespace {

class InfoLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        auto &preferences = HelperPreferences::sharedInstance();
        preferences.removeObject(InfoLogger::idleTimeThresholdKey);
        preferences.setShouldSuspendTrackingUponIdle(true);
        preferences.setShouldAskForTaskAfterIdle(true);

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
        presenter.states.clear();
    }

    void TearDown() override
    {
        logger.stop();
        wrapper.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    std::vector<AppActivity> activities() const
    {
        const QDateTime start = clock.now().addDays(-1);
        return AppActivity::fetch(wrapper->db(), VantryDatabase::DateRange(start, start.addDays(3)));
    }

    // The frontmost window shows title from now on.
    void front(const QString &title, const QString &bundle = QStringLiteral("org.example.Writer"))
    {
        extractor.current = [bundle, title] { return VantryTest::makeActivity(bundle, title); };
    }

    QDateTime at(int seconds) const { return start.addSecs(seconds); }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    const QDateTime start = clock.now();
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    VantryTest::CallLog log = std::make_shared<QStringList>();
    VantryTest::ScriptedExtractor extractor{log};
    VantryTest::RecordingCallDetector calls{log};
    InfoLogger logger;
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
    clock.advance(2001ms);

    const QStringList oneSample{QStringLiteral("getCurrentActivity"), QStringLiteral("callInfoExtractorFor"),
                                QStringLiteral("updateCallStatusForActivity")};
    EXPECT_EQ(*log, oneSample + oneSample + oneSample);
    EXPECT_EQ(logger.sampleCount(), 3);
    ASSERT_TRUE(logger.lastActivity());
    EXPECT_EQ(logger.lastActivity()->details().documentPath(), QStringLiteral("/home/u/draft.txt"))
        << "what the extractor filled in is what is recorded";
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].documentPath, QStringLiteral("/home/u/draft.txt"));
}

TEST_F(InfoLoggerTest, WithoutAnActivityCallsAreStillUpdatedAndNothingIsRecorded)
{
    logger.start();
    clock.advance(2s);
    EXPECT_EQ(*log, (QStringList{QStringLiteral("getCurrentActivity"), QStringLiteral("updateCallStatusForActivity"),
                                 QStringLiteral("getCurrentActivity"), QStringLiteral("updateCallStatusForActivity")}));
    EXPECT_EQ(calls.seenActivities, (QList<bool>{false, false}));
    EXPECT_TRUE(activities().empty());
}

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
    Platform::NotificationCenter::defaultCenter().addObserver(
        InfoLogger::IdlePeriodEndedNotification, &owner,
        [&](const Platform::Notification &n) { idlePeriods.append(n.userInfo); });

    logger.start();
    clock.advance(10s);
    idle.userActed(); // the last input, at 10 s
    clock.advance(60s);
    EXPECT_TRUE(logger.isIdle()) << "60 s without input at 70 s";
    EXPECT_EQ(logger.idleSince(), at(10));
    EXPECT_EQ(presenter.states, (QList<bool>{false}));
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(10)) << "the idle minute is not counted";

    clock.advance(50s);
    EXPECT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].endDate, at(10));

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
    clock.advance(1s);
    EXPECT_TRUE(logger.isIdle());
    EXPECT_EQ(logger.idleSince(), at(300)) << "idle counts from the call's last sample, not from the last input";
    EXPECT_EQ(activities().back().endDate, at(300));
}

TEST_F(InfoLoggerTest, IdleSettingsDecideWhetherIdleTimeIsAskedAtAll)
{
    front(QStringLiteral("Report"));
    idle.setIdleTime(3600s);
    HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(false);
    logger.start();
    clock.advance(3s);
    EXPECT_EQ(idle.requestCount(), 0);
    EXPECT_FALSE(logger.isIdle());
    EXPECT_EQ(activities().back().endDate, at(3));

    HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(true);
    clock.advance(1s);
    EXPECT_TRUE(logger.isIdle()) << "the default threshold is five minutes";

    idle.setIdleTime(std::nullopt);
    clock.advance(1s);
    EXPECT_FALSE(logger.isIdle()) << "an unknown idle time counts as present";
}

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
    EXPECT_FALSE(logger.prepareForShutdownWithIsRelaunch(true));
    clock.advance(3s);
    EXPECT_EQ(logger.sampleCount(), 5);
    EXPECT_EQ(activities().back().endDate, at(5));
}

TEST_F(InfoLoggerTest, StatisticsComeFromTheExtractorUnlessSetOnTheEngine)
{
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
    wrapper.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
    std::optional<bool> recorded;
    logger.setSampleObserver([&](const VantryUI::VQActivity *activity, const std::optional<AppActivity> &row) {
        recorded = activity && row;
    });
    logger.start();
    clock.advance(1s);
    EXPECT_EQ(logger.sampleCount(), 1);
    EXPECT_EQ(recorded, false);
    EXPECT_FALSE(logger.prepareForShutdownWithIsRelaunch(false));
}

} // namespace
