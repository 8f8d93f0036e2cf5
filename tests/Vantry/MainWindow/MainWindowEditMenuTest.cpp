// The main window's Edit menu: Undo and Redo take back each command of the window as one step,
// restoring exactly the rows that were there; Copy, Paste, Delete and Select All act on what
// has the focus; the copy key copies rows, not a cell's text; every list that offers "Create
// Time Entries" makes them.
#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/GroupingListOutlineView.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"
#include "Vantry/ActivityLists/PerProjectHierarchicalActivityListController.h"
#include "Vantry/Dashboard/AppListAndPieChartController.h"
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/MainWindowEditCommands.h"
#include "Vantry/MainWindow/OverviewLayout.h"
#include "Vantry/MainWindow/ReportCoordinator.h"
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"

#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowDriving.h"
#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <array>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using Platform::MenuItem;
using VantryLegacy::MainAppPreferences;

namespace {

using MainWindowDriving::at;

// Everything a user's change could touch, to compare before, after, undone and redone.
struct Rows {
    std::vector<Project> projects;
    std::vector<AppActivity> activities;
    std::vector<TaskActivity> entries;
    // Compares the three lists element by element, so their order and length count as well as the
    // contents of the rows.
    bool operator==(const Rows &) const = default;
};

// The members are public because the lambdas in the case tables below are not members of the
// fixture; they receive it by reference and drive it through these helpers.
class MainWindowEditMenuTest : public ::testing::Test {
public:
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        // The clock and the alert presenter go in before the window is made, so that its timers
        // run on the fake clock and its confirmations get scripted answers instead of waiting for
        // a user.
        scheduler.install();
        alerts.install();
        wrapper = openWindowTestDatabase(QStringLiteral("edit-menu"));
        db().mutate([this](DatabaseMutator &m) {
            // The seeded rows must not become an undo step: the tests expect an empty history at
            // the start, and undoing everything must stop at these rows.
            m.disableUndo();
            report = m.insertProject(std::nullopt, QStringLiteral("Report"), std::nullopt, std::nullopt, QStringLiteral("#d02020"), 0,
                                     false, std::nullopt, {})
                         .id;
            // The third argument makes this a child of the Report project, so deleting Report has
            // a sub-project to take along.
            draft = m.insertProject(std::nullopt, QStringLiteral("Draft"), report, std::nullopt, QStringLiteral("#d0d020"), 0, false,
                                    std::nullopt, {})
                        .id;
            client = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QStringLiteral("#2020d0"), 1,
                                     false, std::nullopt, {})
                         .id;
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            // These three activities follow one another from 09:00 to 10:20 and have no project,
            // so a project found on one of them later was put there by a command.
            notes = insertWindowActivity(m, writer, QStringLiteral("notes.txt"), at(9), at(9, 30));
            news = insertWindowActivity(m, browser, QStringLiteral("News"), at(9, 30), at(10));
            agenda = insertWindowActivity(m, writer, QStringLiteral("agenda.txt"), at(10), at(10, 20));
            // An activity of the sub-project, which keeps its row but loses the project with it.
            AppActivity outline;
            outline.applicationID = writer;
            outline.windowTitle = QStringLiteral("outline.txt");
            outline.startDate = at(13);
            outline.endDate = at(13, 30);
            // Deleting Report also removes Draft and clears this reference. Undo therefore has to
            // restore a link on a row that was never deleted itself.
            outline.projectID = draft;
            m.insertAppActivity(outline);
            TaskActivity entry;
            entry.startDate = at(11);
            entry.endDate = at(12);
            entry.title = QStringLiteral("Standup");
            entry.projectID = report;
            standup = m.insertTaskActivity(entry).id;
        });
        controller = MainWindowDriving::showWindow();
        // Focus and shortcuts are decided by the active window, so the window is made active
        // before a test moves the focus or sends keys.
        QApplication::setActiveWindow(controller->window());
        settle();
    }
    void TearDown() override { MainWindowDriving::closeWindow(controller, wrapper); }

    PotentiallyMutableDatabase &db() const { return wrapper->db(); }
    void settle() { MainWindowDriving::settle(*controller, scheduler, &db()); }
    Rows rows() const
    {
        // The whole local day. The helper adds seconds to midnight, so hour 24 gives the end of
        // the day, which a QTime could not express.
        const DateRange day(at(0), at(24));
        return {Project::fetchAll(db()), AppActivity::fetch(db(), day), TaskActivity::fetch(db(), day, true)};
    }

    HierarchicalActivityListController &unifiedList() const
    {
        return *controller->detailLayout().hierarchicalActivityListControllers()[DetailLayout::unifiedMode];
    }
    static QList<int> rowsTitled(ActivityListController &list, const QStringList &titles)
    {
        return MainWindowDriving::rowsTitled(list, titles);
    }
    // Finds the rows by their text, selects them in the unified list and gives it the focus,
    // because the Edit commands act on the focused widget. A failed assertion leaves this helper
    // alone, not the calling test.
    void selectRows(const QStringList &titles)
    {
        // Every project's rows: a project chosen in the sidebar narrows the lists to its own.
        if (!sidebar().selectedRowIndexes().isEmpty()) {
            sidebar().selectionModel()->clearSelection();
            // The lists are filled again through the queues, so the rows of other projects are
            // back only after this.
            settle();
        }
        const QList<int> found = rowsTitled(unifiedList(), titles);
        // Collected for the failure message alone, to show what the list held when a title was not
        // found.
        QStringList shownTitles;
        for (int row = 0; row < unifiedList().outlineView()->numberOfRows(); ++row)
            if (const auto shown = unifiedList().activityHolder()->displayable(unifiedList().outlineView()->itemAtRow(row)))
                shownTitles << shown->text;
        // One row per title is required: a title shown twice, or a row narrowed away, fails here
        // instead of selecting the wrong rows.
        ASSERT_EQ(found.size(), titles.size()) << titles.join(QLatin1Char(',')).toStdString() << " in "
                                               << shownTitles.join(QLatin1Char(',')).toStdString();
        unifiedList().outlineView()->selectRowIndexes(found);
        unifiedList().outlineView()->setFocus();
    }
    GroupingListOutlineView &sidebar() const { return *controller->projectListController()->outlineView(); }
    void selectInSidebar(Identifier<Project> project)
    {
        MainWindowDriving::selectInSidebar(*controller, {project});
        // The focus moves to the project list, so that a following Delete or Paste goes to the
        // project and not to the activity rows.
        sidebar().setFocus();
    }
    std::shared_ptr<MenuItem> menuItem(const QString &action) const { return MainWindowDriving::menuItem(*controller, action); }
    // Each lookup opens and closes the item's menu, so the answer reflects the present focus and
    // selection. The action must exist in the menus, as the result is dereferenced unchecked.
    bool enabled(const QString &action) const { return menuItem(action)->isEnabled(); }
    bool choose(const QString &action)
    {
        // The result says whether the item ran. Its effects reach the database and the lists
        // through the queues, so they are awaited before returning.
        const bool ran = menuItem(action)->trigger();
        settle();
        return ran;
    }
    // The activity must still exist, since the fetched row is dereferenced. An empty result means
    // an activity without a project.
    std::optional<Identifier<Project>> projectOf(Identifier<AppActivity> id) const { return AppActivity::fetch(db(), id)->projectID; }
    static std::vector<qint64> clipboardIdentifiers(PasteboardIDWrapper::Kind kind)
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // A clipboard without data counts as holding no identifiers, so a failed copy shows up as
        // a differing list and not as a crash.
        return data ? PasteboardIDWrapper::identifiers(kind, *data) : std::vector<qint64>();
    }

    // 15:00 today, later than the last seeded row, which ends at 13:30.
    Platform::FakeScheduler scheduler{at(15)};
    Platform::ScriptedAlertPresenter alerts;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
    // Zero is a placeholder until SetUp stores the identifiers of the inserted rows.
    Identifier<Project> report{0}, draft{0}, client{0};
    Identifier<AppActivity> notes{0}, news{0}, agenda{0};
    Identifier<TaskActivity> standup{0};
};

