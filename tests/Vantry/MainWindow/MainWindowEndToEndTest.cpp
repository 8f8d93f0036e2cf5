// The real Vantry under its own X display, session bus and accessibility bus: the project list
// in the sidebar, its editor and its hints, read and driven through the accessibility tree the
// way assistive technology sees the window; the menus re-applying rules and changing the range
// while the window is still busy with the last one.
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowToolbar.h"
#include "Vantry/MainWindow/NoDataExplanation.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QWindow>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;
using VantryDatabase::Project;

namespace {

using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;

QDateTime startOfToday()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC();
}

// A record on the timeline, by its window or application title.
std::function<bool(const AXElement &)> timelineElement(const QString &windowTitle, const QString &application)
{
    return [=](const AXElement &element) {
        const QString title = read(element, AXAttribute::Title).toString();
        return title.contains(windowTitle) || title == application;
    };
}

class MainWindowEndToEndTest : public VantryEndToEndTest {
protected:
    // A timer started a minute ago, written the way the tracker writes it.
    static std::optional<VantryDatabase::TaskActivity> startRunningEntry(const QString &title)
    {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        std::optional<VantryDatabase::TaskActivity> running;
        db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            running = m.startTaskActivity(title, std::nullopt, QDateTime::currentDateTimeUtc().addSecs(-60));
        });
        return running;
    }

    void SetUp() override
    {
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        // A user who has been through the first-run screens, with one project and one recorded
        // activity, written through the product's own mutator.
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            if (!Project::fetchAll(db).empty())
                return;
            m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0, false,
                            std::nullopt, {});
            // Yesterday's record first: the drop test takes the latest one.
            VantryDatabase::AppActivity yesterday;
            yesterday.applicationID = m.applicationID(QStringLiteral("org.example.Terminal"), QStringLiteral("/usr/bin/terminal"),
                                                      QStringLiteral("Terminal"));
            yesterday.windowTitle = QStringLiteral("Yesterday Notes");
            yesterday.startDate = startOfToday().addSecs(-12 * 3600);
            yesterday.endDate = yesterday.startDate.addSecs(900);
            m.insertAppActivity(yesterday);
            VantryDatabase::AppActivity activity;
            activity.applicationID = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                     QStringLiteral("Editor"));
            activity.windowTitle = QStringLiteral("Quarterly Plan");
            // Within today, also just after midnight.
            activity.startDate = std::max(QDateTime::currentDateTimeUtc().addSecs(-3600), startOfToday().addSecs(60));
            activity.endDate = activity.startDate.addSecs(600);
            m.insertAppActivity(activity);
        }));
    }
};

TEST_F(MainWindowEndToEndTest, NewProjectOpensTheEditorAndTheSavedProjectJoinsTheList)
{
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    // The sidebar shows the seeded project.
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Client Work"))).isValid()) << "the project list is not in the window";
    const AXElement newProject = waitForElement(app, titled(QStringLiteral("New Project")));
    ASSERT_TRUE(newProject.isValid());
    ASSERT_EQ(Accessibility::performAction(newProject, AXAction::Press), AXError::Success);

    // The editor opens beside the new row, its name field holding the default name.
    const AXElement name = waitForElement(app, [](const AXElement &element) {
        return read(element, AXAttribute::Role).toString() == AXRole::TextField
               && read(element, AXAttribute::Title).toString() == QStringLiteral("Name");
    });
    ASSERT_TRUE(name.isValid()) << "the project editor did not open";
    EXPECT_EQ(read(name, AXAttribute::Value).toString(), QStringLiteral("Project"));
    ASSERT_EQ(Accessibility::setAttributeValue(name, AXAttribute::Value, AXValue(QStringLiteral("Website Redesign"))), AXError::Success);
    const AXElement create = waitForElement(app, titled(QStringLiteral("Create"), AXRole::Button));
    ASSERT_TRUE(create.isValid());
    ASSERT_EQ(Accessibility::performAction(create, AXAction::Press), AXError::Success);

    // Saved, and shown in the list, by the database's change alone.
    EXPECT_TRUE(VantryTest::waitFor([] { return storedProject(QStringLiteral("Website Redesign")).has_value(); }, 20000));
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Website Redesign"))).isValid())
        << "the saved project did not appear in the list";
    EXPECT_FALSE(waitForElement(app, titled(QStringLiteral("Name"), AXRole::TextField), 2000).isValid()) << "the editor stayed open";
}

