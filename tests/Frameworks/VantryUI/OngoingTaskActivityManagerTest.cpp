/*
 * Runs two managers, one in helper mode and one in main application mode, on the same database and
 * notification center, and checks how timers are started, switched, stopped and edited. The helper
 * writes timers itself, while the main application posts a request that the helper carries out.
 * Such requests are delivered by clock.runPending(), so a test must call it before looking at
 * their effect. A recording presenter stands in for the editors and the stop notice, and
 * clock.advance() moves the time between steps.
 */
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Frameworks/VantryUI/TaskActivityEditorPresenter.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;
using VantryUI::OngoingTaskActivityManager;

namespace {

// Keeps the arguments of each call in order instead of opening anything. SetUp gives it to the
// helper alone, so whatever it records came through the helper, even when the main application
// asked for it.
class RecordingEditorPresenter final : public VantryUI::TaskActivityEditorPresenter {
public:
    void presentEditorToStartTaskActivity(std::optional<Identifier<Project>> suggestedProjectID) override
    {
        startEditors.push_back(suggestedProjectID);
    }
    void presentEditorForTaskActivity(const TaskActivity &taskActivity, bool center) override { edited.push_back({taskActivity, center}); }
    void presentTaskActivityStoppedNotification(const TaskActivity &taskActivity, bool autoStopped) override
    {
        stopped.push_back({taskActivity, autoStopped});
    }
    void presentEditorToAddTaskActivity(const QDateTime &start, const QDateTime &end) override { added.push_back({start, end}); }
    // An empty optional in this list means that the editor was opened without a suggested project;
    // an empty list means that it wasn't opened.
    std::vector<std::optional<Identifier<Project>>> startEditors;
    std::vector<std::pair<QDateTime, QDateTime>> added;
    // The flag is the center argument here and autoStopped in the list below.
    std::vector<std::pair<TaskActivity, bool>> edited;
    std::vector<std::pair<TaskActivity, bool>> stopped;
};

class OngoingTaskActivityManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        VantryDatabase::Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
        // Both managers get the same database and center. That is how a request from main reaches
        // the helper, and how main then sees the timer the helper wrote.
        helper = std::make_unique<OngoingTaskActivityManager>(*db, OngoingTaskActivityManager::Mode::helper, &center);
        main = std::make_unique<OngoingTaskActivityManager>(*db, OngoingTaskActivityManager::Mode::mainApplication, &center);
        helper->setEditorPresenter(&editors);
        // Counts update notices from either manager. They arrive with the clock's pending work, so
        // the count is complete after clock.runPending().
        center.addObserver(VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName, &owner,
                           [this](const Platform::Notification &) { ++updates; });
        // The preferences are one shared instance that outlives a test, so the setting is put back
        // here; otherwise a test that turns it on would change the suggestions in the next one.
        VantryLegacy::HelperPreferences::sharedInstance().setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(false);
    }

    // Answers the project as apply returned it, so its identifier can be used straight away.
    Project project(const QString &title)
    {
        Project created;
        db->mutate([&](VantryDatabase::DatabaseMutator &m) {
            Project::Create c;
            c.title = title;
            created = c.apply(m);
        });
        return created;
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    Platform::DistributedNotificationCenter center{std::nullopt};
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    std::unique_ptr<OngoingTaskActivityManager> helper;
    std::unique_ptr<OngoingTaskActivityManager> main;
    RecordingEditorPresenter editors;
    QObject owner;
    int updates = 0;
};

TEST_F(OngoingTaskActivityManagerTest, TheHelperStartsSwitchesAndStopsItsTimer)
{
    EXPECT_FALSE(helper->hasRunningActivity());
    const auto review = helper->startTaskActivity(QStringLiteral("Review"), std::nullopt);
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->isRunning);
    clock.advance(10min);

    // The project is created before the timer starts, as it is an argument of the call. The title
    // is two spaces, which must be stored as no title instead of as blanks.
    const auto writing = helper->startTaskActivity(QStringLiteral("  "), project("Book").id);
    ASSERT_TRUE(writing);
    EXPECT_FALSE(writing->title) << "a blank title is none";
    const auto reviewNow = TaskActivity::fetch(*db, review->id, false);
    ASSERT_TRUE(reviewNow);
    EXPECT_FALSE(reviewNow->isRunning) << "starting another timer stops the running one";
    // Review ran for ten minutes and ends at the very moment the next timer starts, so switching
    // leaves neither a gap nor an overlap.
    EXPECT_EQ(reviewNow->endDate, writing->startDate);
    ASSERT_TRUE(helper->runningTaskActivityInfo());
    EXPECT_EQ(helper->runningTaskActivityInfo()->project->title, QStringLiteral("Book"));

    clock.advance(5min);
    // The first argument asks for the stop notice and the second says whether the stop was
    // automatic; the presenter must receive that second value unchanged, here false.
    const auto stopped = helper->stopRunningActivityWithShowNotification(true, false);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->endDate, clock.now());
    EXPECT_FALSE(helper->hasRunningActivity());
    // With nothing running, the latest entry is still known, and it is the one that was started
    // last, not Review.
    EXPECT_EQ(helper->latestActivity()->id, writing->id);
    ASSERT_EQ(editors.stopped.size(), 1u);
    EXPECT_FALSE(editors.stopped[0].second);
    EXPECT_FALSE(helper->stopRunningActivityWithShowNotification(true, false)) << "nothing left to stop";

    // The switch stops Review and starts the next timer but sends one notice, not two. The failed
    // stop sends none, which leaves 1 + 1 + 1 = 3.
    clock.runPending();
    EXPECT_EQ(updates, 3) << "two starts and one stop tell the main window";
}