TEST_F(MainWindowEditMenuTest, TheEditMenuComesFirstWithTheDesktopsStandardShortcuts)
{
    const auto &menus = controller->windowMenus()->items();
    ASSERT_FALSE(menus.isEmpty());
    const auto edit = menus.first()->submenu();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), QStringLiteral("Edit"));
    const std::vector<std::pair<const char *, QKeySequence::StandardKey>> expected{
        {"undo:", QKeySequence::Undo},           {"redo:", QKeySequence::Redo},   {"cut:", QKeySequence::Cut},
        {"copy:", QKeySequence::Copy},           {"paste:", QKeySequence::Paste}, {"delete:", QKeySequence::Delete},
        {"selectAll:", QKeySequence::SelectAll},
    };
    for (const auto &[action, key] : expected) {
        const auto item = menuItem(QString::fromLatin1(action));
        ASSERT_TRUE(item) << action;
        EXPECT_EQ(item->menu(), edit.get()) << action;
        // A standard key can have several bindings on a platform, and the item must carry all of
        // them, not just the first.
        for (const QKeySequence &binding : QKeySequence::keyBindings(key))
            EXPECT_TRUE(item->shortcuts().contains(binding)) << action << " " << binding.toString().toStdString();
    }
    // Required in addition to the bindings above, because a platform's own list for Redo need not
    // contain Ctrl+Shift+Z.
    EXPECT_TRUE(menuItem(QStringLiteral("redo:"))->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    // Compares addresses: the window must hand out the very manager that the database records
    // into, or the menu would show another history.
    EXPECT_EQ(controller->windowWillReturnUndoManager(), &db().undoManager()) << "the window answers the database's history";
}