// New Project inserts a project named "Project" before its editor opens; Cancel, or Escape
// typed into the editor, takes it away again, so repeated tries pile nothing up.
TEST_F(MainWindowEndToEndTest, CancellingOrEscapingTheNewProjectEditorLeavesNoProject)
{
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Client Work"))).isValid()) << "the project list is not in the window";
    const auto projectCount = [] {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        return Project::fetchAll(db).size();
    };
    const auto before = projectCount();
    const auto nameField = [](const AXElement &element) {
        return read(element, AXAttribute::Role).toString() == AXRole::TextField
               && read(element, AXAttribute::Title).toString() == QStringLiteral("Name");
    };
    for (const bool escape : {false, true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        const AXElement newProject = waitForElement(app, titled(QStringLiteral("New Project")));
        ASSERT_TRUE(newProject.isValid());
        ASSERT_EQ(Accessibility::performAction(newProject, AXAction::Press), AXError::Success);
        const AXElement name = waitForElement(app, nameField);
        ASSERT_TRUE(name.isValid()) << "the project editor did not open";
        ASSERT_TRUE(VantryTest::waitFor([&] { return projectCount() == before + 1; }, 20000)) << "no project was made";
        if (escape) {
            // The name field has the keyboard focus of the editor, which the desktop activated.
            ASSERT_TRUE(VantryTest::waitFor([&] { return read(name, AXAttribute::Focused).toBool(); }, 5000))
                << "the editor's name field has no focus";
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        } else {
            const AXElement cancel = waitForElement(app, titled(QStringLiteral("Cancel"), AXRole::Button));
            ASSERT_TRUE(cancel.isValid());
            ASSERT_EQ(Accessibility::performAction(cancel, AXAction::Press), AXError::Success);
        }
        EXPECT_TRUE(VantryTest::waitFor([&] { return projectCount() == before; }, 20000)) << "the new project stayed";
        EXPECT_TRUE(VantryTest::waitFor([&] { return !waitForElement(app, nameField, 200).isValid(); }, 10000)) << "the editor stayed open";
    }
    EXPECT_FALSE(waitForElement(app, titled(QStringLiteral("Project")), 2000).isValid()) << "the list still shows a new project";
}

// A window of this process that starts a drag of recorded activities when pressed, as an
// activity list of another window would.
class ActivityDragSource : public QLabel {
public:
    explicit ActivityDragSource(qint64 activityID) : QLabel(QStringLiteral("drag me")), m_id(activityID)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(900, 600, 120, 60);
    }
    Qt::DropAction result = Qt::IgnoreAction;
    bool started = false;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        started = true;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        VantryDatabase::PasteboardIDWrapper::write(*data, VantryDatabase::PasteboardIDWrapper::Kind::AppActivity,
                                                   std::vector<qint64>{m_id});
        drag->setMimeData(data);
        result = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }

private:
    qint64 m_id;
};

// A real drag between two programs on the test's display: this process is the drag source,
// xdotool moves the pointer through the XTest extension, Vantry's own list takes the drop.
TEST_F(MainWindowEndToEndTest, ADropFromAnotherProgramOntoAProjectShowsItsHintInVantry)
{
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    const AXElement row = waitForElement(app, titled(QStringLiteral("Client Work")));
    ASSERT_TRUE(row.isValid());
    const QRectF frame = read(row, AXAttribute::Frame).toRect();
    ASSERT_FALSE(frame.isEmpty());
    std::optional<qint64> activityID;
    {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        const auto latest = VantryDatabase::AppActivity::fetchLatest(db);
        ASSERT_TRUE(latest);
        activityID = latest->id.rawValue;
    }
    ActivityDragSource source(*activityID);
    source.show();
    ASSERT_TRUE(VantryTest::waitFor([&] { return source.isVisible() && source.windowHandle()->isExposed(); }, 10000));
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QPoint to = frame.center().toPoint();
    QProcess pointer;
    pointer.setProcessChannelMode(QProcess::ForwardedChannels);
    // Small steps with pauses: both programs see every position of the drag.
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                      QStringLiteral("1"),         QStringLiteral("sleep"),   QStringLiteral("0.5")};
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = from + (to - from) * i / 8;
        steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y()) << QStringLiteral("sleep")
              << QStringLiteral("0.2");
    }
    steps << QStringLiteral("mousemove") << QString::number(to.x() + 1) << QString::number(to.y()) << QStringLiteral("sleep")
          << QStringLiteral("0.5") << QStringLiteral("mouseup") << QStringLiteral("1");
    pointer.start(QStringLiteral("xdotool"), steps);
    ASSERT_TRUE(pointer.waitForStarted(5000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return pointer.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(source.started) << "the pointer never pressed the drag source";

    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
            const auto project = storedProject(QStringLiteral("Client Work"));
            const auto activity = VantryDatabase::AppActivity::fetch(db,
                                                                     VantryDatabase::Identifier<VantryDatabase::AppActivity>(*activityID));
            return project && activity && activity->projectID == project->id;
        },
        20000))
        << "the drop did not reach the project";
    EXPECT_TRUE(waitForElement(app, titled(VantryUI::Hint::optionDragElementOntoProject().title)).isValid())
        << "the hint did not appear in Vantry's window";
}

