#include "SamplingFakes.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Frameworks/VantryUI/StatusItemInfoProvider.h"
#include "Frameworks/VantryUI/StatusItemPresenter.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace std::chrono_literals;
using VantryDatabase::AppActivity;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryUI::StatusItemInfoProvider;

namespace {

class CountingPresenter final : public VantryUI::StatusItemPresenter {
public:
    void updateStatusItemProperties() override { ++updates; }
    void updateSyncStatusItemWithTitle(const std::optional<QString> &) override { }
    int updates = 0;
};

const QDateTime nine = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

// Recorded activity from offset seconds after nine, for seconds.
VantryDatabase::AppActivityWithStrings spent(int seconds, std::optional<qint64> projectID, int offset = 0)
{
    VantryDatabase::AppActivityWithStrings activity;
    activity.activity.startDate = nine.addSecs(offset);
    activity.activity.endDate = activity.activity.startDate.addSecs(seconds);
    if (projectID)
        activity.activity.projectID = Identifier<Project>(*projectID);
    return activity;
}

VantryDatabase::TaskActivity entry(int offset, int seconds, qint64 projectID)
{
    VantryDatabase::TaskActivity task;
    task.startDate = nine.addSecs(offset);
    task.endDate = task.startDate.addSecs(seconds);
    task.projectID = Identifier<Project>(projectID);
    return task;
}

Project scored(qint64 id, double score)
{
    Project project;
    project.id = Identifier<Project>(id);
    project.productivityScore = score;
    return project;
}

// The tray's score is the Stats layout's: the time-weighted rating over all the time, time on
// no project weighing 0, and time entries in place of what they cover when they count.
TEST(StatusItemInfoProviderValues, ProductivityIsTheScoreTheStatsShow)
{
    const std::vector<Project> projects{scored(1, 1.0), scored(2, 0.0), scored(3, -1.0)};
    struct Case {
        const char *name;
        std::vector<VantryDatabase::AppActivityWithStrings> activities;
        std::vector<VantryDatabase::TaskActivity> tasks;
        bool includeTasks;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"nothing recorded", {}, {}, false, std::nullopt},
        {"only unassigned time", {spent(600, std::nullopt)}, {}, false, 0},
        {"productive", {spent(600, 1)}, {}, false, 100},
        {"distracting", {spent(600, 3)}, {}, false, -100},
        {"neutral", {spent(600, 2)}, {}, false, 0},
        {"an hour each of productive, neutral and nothing",
         {spent(3600, 1), spent(3600, 2, 3600), spent(3600, std::nullopt, 7200)},
         {},
         false,
         33},
        {"zero-length and unknown projects weigh nothing", {spent(0, 3), spent(600, 99), spent(600, 1, 600)}, {}, false, 50},
        {"time entries left out", {spent(600, 1)}, {entry(0, 600, 3)}, false, 100},
        {"a time entry replaces what it covers", {spent(600, 1), spent(600, 1, 600)}, {entry(0, 600, 3)}, true, 0},
    };
    const VantryDatabase::DateRange day(nine.addSecs(-9 * 3600), nine.addSecs(15 * 3600));
    for (const auto &c : cases) {
        const auto apps = std::make_shared<const std::vector<VantryDatabase::AppActivityWithStrings>>(c.activities);
        const auto tasks = std::make_shared<const std::vector<VantryDatabase::TaskActivity>>(c.tasks);
        EXPECT_EQ(StatusItemInfoProvider::productivityScorePercent(apps, tasks, projects, day, c.includeTasks, nine.addSecs(3600 * 5)),
                  c.expected)
            << c.name;
    }
}

TEST(StatusItemInfoProviderValues, ElapsedTimeShowsHoursAndMinutes)
{
    for (const auto &[seconds, text] : std::vector<std::pair<qint64, const char *>>{
             {0, "0:00"}, {59, "0:00"}, {3599, "0:59"}, {3600, "1:00"}, {36300, "10:05"}, {-5, "0:00"}})
        EXPECT_EQ(StatusItemInfoProvider::elapsedTimeText(seconds), QString::fromLatin1(text)) << seconds;
}

class StatusItemInfoProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        wrapper = VantryUI::DatabaseWrapper::open(options);
        provider.setInfoLogger(&logger);
        logger.setShouldTrack(true);
    }
    void TearDown() override
    {
        wrapper.reset();
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    VantryUI::InfoLogger logger;
    StatusItemInfoProvider provider;
    Platform::StatusItem statusItem;
    Platform::MenuItem productivity{QStringLiteral("Productivity")};
    Platform::MenuItem taskInfo{QStringLiteral("Task")};
};

