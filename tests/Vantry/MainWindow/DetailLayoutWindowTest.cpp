// The Activities layout in the main window: the main menu's activity commands act on the
// selected rows of its current list, time entries from rows take the project selected in the
// sidebar, and rows dropped on a sidebar project are assigned to it.
#include "Vantry/MainWindow/DetailLayout.h"

#include "Vantry/ActivityLists/GroupingListOutlineView.h"
#include "Vantry/Dashboard/ContainerController.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/MainWindow/MainWindowCommands.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"
#include "Frameworks/VantryUI/Views/ProjectAndTimeHeaderView.h"
#include "Frameworks/VantryUI/Views/SegmentedControl.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowDriving.h"
#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using Platform::MenuItem;
using VantryLegacy::MainAppPreferences;

namespace {

using MainWindowDriving::at;

// Each test gets a main window of its own on a database seeded with two projects, two application
// activities without a project and one time entry. Tests act through the controller, menu items or
// models, call settle() so that pending work is done, and then read the result back from the
// window or the database.
class DetailLayoutWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are a shared instance, so settings changed by an earlier test in the
        // same process could otherwise decide which layout and mode this window opens with.
        resetWindowSettings(MainAppPreferences::sharedInstance());
        // Installed before the database and the window are opened, so that work they schedule
        // lands on the scheduler that settle() is given.
        scheduler.install();
        wrapper = openWindowTestDatabase(QStringLiteral("detail-window"));
        db().mutate([this](DatabaseMutator &m) {
            report = m.insertProject(std::nullopt, QStringLiteral("Report"), std::nullopt, std::nullopt, QStringLiteral("#d02020"), 0,
                                     false, std::nullopt, {})
                         .id;
            client = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QStringLiteral("#2020d0"), 1,
                                     false, std::nullopt, {})
                         .id;
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            // The two activities touch without overlapping, 9:00 to 9:30 and 9:30 to 10:00, and
            // start without a project, so an assignment found later was made by the test.
            notes = insertWindowActivity(m, writer, QStringLiteral("notes.txt"), at(9), at(9, 30));
            news = insertWindowActivity(m, browser, QStringLiteral("News"), at(9, 30), at(10));
            TaskActivity entry;
            entry.startDate = at(11);
            entry.endDate = at(12);
            entry.title = QStringLiteral("Standup");
            // The entry belongs to Report rather than Client, which keeps it apart from the
            // entries that the tests create for Client.
            entry.projectID = report;
            standup = m.insertTaskActivity(entry).id;
        });
        controller = MainWindowDriving::showWindow();
        settle();
    }
    void TearDown() override { MainWindowDriving::closeWindow(controller, wrapper); }

    PotentiallyMutableDatabase &db() const { return wrapper->db(); }
    // Brings the window up to date after a change. It does nothing while there is no controller,
    // which is the state before showWindow() has returned.
    void settle()
    {
        if (controller)
            MainWindowDriving::settle(*controller, scheduler);
    }
    // The layout's list controllers are indexed by grouping mode. The reference is to the
    // controller's own list, so it must not be kept beyond the window.
    HierarchicalActivityListController &unifiedList() const
    {
        return *controller->detailLayout().hierarchicalActivityListControllers()[DetailLayout::unifiedMode];
    }
    // Selects the unified list's rows of these titles (top-level and below).
    void selectRows(const QStringList &titles)
    {
        auto &list = unifiedList();
        const QList<int> rows = MainWindowDriving::rowsTitled(list, titles);
        // A title that is missing or matches twice makes the counts differ, so the helper stops
        // before it selects the wrong rows. ASSERT_EQ needs a function that returns void, hence no
        // result for callers to check.
        ASSERT_EQ(rows.size(), titles.size()) << titles.join(QLatin1Char(',')).toStdString();
        list.outlineView()->selectRowIndexes(rows);
    }
    // Tests ask for the item again after each change of selection or layout, so that its enabled
    // state and submenu are those of the new situation.
    std::shared_ptr<MenuItem> menuItem(const QString &action) const { return MainWindowDriving::menuItem(*controller, action); }
    // Reads the stored record rather than the list's row. The identifier must be that of an
    // existing activity, since the fetched value is dereferenced directly.
    std::optional<Identifier<Project>> projectOf(Identifier<AppActivity> id) const { return AppActivity::fetch(db(), id)->projectID; }
    VantryUI::GroupingListElement sidebarProject(Identifier<Project> id) const
    {
        return MainWindowDriving::sidebarProject(*controller, id);
    }
    void selectInSidebar(const std::vector<Identifier<Project>> &projects) { MainWindowDriving::selectInSidebar(*controller, projects); }
    // Covers the whole seeded day, so Standup is among the results; tests compare sizes before and
    // after, or leave it out by its identifier.
    std::vector<TaskActivity> entries() const { return TaskActivity::fetch(db(), DateRange(at(0), at(24)), false); }

    // Set to 15:00, later than the last seeded record, which ends at 12:00. Members are destroyed
    // in reverse order, so the scheduler outlives both the controller and the database wrapper
    // declared below it.
    Platform::FakeScheduler scheduler{at(15)};
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
    Identifier<Project> report{0}, client{0};
    // The zeros are placeholders until the records are inserted. SetUp fills in notes and news;
    // agenda is set only by the test that drops rows on a project.
    Identifier<AppActivity> notes{0}, news{0}, agenda{0};
    Identifier<TaskActivity> standup{0};
};