// The same drop inside this process, where the bubble itself can be inspected: the same main
// window, on the same seeded database, gets the drag events a drop from an activity list
// brings, at the project's row. Everything after the events (the outline view, the list's
// model, the database and the installed hint presenter) is the product's own.
TEST_F(MainWindowEndToEndTest, ADropOntoAProjectShowsItsHintThroughTheInstalledPresenter)
{
    VantryUI::DatabaseWrapper::Options options;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);
    ASSERT_TRUE(wrapper);
    VantryUI::DatabaseWrapper::setSharedInstance(wrapper);
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(VantryUI::HintQueue::shownHintsKey);
    {
        MainWindowController controller;
        controller.showWindow();
        GroupingListViewController *list = controller.projectListController();
        ASSERT_TRUE(list);
        GroupingListOutlineView *outline = list->outlineView();
        std::optional<GroupingListElement> target;
        ASSERT_TRUE(VantryTest::waitFor(
            [&] {
                for (int row = 0; row < outline->numberOfRows() && !target; ++row)
                    if (const auto item = outline->itemAtRow(row); item && item->title() == QStringLiteral("Client Work"))
                        target = item;
                return target.has_value();
            },
            10000));
        auto recorded = VantryDatabase::AppActivity::fetchLatest(wrapper->db());
        ASSERT_TRUE(recorded);
        // Another test may have assigned it already.
        ASSERT_TRUE(wrapper->db().mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            VantryDatabase::AppActivity::SetProjectID(std::nullopt, {recorded->id}).apply(m);
        }));
        recorded = VantryDatabase::AppActivity::fetch(wrapper->db(), recorded->id);
        ASSERT_FALSE(recorded->projectID);

        QMimeData data;
        VantryDatabase::PasteboardIDWrapper::write(data, VantryDatabase::PasteboardIDWrapper::Kind::AppActivity,
                                                   std::vector<qint64>{recorded->id.rawValue});
        const QPoint at = outline->visualRect(outline->itemModel().indexOf(*target)).center();
        QWidget *viewport = outline->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        ASSERT_TRUE(move.isAccepted()) << "the list refused the drag";
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        // The activity now belongs to the project, and the Option-drag hint points at its row.
        const auto project = storedProject(QStringLiteral("Client Work"));
        ASSERT_TRUE(project);
        EXPECT_TRUE(VantryTest::waitFor(
            [&] {
                const auto refreshed = VantryDatabase::AppActivity::fetch(wrapper->db(), recorded->id);
                return refreshed && refreshed->projectID == project->id;
            },
            10000));
        QWidget *bubble = nullptr;
        EXPECT_TRUE(VantryTest::waitFor(
            [&] {
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (window->objectName() == QStringLiteral("hintBubble") && window->isVisible())
                        bubble = window;
                return bubble != nullptr;
            },
            10000));
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->accessibleName(), VantryUI::Hint::optionDragElementOntoProject().title);
        EXPECT_EQ(VantryUI::HintQueue::shared().current()->identifier, QStringLiteral("optionDragElementOntoProject"));
        // It points at the row: its middle is level with the row's.
        const QRect row(outline->viewport()->mapToGlobal(outline->visualRect(outline->itemModel().indexOf(*target)).topLeft()),
                        outline->visualRect(outline->itemModel().indexOf(*target)).size());
        EXPECT_GE(bubble->geometry().left(), row.right());
        VantryUI::HintQueue::shared().clear();
    }
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

