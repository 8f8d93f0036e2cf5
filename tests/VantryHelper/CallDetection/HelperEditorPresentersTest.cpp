/*
 * Drives the helper's call and timer editor presenters with real editor windows, a database file
 * in a temporary folder, a fake clock and a simulated notification center. A test typically opens
 * the database, has a presenter build a window, finds the controller in it and works its fields.
 * The effect is then read from the save handler, the database or the timer manager. No event loop
 * runs in between, so the tests flush deferred deletes and queued work themselves before they
 * check the results.
 */
#include "CallDetectionTestSupport.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"
#include "VantryHelper/CallDetection/HelperCallEditorPresenter.h"
#include "VantryHelper/CallDetection/HelperTaskActivityEditorPresenter.h"
#include "VantryHelper/CallDetection/RunningCallDetector.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using VantryDatabase::Project;
using VantryDatabase::TaskActivity;
using VantryUI::AddOrEditTaskActivityController;
using VantryUI::TaskActivityDescriptor;

class HelperEditorPresentersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test goes on to open a
        // database in a folder that doesn't exist.
        ASSERT_TRUE(folder.isValid());
        resetCallDetectionPreferences();
        // Installed before any test opens the database or builds a detector, so that code asking
        // the scheduler for the time gets the fixed start time.
        clock.install();
        Platform::UserNotificationCenter::setCurrent(&center);
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([](const VantryLegacy::AnalyticsEvent &) {});
    }
    void TearDown() override
    {
        // Windows go first and the shared database last, so that no editor is left alive once the
        // database is cleared. The loop walks a list returned by value, so closing a window
        // doesn't disturb it.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        // Closing may only schedule a window's deletion; without an event loop it happens when
        // these events are sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VantryUI::DatabaseWrapper::clearSharedInstance();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        // The center is a member of the fixture, so its pointer has to be withdrawn before the
        // fixture is destroyed.
        Platform::UserNotificationCenter::setCurrent(nullptr);
        resetCallDetectionPreferences();
    }

    // Each fixture has its own temporary folder, so the file starts out new for every test. The
    // activity writer is requested because the timer test reaches the timer manager through it.
    std::shared_ptr<VantryUI::DatabaseWrapper> openDatabase()
    {
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        return VantryUI::DatabaseWrapper::open(options);
    }
    // The project is filled in through a captured reference and returned right after, which relies
    // on mutate running its callback before it returns.
    Project addProject(VantryDatabase::PotentiallyMutableDatabase &db, const QString &title)
    {
        Project project;
        db.mutate([&](VantryDatabase::DatabaseMutator &m) {
            project = m.insertProject(std::nullopt, title, std::nullopt, std::nullopt, QStringLiteral("#aa3300"), 0, false, std::nullopt,
                                      {});
        });
        return project;
    }
    // The range runs from 40 days before the fake time to one day after it, so entries made for
    // earlier days come back as well and the caller has to sort them out.
    std::vector<TaskActivity> entries(const VantryDatabase::PotentiallyMutableDatabase &db) const
    {
        return TaskActivity::fetch(db, VantryDatabase::DateRange(clock.now().addDays(-40), clock.now().addDays(1)), false);
    }
    // Finds the controller by its type among the window's descendants. A null window gives null,
    // so the caller's ASSERT can report a window that never appeared.
    template <class Editor>
    static Editor *editorIn(QWidget *window)
    {
        return window ? window->findChild<Editor *>() : nullptr;
    }
    static void finishDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared first and therefore destroyed last of the three members.
    QTemporaryDir folder;
    Platform::FakeScheduler clock{QDateTime(QDate(2026, 1, 5), QTime(10, 30), Qt::UTC)};
    Platform::SimulatedNotificationCenter center;
};