struct UndoCase {
    const char *name;
    // The Undo item's title once the command ran.
    QString undoTitle;
    // Carries out one complete user action and settles the window. An assertion that fails inside
    // leaves just this function, so the loop below checks for itself that rows have changed.
    std::function<void(MainWindowEditMenuTest &)> command;
};

TEST_F(MainWindowEditMenuTest, EachCommandIsOneStepThatUndoAndRedoTakeBackToTheRowsThatWereThere)
{
    const std::vector<UndoCase> cases{
        {"deleting two activities", QStringLiteral("Undo Delete"),
         [](MainWindowEditMenuTest &t) {
             t.selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
             // The answer is queued before the command, because the confirmation is asked for
             // while the command runs. Answer 0 lets the deletion go ahead.
             t.alerts.enqueueAnswer(0);
             ASSERT_TRUE(t.choose(QStringLiteral("delete:")));
             EXPECT_EQ(t.alerts.last().informativeText, QStringLiteral("You can undo this with Edit > Undo."));
         }},
        {"assigning three activities", QStringLiteral("Undo Assign to Project"),
         [](MainWindowEditMenuTest &t) {
             t.selectRows({QStringLiteral("notes.txt"), QStringLiteral("News"), QStringLiteral("agenda.txt")});
             const auto assign = t.menuItem(QStringLiteral("assignToProjectParentPlaceholder:"));
             ASSERT_TRUE(assign->submenu());
             // The submenu's items carry the project's raw identifier as their tag, so the project
             // is found without relying on its title or position.
             assign->submenu()->itemWithTag(int(t.client.rawValue))->trigger();
             t.settle();
             EXPECT_EQ(t.projectOf(t.agenda), t.client);
         }},
        {"deleting a project with a sub-project", QStringLiteral("Undo Delete Project"),
         [](MainWindowEditMenuTest &t) {
             // One step has to cover everything that goes: both projects, and the project
             // references of the activity in Draft and of the Standup entry in Report.
             t.selectInSidebar(t.report);
             t.alerts.enqueueAnswer(0);
             ASSERT_TRUE(t.choose(QStringLiteral("delete:")));
             EXPECT_FALSE(Project::fetch(t.db(), t.draft)) << "the sub-project goes with it";
         }},
        {"archiving a project", QStringLiteral("Undo Archive Project"),
         [](MainWindowEditMenuTest &t) {
             t.selectInSidebar(t.client);
             // No row has been clicked here, so the project selected just before is what the
             // command has to act on.
             t.controller->projectListController()->toggleClickedItemArchived();
             t.settle();
         }},
        {"renaming a project", QStringLiteral("Undo Rename Project"),
         [](MainWindowEditMenuTest &t) {
             const auto element = t.controller->projectListModel()->item(QStringLiteral("project:%1").arg(t.client.rawValue));
             // Called directly, as though the inline editor had just been closed with the new
             // title.
             t.controller->projectListController()->titleDidEndEditing(*element, QStringLiteral("Customer"));
             t.settle();
         }},
        {"setting the billing status", QStringLiteral("Undo Set Billing Status"),
         [](MainWindowEditMenuTest &t) {
             t.selectRows({QStringLiteral("Standup")});
             const auto billing = t.menuItem(QStringLiteral("setBillingStatusParentPlaceholder:"));
             ASSERT_TRUE(billing->submenu());
             billing->submenu()->itemWithTitle(QStringLiteral("Billed"))->trigger();
             t.settle();
         }},
        {"creating time entries", QStringLiteral("Undo Create Time Entries"),
         [](MainWindowEditMenuTest &t) {
             t.selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
             // Stands for the Option key held while the command is chosen. The override is global,
             // so it is lifted right after the command and does not reach the menu choices that
             // follow.
             Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
             ASSERT_TRUE(t.choose(QStringLiteral("requestCreateTasksFromSelectedActivities:")));
             Platform::Application::setModifierFlagsOverride(std::nullopt);
         }},
    };
    EXPECT_FALSE(enabled(QStringLiteral("undo:"))) << "nothing to undo yet";
    EXPECT_EQ(menuItem(QStringLiteral("undo:"))->title(), QStringLiteral("Undo"));
    for (const UndoCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Rows before = rows();
        // Counted anew for each case, so the check for one step does not depend on what earlier
        // cases left in the history.
        const int steps = db().undoManager().undoCount();
        c.command(*this);
        const Rows after = rows();
        // Without a change, the comparisons after undo and redo would pass while proving nothing.
        ASSERT_NE(after, before) << "the command changed nothing";
        EXPECT_EQ(db().undoManager().undoCount(), steps + 1) << "one step";

        const auto undo = menuItem(QStringLiteral("undo:"));
        EXPECT_EQ(undo->title(), c.undoTitle);
        ASSERT_TRUE(choose(QStringLiteral("undo:")));
        EXPECT_EQ(rows(), before);
        // The Redo title is the Undo title with its first word exchanged, as in "Undo Delete" and
        // "Redo Delete". The replacement works in place, so it is made on a copy of the constant
        // title.
        EXPECT_EQ(menuItem(QStringLiteral("redo:"))->title(), QString(c.undoTitle).replace(QStringLiteral("Undo"), QStringLiteral("Redo")));
        ASSERT_TRUE(choose(QStringLiteral("redo:")));
        EXPECT_EQ(rows(), after);
        // Back to the seeded rows for the next case.
        ASSERT_TRUE(choose(QStringLiteral("undo:")));
        // The next case begins from the seeded rows. The undone step can still be redone at this
        // point, and the next command has to replace it.
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(MainWindowEditMenuTest, TheShortcutsUndoAndRedoEvenWhenTheMenuLastOpenedWithNothingToUndo)
{
    // The menu validated its items while the history was empty: the shortcut must not find the
    // item disabled from then on.
    EXPECT_FALSE(enabled(QStringLiteral("undo:")));
    selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
    alerts.enqueueAnswer(0);
    ASSERT_TRUE(choose(QStringLiteral("delete:")));
    // The rows must really be gone first, or finding them after the shortcut would prove nothing.
    ASSERT_FALSE(AppActivity::fetch(db(), notes));
    QWidget *focus = unifiedList().outlineView();
    focus->setFocus();
    // The key is sent to the focused list, and no menu is opened between the deletion and the key.
    // The Undo item therefore has to be usable although it was last validated as disabled by the
    // lookup at the start.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(AppActivity::fetch(db(), notes)) << "Ctrl+Z brings the rows back";
    EXPECT_TRUE(AppActivity::fetch(db(), news));
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(AppActivity::fetch(db(), notes)) << "Ctrl+Shift+Z removes them again";
    EXPECT_FALSE(AppActivity::fetch(db(), news));
}

struct FocusCase {
    const char *name;
    std::function<void(MainWindowEditMenuTest &)> focus;
    // Enabled: cut, copy, paste, delete, select all.
    std::array<bool, 5> expected;
};

TEST_F(MainWindowEditMenuTest, TheItemsAreEnabledByWhatTheFocusedWidgetCanDo)
{
    // Leaves activity identifiers on the clipboard and the focus on the list, so a case using it
    // must move the focus afterwards.
    const auto copyRowsToClipboard = [](MainWindowEditMenuTest &t) {
        t.selectRows({QStringLiteral("notes.txt")});
        t.unifiedList().copy();
    };
    const std::vector<FocusCase> cases{
        {"the search field with selected text",
         [](MainWindowEditMenuTest &t) {
             // Text on the clipboard is what makes Paste possible here; the selected text accounts
             // for Cut, Copy and Delete.
             QGuiApplication::clipboard()->setText(QStringLiteral("plan"));
             QLineEdit *search = t.controller->searchField();
             search->setText(QStringLiteral("notes"));
             search->setFocus();
             search->selectAll();
         },
         {true, true, true, true, true}},
        {"the empty search field, nothing on the clipboard",
         [](MainWindowEditMenuTest &t) {
             QGuiApplication::clipboard()->clear();
             QLineEdit *search = t.controller->searchField();
             search->clear();
             search->setFocus();
         },
         {false, false, false, false, false}},
        {"a list with selected rows",
         [](MainWindowEditMenuTest &t) {
             // Rows can be copied and deleted but not cut, and a list takes no paste. An activity
             // and a time entry are selected together to show that a mixed selection behaves the
             // same.
             t.selectRows({QStringLiteral("notes.txt"), QStringLiteral("Standup")});
         },
         {false, true, false, true, true}},
        {"a list without a selection",
         [](MainWindowEditMenuTest &t) {
             // Select All needs no selection, so it stays enabled while Copy and Delete go.
             t.unifiedList().outlineView()->clearSelection();
             t.unifiedList().outlineView()->setFocus();
         },
         {false, false, false, false, true}},
        {"the project list with a project, rows on the clipboard",
         [copyRowsToClipboard](MainWindowEditMenuTest &t) {
             // The order matters: copying puts the focus on the activity list, and selecting the
             // project then moves it to the sidebar. Paste is enabled because the clipboard holds
             // row identifiers.
             copyRowsToClipboard(t);
             t.selectInSidebar(t.client);
         },
         {false, false, true, true, false}},
        {"the project list with a project, text on the clipboard",
         [](MainWindowEditMenuTest &t) {
             // Plain text cannot be assigned to a project, so Paste is off although the clipboard
             // is not empty.
             QGuiApplication::clipboard()->setText(QStringLiteral("plan"));
             t.selectInSidebar(t.client);
         },
         {false, false, false, true, false}},
    };
    // The order has to match the five flags in each case, since the two are paired by index.
    const QStringList actions{QStringLiteral("cut:"), QStringLiteral("copy:"), QStringLiteral("paste:"), QStringLiteral("delete:"),
                              QStringLiteral("selectAll:")};
    for (const FocusCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.focus(*this);
        for (int i = 0; i < actions.size(); ++i)
            EXPECT_EQ(enabled(actions[i]), c.expected[size_t(i)]) << actions[i].toStdString();
    }
}

TEST_F(MainWindowEditMenuTest, TheCopyKeyAndEditCopyCopyEverySelectedRowWithItsIdentifiers)
{
    const std::vector<std::pair<const char *, std::function<void(MainWindowEditMenuTest &)>>> ways{
        {"Ctrl+C in the window",
         [](MainWindowEditMenuTest &t) { QTest::keyClick(t.unifiedList().outlineView(), Qt::Key_C, Qt::ControlModifier); }},
        {"Edit > Copy", [](MainWindowEditMenuTest &t) { ASSERT_TRUE(t.choose(QStringLiteral("copy:"))); }},
    };
    for (const auto &[name, copy] : ways) {
        SCOPED_TRACE(name);
        // Overwrites what the previous way has copied; otherwise the second pass could succeed on
        // the first one's clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
        copy(*this);
        auto ids = clipboardIdentifiers(PasteboardIDWrapper::Kind::AppActivity);
        // The order on the clipboard is not part of the check. After sorting, notes comes before
        // news because it was inserted first.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<qint64>{notes.rawValue, news.rawValue}));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(PasteboardIDWrapper::pasteboardSourceType()), QByteArray("info.norvaxel.Vantry2"));
    }
}

TEST_F(MainWindowEditMenuTest, TheListsOwnCopyKeyCopiesRowsWhereNoMenuTakesIt)
{
    // A list outside the window (no menu bar, no shortcut): the key reaches the list itself.
    HierarchicalActivityListController &list = unifiedList();
    selectRows({QStringLiteral("News")});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The event goes straight to the widget and skips the shortcut lookup that a simulated key
    // click would trigger, so the menu's Copy cannot answer in the list's place.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(list.outlineView(), &press);
    EXPECT_EQ(clipboardIdentifiers(PasteboardIDWrapper::Kind::AppActivity), std::vector<qint64>{news.rawValue});
    // An item view's own copy key would put the current cell's text on the clipboard; the list
    // must replace that behaviour.
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("News")) << "not one cell's text";
}

TEST_F(MainWindowEditMenuTest, PastingCopiedRowsOntoASidebarProjectAssignsThemInOneStep)
{
    selectRows({QStringLiteral("notes.txt"), QStringLiteral("News")});
    ASSERT_TRUE(choose(QStringLiteral("copy:")));
    selectInSidebar(client);
    ASSERT_TRUE(enabled(QStringLiteral("paste:")));
    // Taken after the copy, so that the single added step belongs to the paste, although two rows
    // are assigned.
    const int steps = db().undoManager().undoCount();
    ASSERT_TRUE(choose(QStringLiteral("paste:")));
    EXPECT_EQ(projectOf(notes), client);
    EXPECT_EQ(projectOf(news), client);
    EXPECT_EQ(projectOf(agenda), std::nullopt) << "only the copied rows";
    EXPECT_EQ(db().undoManager().undoCount(), steps + 1);

    // The paste key onto another project, from the list itself.
    selectInSidebar(report);
    // The clipboard still holds the two copied rows, because choosing another project does not
    // touch it. Sent directly, the key tests the list's own handling and not the menu's.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&sidebar(), &press);
    settle();
    // The rows move on from Client to Report, so pasting replaces an existing project as well as
    // filling an empty one.
    EXPECT_EQ(projectOf(notes), report);
    EXPECT_EQ(projectOf(news), report);
}

// The list is given as a function so that it is looked up after the layout and the report mode
// have been chosen and have settled. An empty reportMode marks a list outside the reports.
struct CreateCase {
    const char *name;
    int layout;
    std::optional<VantryLegacy::ReportMode> reportMode;
    std::function<ActivityListController &(MainWindowController &)> list;
};

TEST_F(MainWindowEditMenuTest, EveryListThatOffersCreateTimeEntriesMakesThem)
{
    using VantryLegacy::ReportMode;
    const std::vector<CreateCase> cases{
        {"the Stats project card", 1, std::nullopt,
         [](MainWindowController &c) -> ActivityListController & {
             return *c.overviewLayout().perProjectController().perProjectListController();
         }},
        {"the Stats application card", 1, std::nullopt,
         [](MainWindowController &c) -> ActivityListController & { return *c.overviewLayout().perAppController().appListController(); }},
        {"the Reports column list", 2, ReportMode::new_,
         [](MainWindowController &c) -> ActivityListController & {
             return *c.reportsLayout().reportCoordinator().activityListController();
         }},
        {"the Reports advanced list", 2, ReportMode::legacy,
         [](MainWindowController &c) -> ActivityListController & { return *c.reportsLayout().reportContentsController(); }},
    };
    // Held for the whole loop, as all four lists are asked in the same way. TearDown lifts it when
    // it closes the window.
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        controller->selectLayout(c.layout);
        if (c.reportMode) {
            // Index 1 of the selector is the legacy report and index 0 the new one.
            controller->reportsLayout().reportModeSelector()->setCurrentIndex(*c.reportMode == ReportMode::legacy ? 1 : 0);
            // Both reports list the recorded activities too.
            QComboBox *entities = controller->reportsLayout().reportCoordinator().reportColumnSettingsController().includedEntitiesPopUp();
            entities->setCurrentIndex(entities->count() - 1);
            controller->reportsLayout().reportSettingsController().includeAppActivitiesSwitch()->setChecked(true);
        }
        settle();
        ActivityListController &list = c.list(*controller);
        ASSERT_TRUE(list.outlineView());
        // Rows inside collapsed groups are not counted by the outline, so all are opened before
        // the search.
        list.outlineView()->expandAll();
        // The first row that stands for recorded activity.
        int row = -1;
        // The loop stops at the first match, and row stays -1 when there is none, which the
        // assertion below reports.
        for (int r = 0; r < list.outlineView()->numberOfRows() && row < 0; ++r) {
            const auto shown = list.activityHolder()->displayable(list.outlineView()->itemAtRow(r));
            // A row can stand for time entries as well as recorded activities; one recorded
            // activity among them is enough for the command to have something to work on.
            if (shown && std::any_of(shown->containedActivities.begin(), shown->containedActivities.end(), [](const auto &a) {
                    return a.appActivity() != nullptr;
                }))
                row = r;
        }
        // Used in the failure message alone. A row reads as its text and the number of activities
        // it contains, as in "News/1".
        QStringList shownRows;
        for (int r = 0; r < list.outlineView()->numberOfRows(); ++r)
            if (const auto shown = list.activityHolder()->displayable(list.outlineView()->itemAtRow(r)))
                shownRows << shown->text + QStringLiteral("/%1").arg(shown->containedActivities.size());
        ASSERT_GE(row, 0) << "the list shows no recorded activity: " << shownRows.join(QLatin1Char(',')).toStdString();
        list.outlineView()->selectRowIndexes({row});
        const size_t before = TaskActivity::fetch(db(), DateRange(at(0), at(24)), false).size();
        Platform::Menu &menu = *list.contextMenu();
        // The menu is opened before the item is looked up, since what it offers depends on the
        // selected row.
        menu.simulateOpen();
        const auto create = menu.itemWithTitle(QStringLiteral("Create Time Entries"));
        ASSERT_TRUE(create) << "offered";
        ASSERT_TRUE(create->trigger());
        menu.simulateClose();
        settle();
        const auto after = TaskActivity::fetch(db(), DateRange(at(0), at(24)), false);
        // How many entries are made depends on the list and its row, so any increase counts.
        EXPECT_GT(after.size(), before) << "no time entry was made";
        // Back to the seeded entries for the next list.
        while (db().undoManager().canUndo())
            db().undoManager().undo();
        // The undo loop above could run until the history was empty because the seeded rows were
        // never recorded in it. Settling lets the lists catch up before the next case.
        settle();
    }
}

} // namespace