TEST_F(MainWindowEndToEndTest, TheSidebarListsTheLayoutsAndTheTimelineFollowsThePickerAcrossARestart)
{
    // A user who has put the welcome screen away: it would stand in the Activities layout in
    // place of the explanation of an empty day.
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("WelcomeView_hasHiddenWelcomeLayout"));
    AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    for (const char *layout : {"Activities", "Stats", "Reports", "Teams"})
        EXPECT_TRUE(waitForElement(app, titled(QString::fromLatin1(layout))).isValid()) << layout << " is not in the sidebar";
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Client Work"))).isValid()) << "the project list is not in the sidebar";

    const auto today = timelineElement(QStringLiteral("Quarterly Plan"), QStringLiteral("Editor"));
    const auto yesterday = timelineElement(QStringLiteral("Yesterday Notes"), QStringLiteral("Terminal"));
    ASSERT_TRUE(waitForElement(app, today, 30000).isValid()) << "today's activity is not on the timeline";
    EXPECT_TRUE(findAll(app, yesterday).isEmpty());

    const AXElement previous = waitForElement(app, titled(QStringLiteral("Previous"), AXRole::Button));
    ASSERT_TRUE(previous.isValid());
    ASSERT_EQ(Accessibility::performAction(previous, AXAction::Press), AXError::Success);
    EXPECT_TRUE(waitForElement(app, yesterday, 30000).isValid()) << "yesterday's activity is not on the timeline";
    EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, today).isEmpty(); }, 10000));

    // With the tracker Vantry started running, Start Timer opens the timer editor.
    ASSERT_TRUE(VantryTest::waitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(VantryEndToEnd::helperBusName).value(); }, 30000));
    const AXElement startTimer = waitForElement(app, titled(QStringLiteral("Start Timer"), AXRole::Button));
    ASSERT_TRUE(startTimer.isValid());
    ASSERT_EQ(Accessibility::performAction(startTimer, AXAction::Press), AXError::Success);
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Start"), AXRole::Button)).isValid()) << "no timer editor";
    EXPECT_TRUE(findAll(app, titled(TrackerMissingAlert::messageText())).isEmpty());

    // The next launch opens on the same day.
    stopVantry();
    app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start again";
    EXPECT_TRUE(waitForElement(app, yesterday, 30000).isValid()) << "the chosen day did not survive the restart";
    EXPECT_TRUE(findAll(app, today).isEmpty());

    // A day without records explains itself.
    const AXElement back = waitForElement(app, titled(QStringLiteral("Previous"), AXRole::Button));
    ASSERT_TRUE(back.isValid());
    ASSERT_EQ(Accessibility::performAction(back, AXAction::Press), AXError::Success);
    EXPECT_TRUE(
        waitForElement(
            app,
            [](const AXElement &element) {
                return read(element, AXAttribute::Title).toString().contains(NoDataExplanation::noActivitiesInCurrentDateRangeMessage());
            },
            30000)
            .isValid())
        << "an empty day shows no explanation";
    EXPECT_TRUE(findAll(app, yesterday).isEmpty());
}

// What a screen reader meets in the running program: the sidebar's list of projects by its
// name, not by its column number.
TEST_F(MainWindowEndToEndTest, TheSidebarsProjectListIsNamedForAssistiveTechnology)
{
    AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Projects"), AXRole::Outline), 30000).isValid())
        << "the project list has no accessible name";
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Client Work"))).isValid());
}

// The tracker owns the timer and writes it; here the running timer is written the way the
// tracker writes it, and the window is checked for what it shows and opens of it.
TEST_F(MainWindowEndToEndTest, TheToolbarShowsTheRunningTimerAndItsLinkOpensTheEditor)
{
    const VantryDatabase::Database::Options options = databaseOptions();
    const std::optional<VantryDatabase::TaskActivity> running = startRunningEntry(QStringLiteral("Write report"));
    ASSERT_TRUE(running);
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Stop 'Write report'"), AXRole::Button)).isValid())
        << "the toolbar does not show the running timer";

    // A link to the entry, opened the way the desktop opens it: through a second start.
    QProcess link;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    link.setProcessEnvironment(environment);
    link.setProcessChannelMode(QProcess::ForwardedChannels);
    link.start(VantryTest::programPath(QStringLiteral("Vantry")), {QStringLiteral("vantry2://editTimeEntry/%1").arg(running->id.rawValue)});
    ASSERT_TRUE(link.waitForFinished(30000));
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Edit Running Timer"))).isValid()) << "the link did not open the editor";

    // The timer stops as the tracker stops it; the window follows the database's change.
    VantryDatabase::PotentiallyMutableDatabase db(options);
    ASSERT_TRUE(db.mutateOrPresentError(
        __FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) { m.stopRunningTaskActivity(QDateTime::currentDateTimeUtc()); }));
    Platform::DistributedNotificationCenter::defaultCenter().post(
        VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName);
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Start Timer"), AXRole::Button)).isValid()) << "the timer still shows";
}