TEST_F(StatusItemInfoProviderTest, ARunningTimerShowsInTheTitleAndTheTaskItem)
{
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_EQ(statusItem.title(), QString());
    EXPECT_TRUE(taskInfo.isHidden());
    EXPECT_TRUE(productivity.isHidden()) << "no assigned time today";

    wrapper->activityWriter()->ongoingTaskActivityManager().startTaskActivity(QStringLiteral("Draft"), std::nullopt);
    clock.advance(5min);
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_EQ(statusItem.title(), QStringLiteral("0:05 · Draft"));
    EXPECT_FALSE(taskInfo.isHidden());
    EXPECT_TRUE(taskInfo.title().startsWith(QStringLiteral("Timer: Draft ("))) << taskInfo.title().toStdString();
    EXPECT_EQ(statusItem.toolTip(), QStringLiteral("Tracking your activities"));
}

// Today's score is the Stats layout's: today's time weighted by its projects' scores, time on no
// project weighing nothing; yesterday's time does not count (60 of 150 minutes at 1: 40%).
TEST_F(StatusItemInfoProviderTest, TheScoreItemShowsTodaysAssignedTimeWeightedByProject)
{
    const QDateTime now = clock.now();
    Project productive;
    Project neutral;
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
        productive = m.insertProject(std::nullopt, QStringLiteral("Work"), std::nullopt, std::nullopt, QString(), 1, false, std::nullopt,
                                     {});
        neutral = m.insertProject(std::nullopt, QStringLiteral("Admin"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
        const auto application = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                 QStringLiteral("Editor"));
        const auto add = [&](const QDateTime &start, qint64 minutes, std::optional<Identifier<Project>> project) {
            AppActivity activity;
            activity.startDate = start;
            activity.endDate = start.addSecs(minutes * 60);
            activity.applicationID = application;
            activity.projectID = project;
            m.insertAppActivity(activity);
        };
        add(now.addSecs(-3 * 3600), 60, productive.id);
        add(now.addSecs(-2 * 3600), 60, neutral.id);
        add(now.addSecs(-1 * 3600), 30, std::nullopt);
        add(now.addDays(-1), 120, neutral.id);
    });
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_FALSE(productivity.isHidden());
    EXPECT_EQ(productivity.title().toStdString(), "Productivity Score Today: 40%");
}

// The timer's refreshes while the menu is closed show the score read last; the menu that opens
// reads the day again, and so does a refresh once the score is old or no longer today's (another
// day, another start of the day, time entries counted or not).
TEST_F(StatusItemInfoProviderTest, TheScoreIsReadAgainWhenTheMenuOpensOrWhatItWasReadForChanged)
{
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    preferences.removeObject(QStringLiteral("hourShift"));
    preferences.removeObject(QStringLiteral("includeTaskActivitiesInProductivityScore"));
    Project productive;
    Project distracting;
    Identifier<VantryDatabase::Application> application;
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
        productive = m.insertProject(std::nullopt, QStringLiteral("Work"), std::nullopt, std::nullopt, QString(), 1, false, std::nullopt,
                                     {});
        distracting = m.insertProject(std::nullopt, QStringLiteral("News"), std::nullopt, std::nullopt, QString(), -1, false, std::nullopt,
                                      {});
        application = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"));
    });
    // Rows one after the other from 05:00 of the test's day (the clock starts at 09:00).
    QDateTime cursor = clock.now().addSecs(-4 * 3600);
    const auto add = [&](qint64 minutes, const Project &project) {
        wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
            AppActivity activity;
            activity.startDate = cursor;
            activity.endDate = cursor.addSecs(minutes * 60);
            activity.applicationID = application;
            activity.projectID = project.id;
            m.insertAppActivity(activity);
        });
        cursor = cursor.addSecs(minutes * 60);
    };
    struct Step {
        const char *name;
        std::function<void()> change;
        std::chrono::seconds later;
        bool menuOpen;
        const char *score; // nothing: the item is hidden
    };
    const std::vector<Step> steps{
        {"the first refresh", [&] { add(60, productive); }, 0s, false, "100"},
        {"a refresh 20 s later keeps it", [&] { add(60, distracting); }, 20s, false, "100"},
        {"the menu opens", [] {}, 0s, true, "0"},
        {"a refresh after the menu closed keeps what it showed", [&] { add(60, productive); }, 20s, false, "0"},
        {"a refresh once the score is old", [] {}, 5min, false, "33"},
        {"another start of the day", [&] { add(30, productive), preferences.setHourShift(3); }, 1s, false, "43"},
        {"time entries counted", [&] { add(30, distracting), preferences.setIncludeTaskActivitiesInProductivityScore(true); }, 1s, false,
         "25"},
        {"late that evening, the day starting at midnight again",
         [&] {
             preferences.removeObject(QStringLiteral("hourShift"));
             clock.setWallClock(QDateTime(clock.now().toLocalTime().date(), QTime(23, 57), Qt::LocalTime));
         },
         0s, false, "25"},
        {"a refresh just after the day ended", [] {}, 3min, false, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        clock.advance(step.later);
        provider.setStatusItemHighlighted(step.menuOpen);
        provider.updateStatusItem(statusItem, &productivity, &taskInfo);
        provider.setStatusItemHighlighted(false);
        if (!step.score) {
            EXPECT_TRUE(productivity.isHidden()) << "nothing recorded today";
            continue;
        }
        EXPECT_FALSE(productivity.isHidden());
        EXPECT_EQ(productivity.title().toStdString(), std::string("Productivity Score Today: ") + step.score + "%");
    }
    preferences.removeObject(QStringLiteral("hourShift"));
    preferences.removeObject(QStringLiteral("includeTaskActivitiesInProductivityScore"));
}