namespace {

TEST_F(MainWindowEditMenuTest, WithTheBillingPreferencesAtNoneNoListOrEditorOffersBillingStatus)
{
    // Lifts the fixed answer that tests can set, so the stored preference decides from here on.
    ActivityListController::setShouldShowBillingStatusForTesting(std::nullopt);
    ReportCoordinator &reports = controller->reportsLayout().reportCoordinator();
    VantryUI::ReportColumnSettingsController &columns = reports.reportColumnSettingsController();
    // A billing filter and column chosen while billing was in use.
    columns.billingStatusPopUp()->setCurrentIndex(1);
    columns.columnSwitch(VantryUI::ReportColumnType::billingStatus)->setChecked(true);
    // The filter has to be in force first; otherwise its absence under "none" would show nothing.
    ASSERT_TRUE(columns.reportColumnGroupingSettings().value().billingStatusFilter);

    for (const QString &stored : {QStringLiteral("none"), QStringLiteral("billable")}) {
        SCOPED_TRACE(stored.toStdString());
        const bool shown = stored != QStringLiteral("none");
        db().mutate([&](DatabaseMutator &m) { SyncedPreferencesHolder({}).setDefaultBillingStatus(DefaultBillingStatus(stored), m); });
        // The lists, the menus and the report settings learn of the changed preference through the
        // queues.
        settle();

        selectRows({QStringLiteral("Standup")});
        Platform::Menu &menu = *unifiedList().contextMenu();
        menu.simulateOpen();
        // The two menus differ: the context menu leaves the item out altogether, while the main
        // menu keeps it and hides it, so there the hidden flag is checked.
        EXPECT_EQ(bool(menu.itemWithTitle(QStringLiteral("Set Billing Status"))), shown) << "the context menu";
        menu.simulateClose();
        const auto placeholder = menuItem(QStringLiteral("setBillingStatusParentPlaceholder:"));
        EXPECT_EQ(placeholder->isHidden(), !shown) << "the main menu";

        // The Reports layout is not on screen, so plain visibility would be false in both passes.
        // This asks whether the control would show if the settings view did.
        EXPECT_EQ(columns.billingStatusPopUp()->isVisibleTo(&columns), shown) << "the report's billing filter";
        EXPECT_EQ(columns.columnSwitch(VantryUI::ReportColumnType::billingStatus)->isVisibleTo(&columns), shown)
            << "the report's billing column";
        const auto &settings = columns.reportColumnGroupingSettings().value();
        // Hiding the controls is not enough. The filter and the column chosen above would still
        // narrow and split the report with no way to turn them off, so the settings in force must
        // leave both out.
        if (!shown) {
            EXPECT_FALSE(settings.billingStatusFilter) << "a hidden filter hides nothing";
            EXPECT_FALSE(settings.columns.count(VantryUI::ReportColumnType::billingStatus)) << "nor splits rows";
        }

        const auto project = Project::fetch(db(), client);
        // Made afresh in each pass, so that it is built under the preference just stored.
        VantryUI::GroupingEditorController editor(&db(), *project, false);
        // Creates the view without showing it, which is why the picker's visibility is asked
        // relative to that view.
        editor.loadViewIfNeeded();
        EXPECT_EQ(editor.billingPicker()->isVisibleTo(editor.view()), shown) << "the project editor";
    }
}

} // namespace