// The grouping segment belongs to the Activities layout alone: the header above the dashboard
// shows it only while that layout is current, whatever the mode switches and data in between.
TEST_F(DetailLayoutWindowTest, TheGroupingSegmentShowsOnlyWithTheActivitiesLayout)
{
    QWidget *window = controller->window();
    QWidget *segment = controller->detailLayout().modeSegment();
    QWidget *header = &controller->headerView();
    const auto shown = [&] {
        settle();
        // As assistive technology sees it too: a segment with a place on the screen.
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(segment);
        // Child 2 is the third segment, counted from zero. Both it and the whole bar need a
        // non-empty rectangle, since an element without an extent cannot be found on the screen.
        const bool placed = bar && bar->child(2) && !bar->child(2)->rect().isEmpty() && !bar->rect().isEmpty();
        // Checked in both directions: a hidden segment must not report a place, and a shown one
        // must report it.
        EXPECT_EQ(placed, segment->isVisibleTo(window));
        // isVisibleTo() only looks at the hidden flags up to the window. The visible region also
        // tells whether any part of the segment is left after clipping by its parents.
        const bool visible = segment->isVisibleTo(window) && !segment->visibleRegion().isEmpty();
        if (visible) {
            EXPECT_TRUE(header->isAncestorOf(segment)) << "in the header, not the toolbar";
            EXPECT_EQ(controller->headerView().accessoryView(), controller->detailLayout().accessoryView());
        }
        return visible;
    };
    EXPECT_TRUE(shown()) << "Activities";
    // Starting from position 0, the sequence leaves Activities, returns to it once and leaves it
    // again for 3. The last two steps go between other layouts, where a segment that reappeared by
    // itself would show up.
    for (int position : {1, 2, 0, 3, 2, 1}) {
        controller->selectLayout(position);
        // On the one return to Activities the grouping changes as well, so the following switch to
        // position 3 leaves from the split mode.
        if (position == 0) {
            controller->detailLayout().modeSegment()->setCurrentIndex(DetailLayout::splitMode);
            controller->detailLayout().segmentSelected(segment);
        }
        // The expectation comes from the layout that the controller reports as current, so it does
        // not depend on which position holds Activities.
        const bool activities = controller->currentContentViewController()->layout() == &controller->detailLayout();
        EXPECT_EQ(shown(), activities) << position;
    }
}

// In the header the segment keeps its name and still answers the keyboard and an assistive press.
TEST_F(DetailLayoutWindowTest, TheGroupingSegmentInTheHeaderWorksFromTheKeyboardAndAssistiveTechnology)
{
    VantryUI::SegmentedControl *segment = controller->detailLayout().modeSegment();
    ASSERT_TRUE(controller->headerView().isAncestorOf(segment));
    EXPECT_EQ(segment->accessibleName(), QStringLiteral("Grouping"));
    // Starts from the unified mode whatever was active before, so that a single Right key has one
    // expected result, the split mode.
    segment->setCurrentIndex(DetailLayout::unifiedMode);
    controller->detailLayout().segmentSelected(segment);
    segment->setFocus();
    QTest::keyClick(segment, Qt::Key_Right);
    settle();
    EXPECT_EQ(controller->detailLayout().activeGroupingMode(), DetailLayout::splitMode) << "by the keyboard";
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(segment);
    // The press goes to the segment of the unified mode, which the key has just left. A press that
    // did nothing would therefore leave the split mode active and fail the last check.
    QAccessibleInterface *first = bar ? bar->child(DetailLayout::unifiedMode) : nullptr;
    ASSERT_TRUE(first && first->actionInterface());
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(controller->detailLayout().activeGroupingMode(), DetailLayout::unifiedMode) << "by an assistive press";
}