TEST_F(StatusItemInfoProviderTest, TheIconTakesTheRunningTimersProjectColourWhenTheTrackingPaneSaysSo)
{
    auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
    preferences.removeObject(QStringLiteral("colorStatusItemForCurrentTaskProject"));
    Project red;
    Project blue;
    ASSERT_TRUE(wrapper->db().mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
        red = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QStringLiteral("#ff0000"), 1.0, false,
                              std::nullopt, {});
        blue = m.insertProject(std::nullopt, QStringLiteral("Admin"), std::nullopt, std::nullopt, QStringLiteral("#0000ff"), 1.0, false,
                               std::nullopt, {});
    }));
    // Whether the icon has a pixel of about that colour.
    const auto drawnIn = [&](const QColor &color) {
        const QImage drawn = statusItem.image().icon().pixmap(32, 32).toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                if (pixel.alpha() > 0 && std::abs(pixel.red() - color.red()) < 40 && std::abs(pixel.green() - color.green()) < 40
                    && std::abs(pixel.blue() - color.blue()) < 40)
                    return true;
            }
        return false;
    };
    auto &timers = wrapper->activityWriter()->ongoingTaskActivityManager();
    timers.startTaskActivity(QStringLiteral("Draft"), red.id);
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    // On by default: drawn in the project's red, no longer the plain symbol.
    EXPECT_TRUE(statusItem.image().symbolName().isEmpty());
    EXPECT_TRUE(drawnIn(Qt::red)) << "the icon is not drawn in the project's colour";

    // The refreshes of the title keep the icon drawn: the tray is not sent it again each time.
    const qint64 drawn = statusItem.image().icon().cacheKey();
    clock.advance(20s);
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_EQ(statusItem.image().icon().cacheKey(), drawn);

    timers.stopRunningActivityWithShowNotification(false, false);
    timers.startTaskActivity(QStringLiteral("Mail"), blue.id);
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_TRUE(drawnIn(Qt::blue)) << "the icon kept the previous project's colour";
    EXPECT_FALSE(drawnIn(Qt::red));

    preferences.setColorStatusItemForCurrentTaskProject(false);
    provider.updateStatusItem(statusItem, &productivity, &taskInfo);
    EXPECT_EQ(statusItem.image().symbolName(), QStringLiteral("timer"));
    preferences.removeObject(QStringLiteral("colorStatusItemForCurrentTaskProject"));
}

TEST_F(StatusItemInfoProviderTest, TheToolTipTellsTheEnginesStateAndRunningCalls)
{
    auto log = std::make_shared<QStringList>();
    VantryTest::RecordingCallDetector calls(log);
    calls.description = QStringLiteral("Zoom call (5m)");
    logger.setCallDetector(&calls);
    logger.setShouldTrack(false);
    provider.updateStatusItem(statusItem, nullptr, nullptr);
    EXPECT_EQ(statusItem.toolTip(), QStringLiteral("Tracking is paused\nZoom call (5m)"));
}