TEST_F(HelperEditorPresentersTest, TheCallEditorIsPrefilledFromTheRequestAndSavesTheValuesAsEdited)
{
    auto database = openDatabase();
    const Project project = addProject(database->db(), QStringLiteral("Planning"));
    // Declared before the request, because the save handler keeps a reference to this list.
    QList<TaskActivityDescriptor> saved;
    CallEditorRequest request;
    request.headingLabel = QStringLiteral("Record Meeting Details");
    request.start = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    // The odd 30 seconds show that the editor keeps the end time as given and doesn't round it to
    // a minute.
    request.end = QDateTime(QDate(2026, 1, 5), QTime(10, 25, 30), Qt::UTC);
    request.title = QStringLiteral("Zoom call: Weekly planning");
    request.analyticsAttributes = {false, 5};
    request.provenanceMetadata.appName = QStringLiteral("zoom.us");
    request.provenanceMetadata.serviceName = QStringLiteral("Zoom");
    request.provenanceMetadata.meetingTitle = QStringLiteral("Weekly planning");
    request.selectedProjectID = project.id;
    request.saveHandler = [&](const TaskActivityDescriptor &d) { saved.append(d); };

    HelperCallEditorPresenter presenter;
    presenter.presentCallEditor(request);
    // A QPointer turns null when its widget is destroyed, which the last check of this test
    // depends on; a raw pointer would be left dangling.
    QPointer<QWidget> window = presenter.lastWindow();
    auto *editor = editorIn<AddOrEditTaskActivityController>(window);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(editor->headingLabel(), request.headingLabel);
    EXPECT_EQ(editor->startDate(), request.start);
    EXPECT_EQ(editor->endDate(), request.end);
    EXPECT_EQ(editor->title(), request.title);
    EXPECT_EQ(editor->selectedProjectID(), project.id);
    EXPECT_EQ(editor->provenanceMetadata(), request.provenanceMetadata);
    EXPECT_FALSE(editor->isEditing());

    // Works the widgets themselves instead of the controller's setters, so the path is the one a
    // user takes. The test depends on the object names "titleEdit" and "saveButton".
    window->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Planning with the team"));
    window->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // The window is gone only after this flush, so it has to come before the check on the pointer.
    finishDeferredDeletes();

    ASSERT_EQ(saved.size(), 1);
    // Only the title was edited. The provenance compared below still holds the original meeting
    // title, so renaming the entry doesn't rewrite where it came from.
    EXPECT_EQ(saved[0].title, QStringLiteral("Planning with the team"));
    EXPECT_EQ(saved[0].start, request.start);
    EXPECT_EQ(saved[0].end, request.end);
    EXPECT_EQ(saved[0].projectID, project.id);
    EXPECT_EQ(saved[0].provenanceMetadata, request.provenanceMetadata);
    EXPECT_EQ(saved[0].analyticsAttributes, request.analyticsAttributes);
    EXPECT_FALSE(window) << "the editor's window closes on save";
}

TEST_F(HelperEditorPresentersTest, WithoutADatabaseNoCallEditorIsShown)
{
    // No database is opened here, and TearDown clears the shared one after each test, so the
    // presenter finds none.
    HelperCallEditorPresenter presenter;
    CallEditorRequest request;
    // The request has a valid ten-minute span, which leaves the absent database as the reason for
    // showing nothing.
    request.start = clock.now().addSecs(-600);
    request.end = clock.now();
    presenter.presentCallEditor(request);
    EXPECT_FALSE(presenter.lastWindow());
}