TEST_F(DetailLayoutWindowTest, MainMenuAssignsTheSelectedRowsToAProject)
{
    // The rest of the test rests on these two: the window opens on Activities, and the menu takes
    // its rows from the unified list.
    ASSERT_EQ(controller->currentContentViewController()->layout(), &controller->detailLayout());
    ASSERT_EQ(controller->activityListForMenuCommands(), &unifiedList());

    auto assign = menuItem(QStringLiteral("assignToProjectParentPlaceholder:"));
    ASSERT_TRUE(assign);
    EXPECT_FALSE(assign->isEnabled()) << "nothing selected";
    EXPECT_FALSE(assign->submenu());
    EXPECT_FALSE(menuItem(QStringLiteral("requestCreateTasksFromSelectedActivities:"))->isEnabled());

    selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
    assign = menuItem(QStringLiteral("assignToProjectParentPlaceholder:"));
    EXPECT_TRUE(assign->isEnabled());
    ASSERT_TRUE(assign->submenu());
    // The submenu's items carry the project's raw identifier as their tag, so the choice is found
    // by identity and its title can be checked separately.
    auto choice = assign->submenu()->itemWithTag(int(client.rawValue));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->title(), QStringLiteral("Client"));
    // The count is taken just before the assignment, because earlier changes may already have left
    // steps. Two rows are assigned, yet the count may rise by only one, so that a single Undo
    // takes back both.
    const int undoBefore = db().undoManager().undoCount();
    choice->trigger();
    settle();
    EXPECT_EQ(projectOf(notes), client);
    EXPECT_EQ(projectOf(news), client);
    EXPECT_EQ(db().undoManager().undoCount(), undoBefore + 1) << "one step for the whole selection";

    // Another layout has no list for the menu.
    controller->selectLayout(1);
    EXPECT_EQ(controller->activityListForMenuCommands(), nullptr);
    assign = menuItem(QStringLiteral("assignToProjectParentPlaceholder:"));
    EXPECT_FALSE(assign->isEnabled());
    EXPECT_FALSE(assign->submenu());
}

TEST_F(DetailLayoutWindowTest, BillingStatusIsOfferedForSelectedTimeEntriesWhereItIsShown)
{
    // Runs hidden first and shown second, so the same window has to follow the setting when it
    // changes. The rows are selected after the setting is overridden, and the menu item is fetched
    // after that.
    for (const bool shown : {false, true}) {
        ActivityListController::setShouldShowBillingStatusForTesting(shown);
        selectRows({QStringLiteral("Standup")});
        const auto billing = menuItem(QStringLiteral("setBillingStatusParentPlaceholder:"));
        ASSERT_TRUE(billing);
        // Where billing is not shown the item has to disappear, not just turn grey; where it is
        // shown it also needs its submenu of choices.
        EXPECT_EQ(billing->isHidden(), !shown);
        EXPECT_EQ(billing->isEnabled(), shown);
        EXPECT_EQ(bool(billing->submenu()), shown);
        // An application activity has no billing status to set, so the item stays disabled in both
        // rounds, even in the one that shows it.
        selectRows({QStringLiteral("notes.txt")});
        EXPECT_FALSE(menuItem(QStringLiteral("setBillingStatusParentPlaceholder:"))->isEnabled()) << "no time entry";
    }
    // The override is static and would outlast this test; nullopt removes it, so that later tests
    // see the ordinary behaviour.
    ActivityListController::setShouldShowBillingStatusForTesting(std::nullopt);
}