// What the item and the two menu items say in each state of the tracker. While the database
// cannot be opened nothing is recorded: that comes before everything else, with the reason, and
// no timer or score is read.
TEST_F(StatusItemInfoProviderTest, TheItemSaysWhatTheTrackerDoes)
{
    const VantryDatabase::DatabaseProblem damaged{QStringLiteral("/home/u/.local/share/Vantry/Vantry.sqlite"),
                                                  QStringLiteral("The file is damaged or is not a Vantry database.")};
    const QString notRecording = QStringLiteral("Not recording: Vantry cannot open its database");
    auto log = std::make_shared<QStringList>();
    VantryTest::ScriptedExtractor extractor(log);
    extractor.current = [] { return VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft")); };
    VantryTest::RecordingCallDetector calls(log);
    VantryUI::SimulatedIdleTimeSource idle;
    logger.setInfoExtractor(&extractor);
    logger.setCallDetector(&calls);
    logger.setIdleTimeSource(&idle);
    VantryLegacy::HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(true);

    struct Case {
        const char *name;
        std::function<void()> set;
        QString toolTip;
        QString symbol;
        // The timer item and the score item: their titles, or nothing when hidden.
        std::optional<QString> taskInfo;
        std::optional<QString> productivity;
    };
    const QList<Case> cases{
        {"tracking", [] {}, QStringLiteral("Tracking your activities"), QStringLiteral("clock"), std::nullopt, std::nullopt},
        {"paused", [&] { logger.setShouldTrack(false); }, QStringLiteral("Tracking is paused"), QStringLiteral("clock"), std::nullopt,
         std::nullopt},
        {"idle",
         [&] {
             idle.setIdleTime(std::chrono::hours(1));
             logger.start();
             clock.advance(std::chrono::seconds(2));
             ASSERT_TRUE(logger.isIdle());
         },
         QStringLiteral("Not recording while you are away"), QStringLiteral("clock"), std::nullopt, std::nullopt},
        {"in a call", [&] { calls.description = QStringLiteral("Zoom call (5m)"); },
         QStringLiteral("Tracking your activities\nZoom call (5m)"), QStringLiteral("clock"), std::nullopt, std::nullopt},
        {"a timer runs",
         [&] { wrapper->activityWriter()->ongoingTaskActivityManager().startTaskActivity(QStringLiteral("Draft"), std::nullopt); },
         QStringLiteral("Tracking your activities"), QStringLiteral("timer"), QStringLiteral("Timer: Draft (0m)"), std::nullopt},
        {"the database cannot be opened",
         [&] {
             wrapper.reset();
             VantryUI::DatabaseWrapper::clearSharedInstance();
             provider.setDatabaseProblem(damaged);
         },
         notRecording + u'\n' + damaged.reason, QStringLiteral("exclamationmark.triangle"), notRecording, damaged.reason},
        {"the database cannot be opened, paused and in a call",
         [&] {
             provider.setDatabaseProblem(damaged);
             logger.setShouldTrack(false);
             calls.description = QStringLiteral("Zoom call (5m)");
         },
         notRecording + u'\n' + damaged.reason + QStringLiteral("\nZoom call (5m)"), QStringLiteral("exclamationmark.triangle"),
         notRecording, damaged.reason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        provider.updateStatusItem(statusItem, &productivity, &taskInfo);
        EXPECT_EQ(statusItem.toolTip(), c.toolTip);
        EXPECT_EQ(statusItem.image().symbolName(), c.symbol);
        EXPECT_EQ(taskInfo.isHidden() ? std::nullopt : std::optional<QString>(taskInfo.title()), c.taskInfo);
        EXPECT_EQ(productivity.isHidden() ? std::nullopt : std::optional<QString>(productivity.title()), c.productivity);
        // Each case starts from a tracker that records (a pause ends an idle period).
        logger.stop();
        logger.setShouldTrack(false);
        logger.setShouldTrack(true);
        idle.setIdleTime(std::chrono::milliseconds(0));
        calls.description.reset();
        provider.setDatabaseProblem(std::nullopt);
        if (wrapper)
            wrapper->activityWriter()->ongoingTaskActivityManager().stopRunningActivityWithShowNotification(false, false);
    }
    logger.setInfoExtractor(nullptr);
    logger.setCallDetector(nullptr);
    logger.setIdleTimeSource(nullptr);
}

TEST_F(StatusItemInfoProviderTest, UpdateRequestsAreCoalescedAndTimerChangesAskForOne)
{
    CountingPresenter presenter;
    provider.setPresenter(&presenter);
    provider.dispatchStatusUpdateRequest();
    provider.dispatchStatusUpdateRequest(QStringLiteral("appearance"));
    EXPECT_EQ(presenter.updates, 0);
    clock.runPending();
    EXPECT_EQ(presenter.updates, 1);

    Platform::DistributedNotificationCenter::defaultCenter().post(
        VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName);
    clock.runPending();
    clock.runPending();
    EXPECT_EQ(presenter.updates, 2);
    provider.setPresenter(nullptr);
}

TEST_F(StatusItemInfoProviderTest, SyncStatusIsUnavailable)
{
    std::optional<QString> text;
    provider.getSyncStatusDescription(std::nullopt, true, [&](const std::optional<QString> &t) { text = t; });
    EXPECT_EQ(text, QStringLiteral("Sync Unavailable"));
    Platform::MenuItem item(QStringLiteral("Sync Status"));
    provider.prepareSyncStatusMenuItem(item);
    EXPECT_EQ(item.title(), QStringLiteral("Sync Unavailable"));

    wrapper.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
    provider.getSyncStatusDescription(std::nullopt, true, [&](const std::optional<QString> &t) { text = t; });
    EXPECT_FALSE(text);
}

} // namespace