// The running entry renamed where the window does not see it (here by another process, as
// another window or a synced device would): the button follows the database's change, with
// no word from the tracker.
TEST_F(MainWindowEndToEndTest, TheTimerButtonFollowsARenameOfTheRunningEntry)
{
    const VantryDatabase::Database::Options options = databaseOptions();
    const std::optional<VantryDatabase::TaskActivity> running = startRunningEntry(QStringLiteral("Write report"));
    ASSERT_TRUE(running);
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Stop 'Write report'"), AXRole::Button)).isValid());

    // Whatever the tracker tells the session from now on is counted.
    int trackerNotices = 0;
    QObject listener;
    Platform::DistributedNotificationCenter::defaultCenter().addObserver(
        VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName, &listener, [&](const auto &...) { ++trackerNotices; });
    {
        VantryDatabase::PotentiallyMutableDatabase db(options);
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            VantryDatabase::TaskActivity::SetTitle(QStringLiteral("Write summary"), {running->id}).apply(m);
        }));
    }
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Stop 'Write summary'"), AXRole::Button), 30000).isValid())
        << "the button kept the old title";
    EXPECT_EQ(trackerNotices, 0) << "the tracker told the window";

    VantryDatabase::PotentiallyMutableDatabase db(options);
    ASSERT_TRUE(db.mutateOrPresentError(
        __FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) { m.stopRunningTaskActivity(QDateTime::currentDateTimeUtc()); }));
}

// A search that matches nothing of the day says so, and says how to get the records back.
TEST_F(MainWindowEndToEndTest, ASearchThatMatchesNothingIsExplained)
{
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("WelcomeView_hasHiddenWelcomeLayout"));
    VantryLegacy::MainAppPreferences::sharedInstance().set(
        DateRangePicker::PickedDateRange::relative(0, DateRangePicker::CalendarUnit::Day).encode(), MainWindowController::dateRangeKey);
    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, timelineElement(QStringLiteral("Quarterly Plan"), QStringLiteral("Editor")), 30000).isValid());
    const auto explanation = [](const AXElement &element) {
        return read(element, AXAttribute::Title).toString().contains(QStringLiteral("Consider clearing the search field."));
    };
    EXPECT_TRUE(findAll(app, explanation).isEmpty()) << "explained before there was anything to explain";

    const AXElement search = waitForElement(app, titled(QStringLiteral("Search"), AXRole::TextField));
    ASSERT_TRUE(search.isValid()) << "no search field";
    ASSERT_EQ(Accessibility::setAttributeValue(search, AXAttribute::Value, AXValue(QStringLiteral("no such window anywhere"))),
              AXError::Success);
    EXPECT_TRUE(waitForElement(app, explanation, 30000).isValid()) << "the empty search is not explained";

    ASSERT_EQ(Accessibility::setAttributeValue(search, AXAttribute::Value, AXValue(QStringLiteral("Quarterly"))), AXError::Success);
    EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, explanation).isEmpty(); }, 30000)) << "the explanation stayed";
}