TEST_F(OngoingTaskActivityManagerTest, TheMainApplicationAsksTheHelperToStartAndStop)
{
    const Project book = project("Book");
    // The answer is empty although the request was sent, so callers in this mode can't take an
    // empty result for a failure. No timer exists until the pending work has run.
    EXPECT_FALSE(main->startTaskActivity(QStringLiteral("Plan"), book.id)) << "the main application writes no timer itself";
    EXPECT_FALSE(main->hasRunningActivity());
    clock.runPending();
    // Read through main, not the helper: it finds the timer the helper wrote, with the title and
    // project carried over by the request.
    const auto running = main->runningTaskActivityInfo();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->taskActivity.title, QStringLiteral("Plan"));
    EXPECT_EQ(running->taskActivity.projectID, book.id);

    main->stopRunningActivityWithShowNotification(false, false);
    clock.runPending();
    EXPECT_FALSE(helper->hasRunningActivity());
    EXPECT_TRUE(editors.stopped.empty()) << "asked not to tell the user";

    // One project exists in this database, so 9999 matches none. The timer must start all the
    // same, just without a project, so that the user's time is still recorded.
    main->startTaskActivity(QStringLiteral("Orphan"), Identifier<Project>(9999));
    clock.runPending();
    ASSERT_TRUE(helper->runningTaskActivityInfo());
    EXPECT_FALSE(helper->runningTaskActivityInfo()->taskActivity.projectID) << "a project that does not exist is left out";
}

TEST_F(OngoingTaskActivityManagerTest, AStartEditorRequestFromTheMainApplicationReachesTheHelpersDelegate)
{
    int requests = 0;
    // This is the process's default center, not the fixture's own. The request travels over the
    // fixture's center from main to the helper and comes out here as a local notification.
    Platform::NotificationCenter::defaultCenter().addObserver(OngoingTaskActivityManager::startTaskRequestedNotification, &owner,
                                                              [&](const Platform::Notification &) { ++requests; });
    main->showEditorToStartTaskActivity();
    clock.runPending();
    EXPECT_EQ(requests, 1);

    // Posts a raw request without going through a manager. The text begins with a digit, so a
    // reader that stopped at the first other character would take it for project 1; the whole text
    // has to be a number, or no timer starts.
    center.post(VantryUI::StartOngoingActivityNotification::name, {{QStringLiteral("projectID"), QStringLiteral("1; DROP")}});
    clock.runPending();
    EXPECT_FALSE(helper->hasRunningActivity()) << "a malformed request does nothing";
}

TEST_F(OngoingTaskActivityManagerTest, EditorsOpenForTheRunningOrTheLatestEntry)
{
    // With no entry in the database there is neither a running nor a latest one, and the call must
    // pass quietly without opening an editor.
    helper->editRunningOrLatestTask();
    EXPECT_TRUE(editors.edited.empty());

    const Project book = project("Book");
    const auto first = helper->startTaskActivity(QStringLiteral("Draft"), book.id);
    clock.advance(1min);
    // After the stop no timer runs, so the edit falls back to the latest entry, Draft.
    helper->stopRunningActivityWithShowNotification(false, true);
    helper->editRunningOrLatestTask();
    ASSERT_EQ(editors.edited.size(), 1u);
    EXPECT_EQ(editors.edited[0].first.id, first->id);
    EXPECT_TRUE(editors.edited[0].second);

    // Draft is still in the database, but a running timer takes precedence over finished entries.
    const auto second = helper->startTaskActivity(QStringLiteral("Edit"), std::nullopt);
    helper->editRunningOrLatestTask();
    EXPECT_EQ(editors.edited.back().first.id, second->id);

    // The preference is still off at this point, so the editor opens without a suggestion.
    helper->showEditorToStartTaskActivity();
    VantryLegacy::HelperPreferences::sharedInstance().setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(true);
    // With the preference on, the suggestion comes from the latest entry, Edit, which has no
    // project. Draft's project must not be used in its place by searching further back.
    helper->stopRunningActivityWithShowNotification(false, false);
    helper->showEditorToStartTaskActivity();
    ASSERT_EQ(editors.startEditors.size(), 2u);
    EXPECT_FALSE(editors.startEditors[0]);
    EXPECT_FALSE(editors.startEditors[1]) << "the latest entry has no project";
    // Moves the clock on so that the next timer starts later than the entries before it and is
    // clearly the latest.
    clock.advance(1min);
    helper->startTaskActivity(std::nullopt, book.id);
    // The timer for Book is still running, so the suggestion is also taken from a running entry,
    // not just from a stopped one.
    helper->showEditorToStartTaskActivity();
    EXPECT_EQ(editors.startEditors.back(), book.id);
}

// One menu item is used throughout, so each update must set both visibility and title afresh:
// hidden with no entries, then shown again with a title for the running timer, then renamed once
// that timer has stopped.
TEST_F(OngoingTaskActivityManagerTest, TheEditItemNamesWhatItWouldEdit)
{
    Platform::MenuItem item(QStringLiteral("Edit"), QStringLiteral("editRunningOrLatestTask:"));
    helper->updateEditRunningOrLatestTaskMenuItem(item);
    EXPECT_TRUE(item.isHidden());

    helper->startTaskActivity(QStringLiteral("Draft"), std::nullopt);
    helper->updateEditRunningOrLatestTaskMenuItem(item);
    EXPECT_FALSE(item.isHidden());
    EXPECT_EQ(item.title(), QStringLiteral("Edit Running Timer…"));

    clock.advance(1min);
    helper->stopRunningActivityWithShowNotification(false, false);
    helper->updateEditRunningOrLatestTaskMenuItem(item);
    EXPECT_EQ(item.title(), QStringLiteral("Edit Latest Time Entry…"));
}

} // namespace