namespace {

TEST_F(MainWindowEditMenuTest, AContextMenuItemActsOnTheRightClickedRowAlthoughTheMenuClosesBeforeItRuns)
{
    // The selection is elsewhere: the right-clicked row alone is the target.
    selectRows({QStringLiteral("News")});
    NoGridInEmptyRowsOutlineView &outline = *unifiedList().outlineView();
    // Looking up the row expands the list but leaves the selection on News, so the clicked row and
    // the selected row differ.
    const QList<int> clicked = rowsTitled(unifiedList(), {QStringLiteral("notes.txt")});
    ASSERT_EQ(clicked.size(), 1);
    // The details cell: the list shows no time column.
    const int details = outline.itemModel().columnForIdentifier(ActivityListController::detailsColumnIdentifier());
    // The centre of the cell in the viewport's own coordinates, which the event needs; the local
    // name hides the time helper of the same name.
    const QPoint at = outline.visualRect(outline.indexAtRow(clicked.front()).siblingAtColumn(details)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, outline.viewport()->mapToGlobal(at));
    // Sent to the viewport, where an item view receives its mouse and context menu events. The
    // call returns with the menu still open, so the test can go on to choose from it.
    QApplication::sendEvent(outline.viewport(), &rightClick);
    ASSERT_EQ(outline.clickedRow(), clicked.front());
    Platform::Menu &menu = *unifiedList().contextMenu();
    ASSERT_TRUE(menu.isOpen());
    const auto remove = menu.itemWithTitle(QStringLiteral("Delete"));
    ASSERT_TRUE(remove);
    // As a real menu does it: it closes, then the chosen item runs.
    menu.qmenu()->hide();
    ASSERT_FALSE(menu.isOpen());
    // Deleting asks for confirmation here as well, and the answer must be waiting before the item
    // runs.
    alerts.enqueueAnswer(0);
    // The menu has closed by now, so the clicked row has to be remembered past the closing. If it
    // were dropped there, the command would fall back on the selection and delete News.
    ASSERT_TRUE(remove->trigger());
    settle();
    EXPECT_FALSE(AppActivity::fetch(db(), notes)) << "the right-clicked row";
    EXPECT_TRUE(AppActivity::fetch(db(), news)) << "not the selection";
    // Were the row kept, a later command from the main menu could act on it instead of the
    // selection.
    EXPECT_EQ(outline.clickedRow(), -1) << "forgotten once the item ran";
}

} // namespace