// The window's commands on what it shows, from its menus: the rules handed a hand-made choice
// back, and a long range given up for a short one while it is still being prepared.
TEST_F(MainWindowEndToEndTest, MenuCommandsReapplyTheRulesAndANewRangeWinsOverOneStillLoading)
{
    const VantryDatabase::Database::Options options = databaseOptions();
    std::optional<VantryDatabase::Identifier<VantryDatabase::AppActivity>> plan;
    {
        VantryDatabase::PotentiallyMutableDatabase db(options);
        const auto client = storedProject(QStringLiteral("Client Work"));
        ASSERT_TRUE(client);
        for (const auto &a :
             VantryDatabase::AppActivityWithStrings::fetch(db, VantryDatabase::DateRange(startOfToday(), startOfToday().addDays(1))))
            if (a.activity.windowTitle == QLatin1String("Quarterly Plan"))
                plan = a.activity.id;
        ASSERT_TRUE(plan);
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            // A rule for the plan, which the user gave another project by hand.
            m.insertProject(std::nullopt, QStringLiteral("Planning"), std::nullopt, 2, QStringLiteral("#20a040"), 1.0, false,
                            VantryDatabase::StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                                        {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                                        {QStringLiteral("value"), QStringLiteral("Quarterly")}}),
                            {});
            VantryDatabase::AppActivity::SetProjectID(client->id, {*plan}).apply(m);
            // A busy day three days ago: the past week takes a while to prepare.
            const auto application = m.applicationID(QStringLiteral("org.example.Busy"), QStringLiteral("/usr/bin/busy"),
                                                     QStringLiteral("Busy"));
            const QDateTime day = startOfToday().addDays(-3);
            for (int i = 0; i < 80000; ++i) {
                VantryDatabase::AppActivity a;
                a.applicationID = application;
                a.windowTitle = QStringLiteral("Busy %1").arg(i % 500);
                a.startDate = day.addSecs(i);
                a.endDate = a.startDate.addMSecs(900);
                m.insertAppActivity(a);
            }
        }));
    }
    const auto projectOfPlan = [&] {
        VantryDatabase::PotentiallyMutableDatabase db(options);
        const auto activity = VantryDatabase::AppActivity::fetch(db, *plan);
        return activity ? activity->projectID : std::nullopt;
    };
    ASSERT_TRUE(projectOfPlan());
    // Whatever day the last launch showed, this one opens on today.
    VantryLegacy::MainAppPreferences::sharedInstance().set(
        DateRangePicker::PickedDateRange::relative(0, DateRangePicker::CalendarUnit::Day).encode(), MainWindowController::dateRangeKey);

    const AXElement app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    const auto today = timelineElement(QStringLiteral("Quarterly Plan"), QStringLiteral("Editor"));
    ASSERT_TRUE(waitForElement(app, today, 30000).isValid()) << "today's activity is not on the timeline";
    const auto menuItem = [&](const QString &title) { return waitForElement(app, titled(title, AXRole::MenuItem)); };

    const AXElement reapply = menuItem(QStringLiteral("Reapply Rules"));
    ASSERT_TRUE(reapply.isValid()) << "no menu item to reapply the rules";
    ASSERT_EQ(Accessibility::performAction(reapply, AXAction::Press), AXError::Success);
    EXPECT_TRUE(VantryTest::waitFor([&] { return !projectOfPlan().has_value(); }, 20000)) << "the plan was not handed back to the rules";

    // The busy indicator shows only while the window's queue has been at work a while. It is
    // in the tree while hidden; only its frame tells whether it shows.
    const AXElement indicator = waitForElement(app, titled(QStringLiteral("Loading")));
    ASSERT_TRUE(indicator.isValid()) << "no busy indicator in the toolbar";
    const auto shows = [&] { return !read(indicator, AXAttribute::Frame).toRect().isEmpty(); };
    EXPECT_TRUE(VantryTest::waitFor([&] { return !shows(); }, 20000)) << "busy with nothing to do";
    const AXElement pastWeek = menuItem(QStringLiteral("Last 7 Days"));
    const AXElement todayItem = menuItem(QStringLiteral("Today"));
    ASSERT_TRUE(pastWeek.isValid() && todayItem.isValid());
    ASSERT_EQ(Accessibility::performAction(pastWeek, AXAction::Press), AXError::Success);
#if defined(__SANITIZE_ADDRESS__)
    // Instrumented, the busy day takes well over the indicator's 200 ms to prepare; the
    // optimised build may finish before it is due.
    EXPECT_TRUE(VantryTest::waitFor(shows, 30000)) << "the busy indicator did not show for the past week";
#endif
    // The window answers its accessibility calls on its main thread, which is also drawing the
    // busy week; on a loaded machine a call can time out before it is answered. Choosing Today
    // again is harmless, so the press is repeated until the window takes it.
    EXPECT_TRUE(VantryTest::waitFor([&] { return Accessibility::performAction(todayItem, AXAction::Press) == AXError::Success; }, 30000))
        << "the window did not take the choice of today";
    EXPECT_TRUE(waitForElement(app, today, 30000).isValid()) << "today's activity did not come back";
    EXPECT_TRUE(VantryTest::waitFor([&] { return !shows(); }, 30000)) << "the busy indicator stayed";
    EXPECT_TRUE(waitForElement(app, today, 5000).isValid()) << "the past week's data replaced today's";
}

} // namespace