TEST_F(HelperEditorPresentersTest, AnEndedCallGoesFromTheDetectorThroughTheEditorIntoTheDatabase)
{
    auto database = openDatabase();
    const Project project = addProject(database->db(), QStringLiteral("Planning"));
    TaskActivity earlier;
    earlier.startDate = clock.now().addDays(-7);
    earlier.endDate = earlier.startDate.addSecs(1800);
    earlier.projectID = project.id;
    // Matches the later call in service and meeting title but has no app name, so the project
    // suggestion can't hinge on the app name being equal.
    TaskActivityDescriptor::ProvenanceMetadata sameMeeting;
    sameMeeting.serviceName = QStringLiteral("Zoom");
    sameMeeting.meetingTitle = QStringLiteral("Weekly planning");
    earlier.propertyBag.insert(TaskActivityDescriptor::provenancePropertyBagKey, sameMeeting.toJson());
    database->db().mutate([&](VantryDatabase::DatabaseMutator &m) { m.insertTaskActivity(earlier); });

    HelperCallEditorPresenter presenter;
    RunningCallDetector detector;
    detector.setEditorPresenter(&presenter);
    // The suggester is handed over separately from the presenter; it gives the detector the
    // project that the editor is expected to show preselected.
    detector.setProjectSuggester(HelperCallEditorPresenter::projectSuggester());
    CallProperties call;
    // Both times carry milliseconds, and the editor is expected to cut them off: 10:00:00.400
    // becomes 10:00:00 and 10:28:12.900 becomes 10:28:12, where rounding would give 10:28:13.
    call.startedAt = QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 400), Qt::UTC);
    call.lastSeen = QDateTime(QDate(2026, 1, 5), QTime(10, 28, 12, 900), Qt::UTC);
    call.metadata.serviceName = QStringLiteral("Zoom");
    call.metadata.appName = QStringLiteral("zoom.us");
    call.metadata.meetingTitle = QStringLiteral("Weekly planning");
    detector.presentEditorForCall(call, QStringLiteral("us.zoom.xos"));

    auto *editor = editorIn<AddOrEditTaskActivityController>(presenter.lastWindow());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->headingLabel(), QStringLiteral("Record Meeting Details"));
    EXPECT_EQ(editor->startDate(), QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(editor->endDate(), QDateTime(QDate(2026, 1, 5), QTime(10, 28, 12), Qt::UTC));
    EXPECT_EQ(editor->selectedProjectID(), project.id) << "the project of the same meeting last week";
    ASSERT_TRUE(editor->save());
    // The queue is drained before the scheduler, so that work the database passes on to the fake
    // clock is run as well before the entries are read.
    database->db().dispatchQueue().waitUntilIdle();
    clock.runPending();

    // The fetch also covers the entry from a week earlier, 29 December, so only entries starting
    // on the day of the call are kept.
    std::vector<TaskActivity> written;
    for (const TaskActivity &entry : entries(database->db()))
        if (entry.startDate.date() == QDate(2026, 1, 5))
            written.push_back(entry);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].projectID, project.id);
    EXPECT_EQ(written[0].endDate, QDateTime(QDate(2026, 1, 5), QTime(10, 28, 12), Qt::UTC));
    EXPECT_TRUE(written[0].title.has_value());
}

TEST_F(HelperEditorPresentersTest, TheTimerManagersEditorsStartEditAndReportTheTimer)
{
    auto database = openDatabase();
    const Project project = addProject(database->db(), QStringLiteral("Writing"));
    ASSERT_TRUE(database->activityWriter());
    VantryUI::OngoingTaskActivityManager &manager = database->activityWriter()->ongoingTaskActivityManager();
    HelperTaskActivityEditorPresenter presenter(manager);
    // Registers the presenter, so that the manager's own edit request further down opens its
    // window through the same object and lastWindow() can find it.
    manager.setEditorPresenter(&presenter);

    presenter.presentEditorToStartTaskActivity(project.id);
    auto *start = editorIn<VantryUI::StartTaskActivityController>(presenter.lastWindow());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->selectedProjectID(), project.id);
    start->setTitle(QStringLiteral("Chapter 3"));
    start->start();
    // Lets the start window go away before lastWindow() is asked for the edit window.
    finishDeferredDeletes();
    auto running = manager.latestRunningActivity();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->title, QStringLiteral("Chapter 3"));
    EXPECT_EQ(running->projectID, project.id);

    // Moves the fake time on without waiting, so the timer being edited began 20 minutes ago.
    clock.advance(std::chrono::minutes(20));
    manager.editRunningOrLatestTask();
    auto *edit = editorIn<AddOrEditTaskActivityController>(presenter.lastWindow());
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isEditing());
    EXPECT_EQ(edit->headingLabel(), QStringLiteral("Edit Running Timer"));
    edit->setTitle(QStringLiteral("Chapter 3, second draft"));
    ASSERT_TRUE(edit->save());
    finishDeferredDeletes();
    // Asked for again because the earlier value was read before the edit.
    running = manager.latestRunningActivity();
    ASSERT_TRUE(running) << "still running after the edit";
    EXPECT_EQ(running->title, QStringLiteral("Chapter 3, second draft"));

    manager.stopRunningActivityWithShowNotification(true, true);
    const auto shown = center.shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].request.content.title, QStringLiteral("Timer Stopped Automatically"));
    // Compares only up to the opening bracket: the edited title has to appear, while the text
    // after it is left open.
    EXPECT_TRUE(shown[0].request.content.body.startsWith(QStringLiteral("Chapter 3, second draft (")));
    // The presenter is a local that is destroyed before the database and its manager, so the
    // manager must let go of the pointer first.
    manager.setEditorPresenter(nullptr);
}

} // namespace