TEST_F(DetailLayoutWindowTest, TimeEntriesFromRowsTakeTheProjectSelectedAloneInTheSidebar)
{
    // Option is reported as held from here on. With it, the command below makes the entry without
    // a further step in between.
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
    const size_t before = entries().size();
    // The sidebar's project narrows the list to its activities: notes.txt is one of them.
    db().mutate([this](DatabaseMutator &m) { m.setProjectOfAppActivities(client, {notes}); });
    selectInSidebar({client});
    settle();
    selectRows({QStringLiteral("notes.txt")});

    // A plain QObject stands in as the sender. The selection and the held key are already in
    // place, so only the kind of sender can be what keeps this request from making an entry.
    QObject notAList;
    controller->createTasksFromSelectedActivitiesRequested(&notAList);
    settle();
    EXPECT_EQ(entries().size(), before) << "only a list's request counts";

    const auto create = menuItem(QStringLiteral("requestCreateTasksFromSelectedActivities:"));
    ASSERT_TRUE(create && create->isEnabled());
    MainWindowCommands::perform(*controller, *create);
    settle();
    // Standup is still in the database, so the new entries are whatever is left once it is
    // skipped.
    std::vector<TaskActivity> made;
    for (const TaskActivity &entry : entries())
        if (entry.id != standup)
            made.push_back(entry);
    // Only notes.txt is selected, so one entry is expected, with the activity's own bounds of 9:00
    // to 9:30 and the sidebar's project.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().projectID, client);
    EXPECT_EQ(made.front().startDate, at(9));
    EXPECT_EQ(made.front().endDate, at(9, 30));
}

// With one project chosen in the sidebar the header names it and offers its recorded time as
// time entries, on the Activities layout alone; the offer makes them.
TEST_F(DetailLayoutWindowTest, TheHeaderOffersTheChosenProjectsRecordsAsTimeEntries)
{
    VantryUI::ProjectAndTimeHeaderView &header = controller->headerView();
    QWidget *window = controller->window();
    EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("All Activities"));
    EXPECT_FALSE(header.createButton()->isVisibleTo(window)) << "no project chosen";
    db().mutate([this](DatabaseMutator &m) { m.setProjectOfAppActivities(client, {notes}); });
    selectInSidebar({client});
    settle();
    EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Client"));
    ASSERT_TRUE(header.createButton()->isVisibleTo(window));
    // The number counts what would be made: Client has a single activity, notes.txt, which gives
    // one entry.
    EXPECT_EQ(header.createButton()->text(), QStringLiteral("Create 1 Time Entry"));
    controller->selectLayout(2);
    settle();
    EXPECT_FALSE(header.createButton()->isVisibleTo(window)) << "the Reports layout previews nothing";
    // Back to Activities before the click, because the button is offered there only.
    controller->selectLayout(0);
    settle();
    const size_t before = entries().size();
    header.createButton()->click();
    settle();
    std::vector<TaskActivity> made;
    for (const TaskActivity &entry : entries())
        if (entry.id != standup)
            made.push_back(entry);
    // Checked on the total as well as on the new entries, so that a click which replaced Standup
    // would not pass for one that added an entry.
    ASSERT_EQ(entries().size(), before + 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().projectID, client);
    EXPECT_EQ(made.front().startDate, at(9));
    EXPECT_EQ(made.front().endDate, at(9, 30));
    // The new entry covers 9:00 to 9:30, the whole of the project's only activity, so no recorded
    // time remains without an entry.
    EXPECT_FALSE(header.createButton()->isVisibleTo(window)) << "nothing is left to offer";
}

TEST_F(DetailLayoutWindowTest, OnlyASidebarSelectionOfOneProjectSuggestsIt)
{
    // Takes the elements from the sidebar of the open window, so that the cases use real project
    // rows.
    const auto element = [this](Identifier<Project> id) { return sidebarProject(id); };
    struct Case {
        const char *name;
        QList<VantryUI::GroupingListElement> selection;
        // Holds the raw identifier, or nullopt where no project may be suggested.
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"one project", {element(client)}, client.rawValue},
        {"two projects", {element(client), element(report)}, std::nullopt},
        {"nothing", {}, std::nullopt},
        {"a made-up row", {VantryUI::GroupingListElement::synthetic(QStringLiteral("all"), QStringLiteral("All"))}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto project = MainWindowController::suggestedProject(c.selection);
        // Both sides are optionals, so a missing suggestion compares equal to an expected nullopt
        // and the project is dereferenced only when there is one.
        EXPECT_EQ(project ? std::optional(project->id.rawValue) : std::nullopt, c.expected) << c.name;
    }
}

TEST_F(DetailLayoutWindowTest, RowsDroppedOnASidebarProjectAreAssignedAndTimeEntriesInTheWayAreNamed)
{
    // One inner list for each hint about a time entry in the way, so the number of hints and the
    // entries they name can be checked apart.
    std::vector<std::vector<TaskActivity>> warnings;
    controller->projectListController()->setDropHintPresenter(
        [&](GroupingListViewController::DropHint hint, const std::vector<TaskActivity> &inTheWay, const auto &) {
            // The presenter is called for other hints too; those are let through without being
            // recorded.
            if (hint == GroupingListViewController::DropHint::draggedAppActivityIsAssociatedWithTask)
                warnings.push_back(inTheWay);
        });
    // An activity inside the time entry's time.
    db().mutate([this](DatabaseMutator &m) {
        AppActivity a;
        a.applicationID = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
        a.windowTitle = QStringLiteral("agenda.txt");
        a.startDate = at(11, 10);
        a.endDate = at(11, 20);
        agenda = m.insertAppActivity(a).id;
    });
    // The new activity needs a row in the unified list before it can be selected below.
    settle();

    auto &list = unifiedList();
    selectRows({QStringLiteral("notes.txt"), QStringLiteral("agenda.txt")});
    auto &source = list.outlineView()->itemModel();
    // The drag is built from the list's own selection and model, so the data dropped is what the
    // rows themselves provide.
    QModelIndexList dragged;
    for (const auto &item : list.selectedItems())
        dragged << source.indexForItem(item);
    // mimeData() hands over ownership of the object, and dropMimeData() does not take it, so the
    // pointer here frees it.
    std::unique_ptr<QMimeData> data(source.mimeData(dragged));
    ASSERT_TRUE(data);
    auto &target = controller->projectListController()->outlineView()->itemModel();
    const int undoBefore = db().undoManager().undoCount();
    // A row of -1 with the project's index as parent means a drop onto the project itself, not
    // between the rows below it.
    ASSERT_TRUE(target.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target.indexOf(sidebarProject(client))));
    settle();
    EXPECT_EQ(projectOf(notes), client);
    // The hint does not hold the assignment back: agenda.txt is assigned although it lies inside
    // Standup.
    EXPECT_EQ(projectOf(agenda), client);
    EXPECT_EQ(projectOf(news), std::nullopt) << "rows that were not dragged stay";
    EXPECT_EQ(db().undoManager().undoCount(), undoBefore + 1);
    // A single hint naming a single entry. Of the dragged rows only agenda.txt, 11:10 to 11:20,
    // falls within Standup's 11:00 to 12:00; notes.txt ended at 9:30.
    ASSERT_EQ(warnings.size(), 1u);
    ASSERT_EQ(warnings.front().size(), 1u);
    EXPECT_EQ(warnings.front().front().id, standup);
}

} // namespace

namespace {

// A card that leaves the dashboard must not float over the window as a window of its own.
TEST_F(DetailLayoutWindowTest, SwitchingModesLeavesNoListOutsideTheWindow)
{
    // Lists each visible top-level widget other than the main window by class and object name, so
    // that a failure says what escaped. Menus and the hint bubble are left out because they are
    // windows in their own right.
    const auto strays = [this] {
        QStringList found;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != controller->window() && top->window() == top && !top->inherits("QMenu")
                && top->objectName() != QLatin1String("hintBubble"))
                found << QString::fromLatin1(top->metaObject()->className()) + QLatin1Char(' ')
                             + (top == controller->detailLayout().containerController()->view() ? QStringLiteral("(the container)")
                                                                                                : top->objectName());
        return found;
    };
    // Checked once before any switch, so that a stray already present on opening is not blamed on
    // a mode.
    EXPECT_EQ(strays().join(QLatin1Char('\n')).toStdString(), "");
    // Started from mode 0, the sequence takes each change between two of the three modes once in
    // each direction: 0 to 1, 1 to 2, 2 to 1, 1 to 0, 0 to 2 and 2 to 0.
    for (const int mode : {1, 2, 1, 0, 2, 0}) {
        controller->detailLayout().modeSegment()->setCurrentIndex(mode);
        // The handler is given null here and the segment in other tests, so the mode has to come
        // from the index set just before.
        controller->detailLayout().segmentSelected(nullptr);
        settle();
        EXPECT_EQ(strays().join(QLatin1Char('\n')).toStdString(), "") << "after mode " << mode;
    }
}

} // namespace
