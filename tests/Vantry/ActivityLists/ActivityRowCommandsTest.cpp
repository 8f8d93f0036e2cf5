/*
 * Exercises the commands of activity list rows (copy, drag, assign, create, delete, hide, rename,
 * billing, timer) against a database holding one known day. SetUp writes five records and keeps
 * their identifiers; treeHolder() or flatHolder() reads the day back and groups it, showList()
 * puts the holder into a fresh list controller, and select() with rowTitled() picks the rows a
 * command works on. Most tests then check the stored records and the undo count rather than the
 * view. A holder is a snapshot of its moment, so a test that needs to see its own writes in the
 * list builds and shows a new one. The last test needs neither list nor database: it links nodes
 * by hand and asks them for timer suggestions.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListFixture.h"

#include "Vantry/ActivityLists/FlatActivityListHolder.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"
#include "Frameworks/VantryUI/ActivityData/SplitGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Frameworks/VantryUI/Views/ProjectSelectionView.h"

#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"

#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>

using namespace VantryDatabase;

namespace {

using Node = VantryUI::ActivityListHierarchyNode;

// A day of recorded use and time entries over the grouping list's projects:
//   09:00-09:30 Editor "notes.txt" (no project), 09:30-10:00 Browser "Docs" (Client Work),
//   10:00-10:20 Editor "plan.txt" (Website); time entries 11:00-12:00 "Standup" (Admin) and
//   13:00-13:30 "Review" (no project).
class ActivityRowCommandsTest : public VantryTest::GroupingListTest {
protected:
    void SetUp() override
    {
        GroupingListTest::SetUp();
        write([&](DatabaseMutator &m) {
            const auto editor = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                QStringLiteral("Editor"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), QStringLiteral("/usr/bin/browser"),
                                                 QStringLiteral("Browser"));
            // The identifiers returned by the inserts are kept, because later checks fetch by
            // identifier: a title can change or occur twice, as the rename test makes it do.
            notes = app(m, editor, at(9), at(9, 30), "notes.txt", std::nullopt).id;
            docs = app(m, browser, at(9, 30), at(10), "Docs", clientWork).id;
            plan = app(m, editor, at(10), at(10, 20), "plan.txt", website).id;
            standup = task(m, at(11), at(12), "Standup", admin).id;
            review = task(m, at(13), at(13, 30), "Review", std::nullopt).id;
        });
        // The writes above are setup, not user steps. Dropping them from the undo history lets a
        // test expect absolute counts, such as 2 in the rename test, and keeps undo() from taking
        // back the day itself.
        db->undoManager().removeAllActions();
        // The preferences are a shared instance, so keywords hidden by an earlier test would
        // otherwise still be stored when this one starts.
        VantryLegacy::MainAppPreferences::sharedInstance().setIgnoredActivityKeywords({});
        // From here on alerts are answered from the script. A test queues its answer before
        // running the command that asks.
        alerts.install();
    }
    void TearDown() override
    {
        // Both overrides are static and outlive the fixture object. A test may leave Option held
        // or billing status switched off, and clearing them here keeps that from reaching the next
        // test.
        Platform::Application::setModifierFlagsOverride(std::nullopt);
        ActivityListController::setShouldShowBillingStatusForTesting(std::nullopt);
        // The controllers hold plain pointers to the database, the queue and the project list, so
        // they must go before the base class tears those down.
        grouping.reset();
        list.reset();
        GroupingListTest::TearDown();
    }

    // Inserts one stretch of application use and returns the stored record with its identifier.
    // The document path is built from the title, so "notes.txt" becomes "/home/user/notes.txt",
    // the name the flat list by path is expected to show.
    static AppActivity app(DatabaseMutator &m, Identifier<Application> application, QDateTime start, QDateTime end, const char *title,
                           std::optional<Identifier<Project>> project)
    {
        AppActivity activity;
        activity.startDate = start;
        activity.endDate = end;
        activity.applicationID = application;
        activity.windowTitle = QString::fromLatin1(title);
        activity.documentPath = QStringLiteral("/home/user/") + QString::fromLatin1(title);
        activity.projectID = project;
        return m.insertAppActivity(activity);
    }
    // The counterpart of app() for time entries. These have a title but no application or path,
    // which is why they appear in the tree groupings and not in the flat lists.
    static TaskActivity task(DatabaseMutator &m, QDateTime start, QDateTime end, const char *title,
                             std::optional<Identifier<Project>> project)
    {
        TaskActivity entry;
        entry.startDate = start;
        entry.endDate = end;
        entry.title = QString::fromLatin1(title);
        entry.projectID = project;
        return m.insertTaskActivity(entry);
    }

    // From midnight to the next midnight, so it covers the fixture's records from 09:00 to 13:30
    // and also the 14:00 entry that the rename test adds.
    DateRange day() const { return DateRange(at(0), at(0).addDays(1)); }
    // Reads the database on each call. The result is a constant snapshot shared with the holder
    // built from it; later writes do not show up in it.
    VantryUI::AppActivityList appActivities() const
    {
        return std::make_shared<const std::vector<AppActivityWithStrings>>(AppActivityWithStrings::fetch(*db, day()));
    }
    VantryUI::TaskActivityList taskActivities() const
    {
        return std::make_shared<const std::vector<TaskActivity>>(TaskActivity::fetch(*db, day(), false));
    }

    // The tree of the day in a grouping mode, as the holder prepares it.
    std::shared_ptr<HierarchicalActivityListHolder> treeHolder(std::shared_ptr<const VantryUI::GroupingMode> mode)
    {
        // The pieces of the input describe the same moment: both record lists are read now, and
        // the rules are derived from the same projects that the tree receives.
        VantryUI::ActivityTreeBuilder::Input input;
        input.dateRange = day();
        input.appActivities = appActivities();
        input.taskActivities = taskActivities();
        input.groupingMode = std::move(mode);
        input.projects = db->combinedProjectsHolderRelay().value();
        input.rules = std::make_shared<const ProjectRuleSet>(*input.projects);
        // Taken from the fixture's clock, so the tree does not depend on the time at which the
        // test runs.
        input.now = clock.now();
        // Kept in the fixture as well as handed to the holder. Each call replaces the tree of the
        // call before.
        tree = VantryUI::ActivityTreeBuilder::build(input);
        auto holder = std::make_shared<HierarchicalActivityListHolder>();
        holder->setProjects(tree.projects);
        holder->setRoot(tree.root);
        return holder;
    }
    // Builds a flat list from application use alone; time entries are not part of the input, so
    // "Standup" and "Review" cannot be looked up in the result.
    std::shared_ptr<FlatActivityListHolder> flatHolder(VantryUI::FlatAppActivityGroupingMode mode)
    {
        VantryUI::FlatActivityHolder::ReviewInput input;
        input.appActivities = appActivities();
        input.mode = mode;
        input.dateRange = day();
        auto holder = std::make_shared<FlatActivityListHolder>();
        holder->setList(VantryUI::FlatActivityHolder::makeReviewList(input));
        return holder;
    }

    // Every row, depth first.
    static std::vector<ActivityHolder::Item> allRows(const ActivityHolder &holder)
    {
        std::vector<ActivityHolder::Item> rows;
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        // A parent is added before its children, so the result runs from the outer rows to the
        // inner ones.
        std::function<void(const ActivityHolder::Item &)> walk = [&](const ActivityHolder::Item &parent) {
            for (const auto &child : holder.children(parent)) {
                rows.push_back(child);
                walk(child);
            }
        };
        // The null item stands for the invisible root, whose children are the top-level rows.
        walk(nullptr);
        return rows;
    }
    // Returns the first match in depth-first order, so a title that occurs under several groups
    // yields the topmost one. A missing title records a failure and returns null without ending
    // the test.
    static ActivityHolder::Item rowTitled(const ActivityHolder &holder, const QString &text)
    {
        for (const auto &row : allRows(holder))
            if (holder.displayable(row)->text == text)
                return row;
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }

    // A tree list showing the holder, its view loaded and sized as in the window.
    void showList(std::shared_ptr<ActivityHolder> holder)
    {
        // Replaces the controller of an earlier call, which is destroyed along with its view.
        // Tests that call this again therefore look their rows up anew through
        // list->activityHolder().
        list = std::make_unique<ActivityListController>();
        list->loadViewIfNeeded();
        list->view()->resize(600, 400);
        // Plain pointers to objects the fixture owns. The queue serves the creation of time
        // entries; one test sets it to null to show that nothing is created without it.
        list->db = db.get();
        list->queueForLongRunningTasks = &queue;
        list->setActivityHolder(std::move(holder));
        list->reloadData();
        // Opens each level, so that nested rows such as "notes.txt" under "No Project" have a row
        // number that select() can use.
        list->outlineView()->expandAll();
    }
    // Replaces the selection by the rows of these items; an empty list leaves nothing selected.
    void select(const std::vector<ActivityHolder::Item> &items)
    {
        QList<int> rows;
        for (const auto &item : items)
            rows.append(list->outlineView()->rowForItem(item));
        // Tests name rows in whatever order reads best, while the selection is passed in ascending
        // row order.
        std::sort(rows.begin(), rows.end());
        list->outlineView()->selectRowIndexes(rows);
    }

    // The record must still exist, since the fetched optional is dereferenced directly. Tests that
    // delete records call fetch themselves and check the optional.
    std::optional<Identifier<Project>> projectOfApp(Identifier<AppActivity> id) const { return AppActivity::fetch(*db, id)->projectID; }
    std::optional<Identifier<Project>> projectOfTask(Identifier<TaskActivity> id) const
    {
        return TaskActivity::fetch(*db, id, false)->projectID;
    }

    // The context menu for the rows, as "A, B | C": separators as bars.
    QString contextMenu()
    {
        Platform::Menu &menu = *list->contextMenu();
        // Starts with one empty part, so a menu without items gives "". A separator opens a new
        // part: items A, separator, B, C become "A | B, C". Two separators in a row would leave an
        // empty part between the bars and fail the comparison, so stray separators are caught too.
        QStringList parts{QString()};
        for (const auto &state : menu.simulateOpen()) {
            if (state.isSeparator)
                parts.append(QString());
            else
                parts.last() += (parts.last().isEmpty() ? QString() : QStringLiteral(", ")) + state.title;
        }
        menu.simulateClose();
        return parts.join(QStringLiteral(" | "));
    }
    // The submenu of a context menu item, opened.
    std::shared_ptr<Platform::Menu> submenu(const QString &title)
    {
        Platform::Menu &menu = *list->contextMenu();
        // The item is looked up while the menu is open, so it reflects the current selection. The
        // returned submenu is shared and stays usable after the menu has closed.
        menu.simulateOpen();
        auto item = menu.itemWithTitle(title);
        menu.simulateClose();
        // Null when the selection does not offer such an item, or when the item has no submenu.
        return item ? item->submenu() : nullptr;
    }
    // Chooses the project with that identifier (tag) in the assign submenu.
    void choose(int tag)
    {
        // Calls the command with a bare item that carries just the tag, past the menu and its
        // validation. That lets a test pass a project the menu may not offer, such as one that
        // cannot be edited, or an identifier that no project has.
        Platform::MenuItem item(QStringLiteral("Project"), QStringLiteral("assignClickedOrSelectedActivitiesToProject:"));
        item.setTag(tag);
        list->assignClickedOrSelectedActivitiesToProject(item);
    }
    // Reads the stored entries anew on each call, so it shows the effect of a command even while
    // the list still holds its older snapshot.
    std::vector<TaskActivity> entries() const { return TaskActivity::fetch(*db, day(), false); }

    Platform::ScriptedAlertPresenter alerts;
    Identifier<AppActivity> notes, docs, plan;
    Identifier<TaskActivity> standup, review;
    VantryUI::ActivityTree tree;
    std::unique_ptr<ActivityListController> list;
    std::unique_ptr<GroupingListViewController> grouping;
};

// One grouping to check. Either tree or flat is set: the loop uses the tree factory when there is
// one and otherwise dereferences flat. The expected names are a subset of the rows, and an empty
// list leaves just the general checks on the texts.
struct NamingCase {
    const char *name;
    std::function<std::shared_ptr<const VantryUI::GroupingMode>()> tree;
    std::optional<VantryUI::FlatAppActivityGroupingMode> flat;
    QStringList expected;
};

// Builds the rows of each grouping and checks their texts without a view. The check for bare
// numbers catches a row that falls back to its project or application identifier when the name is
// not found.
TEST_F(ActivityRowCommandsTest, RowsOfEveryGroupingShowNamesNeverIdentifiers)
{
    using Flat = VantryUI::FlatAppActivityGroupingMode;
    const std::vector<NamingCase> cases{
        {"unified",
         [] { return std::make_shared<VantryUI::UnifiedGrouping>(false); },
         {},
         {"No Project", "Client Work", "Website", "Admin", "Editor", "Browser", "notes.txt", "Standup", "Review"}},
        {"unified, time entries wrapped",
         [] { return std::make_shared<VantryUI::UnifiedGrouping>(true); },
         {},
         {"Admin", "Time Entries", "Standup", "Editor"}},
        {"split", [] { return std::make_shared<VantryUI::SplitGrouping>(); }, {}, {"No Project", "Website", "Editor", "Browser"}},
        {"chronological", [] { return std::make_shared<VantryUI::ChronologicalGrouping>(); }, {}, {}},
        {"by project", [] { return VantryUI::LevelGrouping::byProject(); }, {}, {"Client Work", "Admin", "No Project"}},
        {"by title", [] { return VantryUI::LevelGrouping::byTitle(); }, {}, {"notes.txt", "Docs", "Review"}},
        {"by application", [] { return VantryUI::LevelGrouping::byApplication(); }, {}, {"Editor", "Browser", "plan.txt"}},
        {"flat by application", {}, Flat::byApplication, {"Editor", "Browser"}},
        {"flat by title", {}, Flat::byTitle, {"notes.txt", "Docs", "plan.txt"}},
        {"flat by keyword", {}, Flat::byKeyword, {}},
        {"flat by path", {}, Flat::byPath, {"/home/user/notes.txt"}},
    };
    // Matches a text made up of digits alone: "7" would fail the test, while "plan.txt" or a time
    // such as "09:00" passes.
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const NamingCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ActivityHolder> holder;
        if (c.tree)
            holder = treeHolder(c.tree());
        else
            holder = flatHolder(*c.flat);
        QStringList texts;
        for (const auto &row : allRows(*holder))
            texts.append(holder->displayable(row)->text);
        // Without rows the loop below would check nothing and the case would pass silently.
        ASSERT_FALSE(texts.isEmpty());
        for (const QString &text : texts) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(number.match(text).hasMatch()) << text.toStdString();
        }
        for (const QString &name : c.expected)
            EXPECT_TRUE(texts.contains(name)) << name.toStdString() << " in " << texts.join(u'|').toStdString();
    }
}

// Checks the data behind a row that the commands build on: the project it stands for, the records
// it holds itself or through its children, what a deletion would remove, and what goes onto the
// pasteboard.
TEST_F(ActivityRowCommandsTest, ARowCarriesWhatItContainsAndCopiesItsIdentifiersBesideItsName)
{
    auto holder = treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false));
    const auto unassigned = rowTitled(*holder, QStringLiteral("No Project"));
    const auto row = *holder->displayable(unassigned);
    EXPECT_FALSE(row.representedProject);
    EXPECT_TRUE(row.activities.empty()) << "a group row holds its children, not records";
    ASSERT_EQ(row.containedActivities.size(), 2u) << "notes.txt and the Review entry";
    // The comparison includes the order: the application use at 09:00 comes before the time entry
    // at 13:00.
    EXPECT_EQ(row.batchDeletables, (std::vector<ActivityBatchDeletable>{{ActivityBatchDeletable::Kind::AppActivity, notes.rawValue},
                                                                        {ActivityBatchDeletable::Kind::TaskActivity, review.rawValue}}));

    const auto admins = *holder->displayable(rowTitled(*holder, QStringLiteral("Admin")));
    EXPECT_EQ(admins.representedProject, admin);

    const auto standupRow = *holder->displayable(rowTitled(*holder, QStringLiteral("Standup")));
    // The title flag together with the task title marks a row that can be renamed. The row for
    // "Standup" holds its one entry directly, unlike the group rows above it.
    EXPECT_TRUE(standupRow.isTitleNode);
    EXPECT_EQ(standupRow.taskTitle, QStringLiteral("Standup"));
    ASSERT_EQ(standupRow.activities.size(), 1u);
    EXPECT_EQ(standupRow.activities.front().taskActivity()->id, standup);

    QMimeData data;
    // The two rows overlap: "No Project" contains notes.txt, which is also copied as a row of its
    // own. The text lists names followed by tabs, and the identifiers travel beside it by kind.
    ASSERT_TRUE(holder->writeItems({unassigned, rowTitled(*holder, QStringLiteral("notes.txt"))}, data));
    EXPECT_TRUE(data.text().startsWith(QStringLiteral("No Project\t")));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::AppActivity, data), std::vector<qint64>{notes.rawValue})
        << "a record under two copied rows travels once";
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::TaskActivity, data), std::vector<qint64>{review.rawValue});

    auto flat = flatHolder(VantryUI::FlatAppActivityGroupingMode::byApplication);
    QMimeData flatData;
    ASSERT_TRUE(flat->writeItems({rowTitled(*flat, QStringLiteral("Editor"))}, flatData));
    EXPECT_TRUE(flatData.text().startsWith(QStringLiteral("Editor\t")));
    // The flat "Editor" row sums up two records, at 09:00 and 10:00, and copies the identifiers of
    // both.
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::AppActivity, flatData),
              (std::vector<qint64>{notes.rawValue, plan.rawValue}));
}

// Takes the drag data from the list's item model and drops it on the project list's model, so the
// whole path from dragged rows to stored projects runs without mouse events.
TEST_F(ActivityRowCommandsTest, DraggingRowsOntoAProjectOfTheGroupingListAssignsExactlyThoseInOneUndoStep)
{
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    grouping = std::make_unique<GroupingListViewController>();
    // The shared pointer has a deleter that does nothing, because the fixture owns projectList.
    // The controller must therefore not outlive it, which TearDown sees to.
    grouping->configure(db.get(), std::shared_ptr<VantryUI::CombinedGroupingListViewModel>(&projectList, [](auto *) {}),
                        Rx::Observable<bool>::just(true), GroupingListViewController::ContentType::projects, nullptr,
                        QStringLiteral("TaskList"), false);
    auto &source = list->outlineView()->itemModel();
    auto &target = grouping->outlineView()->itemModel();

    const auto holder = list->activityHolder();
    const QModelIndexList dragged{source.indexForItem(rowTitled(*holder, QStringLiteral("notes.txt"))),
                                  source.indexForItem(rowTitled(*holder, QStringLiteral("Review")))};
    // Qt hands the data object over to the caller of mimeData(), so it is owned here. Both drops
    // below use the same object.
    std::unique_ptr<QMimeData> data(source.mimeData(dragged));
    ASSERT_TRUE(data);

    // A team that may not edit refuses the drop and changes nothing.
    const int before = db->undoManager().undoCount();
    // The project is given as the parent index, and row -1 names no position among its children:
    // the drop lands on the project itself.
    EXPECT_FALSE(target.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target.indexOf(project(handbook))));
    EXPECT_EQ(projectOfApp(notes), std::nullopt);
    EXPECT_EQ(db->undoManager().undoCount(), before);

    ASSERT_TRUE(target.dropMimeData(data.get(), Qt::MoveAction, -1, 0, target.indexOf(project(website))));
    EXPECT_EQ(projectOfApp(notes), website);
    EXPECT_EQ(projectOfTask(review), website);
    EXPECT_EQ(projectOfApp(docs), clientWork) << "rows that were not dragged stay";
    // This one was in Website from the start and was not dragged, so it says nothing about the
    // drop; docs and standup are the records that would reveal a drop reaching too far.
    EXPECT_EQ(projectOfApp(plan), website);
    EXPECT_EQ(projectOfTask(standup), admin);
    // One record of application use and one time entry changed, yet the count rises by one, so a
    // single undo below has to bring back both.
    EXPECT_EQ(db->undoManager().undoCount(), before + 1);

    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_EQ(projectOfApp(notes), std::nullopt);
    EXPECT_EQ(projectOfTask(review), std::nullopt);
}

// The rows to select by title, and the context menu they should give in the notation of
// contextMenu().
struct MenuCase {
    const char *kind;
    QStringList rows;
    QString menu;
};

// Compares the whole context menu for several kinds of selection and then checks that validating
// main menu items gives the same answer, so the two menus cannot drift apart.
TEST_F(ActivityRowCommandsTest, TheContextMenuOffersWhatAppliesToEachKindOfRow)
{
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    // What the rows contain decides the items: time entries bring Set Billing Status, application
    // use brings Create Time Entries. "Admin" with "notes.txt" contains both and gets both, but
    // loses Start Timer… and Edit, which appear here for single rows only. Rename needs a title
    // row, so "Standup" has it and the group "Admin" does not.
    const std::vector<MenuCase> cases{
        {"app activity", {"notes.txt"}, "Assign to Project | Create Time Entries | Delete, Copy"},
        {"time entry", {"Standup"}, "Start Timer… | Assign to Project, Set Billing Status | Edit, Rename, Delete, Copy"},
        {"project group", {"Admin"}, "Start Timer… | Assign to Project, Set Billing Status | Edit, Delete, Copy"},
        {"application group", {"Browser"}, "Assign to Project | Create Time Entries | Delete, Copy"},
        {"mixed", {"Admin", "notes.txt"}, "Assign to Project, Set Billing Status | Create Time Entries | Delete, Copy"},
        {"nothing", {}, ""},
    };
    const auto holder = list->activityHolder();
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<ActivityHolder::Item> rows;
        for (const QString &title : c.rows)
            rows.push_back(rowTitled(*holder, title));
        select(rows);
        EXPECT_EQ(contextMenu(), c.menu);

        // The main menu's parents follow the same rows.
        Platform::MenuItem assign(QStringLiteral("Assign to Project"), QStringLiteral("assignToProjectParentPlaceholder:"));
        // Fresh items for each case, so a submenu or hidden flag set by one validation cannot
        // carry over into the next.
        Platform::MenuItem billing(QStringLiteral("Set Billing Status"), QStringLiteral("setBillingStatusParentPlaceholder:"));
        Platform::MenuItem create(QStringLiteral("Create Time Entries"), QStringLiteral("requestCreateTasksFromSelectedActivities:"));
        Platform::MenuItem remove(QStringLiteral("Delete"), QStringLiteral("deleteClickedOrSelectedItems:"));
        EXPECT_EQ(list->validateMenuItem(assign), c.menu.contains(u"Assign to Project"));
        // Must follow the validation: the item is created without a submenu, and validating it is
        // what attaches one.
        EXPECT_EQ(assign.hasSubmenu(), c.menu.contains(u"Assign to Project"));
        EXPECT_EQ(list->validateMenuItem(billing), c.menu.contains(u"Set Billing Status"));
        // A selection without time entries disables the item but leaves it visible. It is hidden
        // only when billing status is switched off altogether, as checked at the end.
        EXPECT_FALSE(billing.isHidden());
        EXPECT_EQ(list->validateMenuItem(create), c.menu.contains(u"Create Time Entries"));
        EXPECT_EQ(list->validateMenuItem(remove), c.menu.contains(u"Delete"));
    }

    // A right-click outside the selection targets that row alone.
    select({rowTitled(*holder, QStringLiteral("Admin")), rowTitled(*holder, QStringLiteral("notes.txt"))});
    // "Admin" and "notes.txt" stay selected while "Review" is clicked. Were the selection used,
    // the menu would start with Assign to Project and offer Create Time Entries; Start Timer… and
    // Rename show that the clicked row counts.
    list->outlineView()->setClickedRow(list->outlineView()->rowForItem(rowTitled(*holder, QStringLiteral("Review"))));
    EXPECT_EQ(contextMenu(), "Start Timer… | Assign to Project, Set Billing Status | Edit, Rename, Delete, Copy");

    // Without billing status the item is neither in the context menu nor shown in the main menu.
    ActivityListController::setShouldShowBillingStatusForTesting(false);
    select({rowTitled(*holder, QStringLiteral("Standup"))});
    EXPECT_EQ(contextMenu(), "Start Timer… | Assign to Project | Edit, Rename, Delete, Copy");
    Platform::MenuItem billing(QStringLiteral("Set Billing Status"), QStringLiteral("setBillingStatusParentPlaceholder:"));
    EXPECT_FALSE(list->validateMenuItem(billing));
    EXPECT_TRUE(billing.isHidden());
}

// Selects rows that overlap and lie in different projects, then checks the stored projects, the
// single undo step and the return of each record to its own former project.
TEST_F(ActivityRowCommandsTest, AssigningAMixedSelectionMovesEachRecordOnceInOneUndoStep)
{
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    const auto holder = list->activityHolder();
    // "No Project" and its child "notes.txt" both hold notes.txt: it is written once.
    select({rowTitled(*holder, QStringLiteral("No Project")), rowTitled(*holder, QStringLiteral("notes.txt")),
            rowTitled(*holder, QStringLiteral("Browser"))});
    const auto projects = submenu(QStringLiteral("Assign to Project"));
    ASSERT_TRUE(projects && projects->itemWithTag(VantryUI::ProjectSelectionView::noProjectTag));
    const int before = db->undoManager().undoCount();
    choose(int(website.rawValue));
    EXPECT_EQ(projectOfApp(notes), website);
    EXPECT_EQ(projectOfApp(docs), website);
    // The entry was not selected by itself; it moves because "No Project" contains it.
    EXPECT_EQ(projectOfTask(review), website);
    EXPECT_EQ(projectOfTask(standup), admin) << "not selected";
    EXPECT_EQ(db->undoManager().undoCount(), before + 1);
    ASSERT_TRUE(db->undoManager().undo());
    // The undo restores the value of each record separately: notes.txt and Review go back to no
    // project, Docs goes back to Client Work.
    EXPECT_EQ(projectOfApp(notes), std::nullopt);
    EXPECT_EQ(projectOfApp(docs), clientWork);
    EXPECT_EQ(projectOfTask(review), std::nullopt);

    // The no-project entry clears the project; Option then adds no rule anywhere.
    select({rowTitled(*holder, QStringLiteral("Admin"))});
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
    // Triggers the item of the opened submenu instead of using choose(), so the tag and the action
    // the menu sets up are covered as well.
    submenu(QStringLiteral("Assign to Project"))->itemWithTag(VantryUI::ProjectSelectionView::noProjectTag)->trigger();
    EXPECT_EQ(projectOfTask(standup), std::nullopt);
    // Clearing the project must not touch the rule of the project the entry came from, even with
    // Option held.
    EXPECT_FALSE(stored(admin).predicate);
    select({rowTitled(*holder, QStringLiteral("Review"))});
    choose(123456) /* no such project */;
    EXPECT_EQ(projectOfTask(standup), std::nullopt);
}

// With Option held, assigning also extends the project's stored rule, here to the application of
// the selected row. The second half assigns to a project that refuses changes.
TEST_F(ActivityRowCommandsTest, AssigningWithOptionWidensTheProjectsRuleAndTeamsWithoutPermissionRefuse)
{
    showList(treeHolder(VantryUI::LevelGrouping::byApplication()));
    const auto holder = list->activityHolder();
    select({rowTitled(*holder, QStringLiteral("Editor"))});
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
    choose(int(admin.rawValue));
    EXPECT_EQ(projectOfApp(notes), admin);
    EXPECT_EQ(projectOfApp(plan), admin);
    const auto rule = stored(admin).predicate;
    ASSERT_TRUE(rule);
    // These activities have just the application identifier set, so the rule can tell them apart
    // by nothing else. It must match Editor, whose row was assigned, and not Browser.
    AppActivityWithStrings editorActivity;
    editorActivity.bundleIdentifier = QStringLiteral("org.example.Editor");
    AppActivityWithStrings browserActivity;
    browserActivity.bundleIdentifier = QStringLiteral("org.example.Browser");
    EXPECT_TRUE(Predicate::fromStored(*rule).evaluate(editorActivity));
    EXPECT_FALSE(Predicate::fromStored(*rule).evaluate(browserActivity));

    // Readers may not change Handbook: nothing is written and the error is shown.
    Platform::Application::setModifierFlagsOverride(std::nullopt);
    // Counted beforehand, so that just the error of the next command is measured. notes.txt keeps
    // Admin from the assignment above.
    const size_t shown = errors.presented.size();
    choose(int(handbook.rawValue));
    EXPECT_EQ(projectOfApp(notes), admin);
    EXPECT_EQ(errors.presented.size(), shown + 1);
}

// Follows the command from the menu item through the signal to the stored entries, with the test
// standing in for the window that chooses the project.
TEST_F(ActivityRowCommandsTest, CreatingTimeEntriesAsksTheMainWindowAndCoversTheRowsSpan)
{
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    const auto holder = list->activityHolder();
    int requests = 0;
    // The handler runs during the emission and calls straight back into the sender with a project.
    // Using the list as context object ends the connection when the list is destroyed.
    QObject::connect(list.get(), &ActivityListController::createTasksFromSelectedActivitiesRequested, list.get(),
                     [&](ActivityListController *sender) {
                         ++requests;
                         sender->createTimeEntriesFromSelectedActivities(stored(mockups));
                     });
    // Two rows with a gap between them, plus a time entry that makes nothing.
    select({rowTitled(*holder, QStringLiteral("notes.txt")), rowTitled(*holder, QStringLiteral("plan.txt")),
            rowTitled(*holder, QStringLiteral("Review"))});
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(Platform::ModifierFlag::Option));
    const auto before = entries().size();
    // The item is triggered between opening and closing, as a user would do it.
    Platform::Menu &menu = *list->contextMenu();
    menu.simulateOpen();
    ASSERT_TRUE(menu.itemWithTitle(QStringLiteral("Create Time Entries")));
    menu.itemWithTitle(QStringLiteral("Create Time Entries"))->trigger();
    menu.simulateClose();
    // The entries are made through the queue given to the list, so the work has to finish before
    // the stored entries are counted.
    settle();
    EXPECT_EQ(requests, 1);
    std::vector<TaskActivity> made;
    for (const TaskActivity &entry : entries())
        if (entry.projectID == mockups)
            made.push_back(entry);
    // The total grew by exactly the entries in the chosen project, so nothing was created under
    // another project or without one.
    EXPECT_EQ(entries().size(), before + made.size());
    ASSERT_FALSE(made.empty());
    // The rows span 09:00 to 09:30 and 10:00 to 10:20. The new entries must lie between 09:00 and
    // 10:20; how many there are and how the gap is treated is left open.
    EXPECT_GE(made.front().startDate, at(9));
    EXPECT_LE(*made.back().endDate, at(10, 20));

    // Time entries alone make nothing, and a list without a queue never creates.
    select({rowTitled(*holder, QStringLiteral("Review"))});
    // Called directly, without the signal and without a project. The selection holds no
    // application use, so there is nothing to turn into entries.
    list->createTimeEntriesFromSelectedActivities(std::nullopt);
    list->queueForLongRunningTasks = nullptr;
    select({rowTitled(*holder, QStringLiteral("notes.txt"))});
    list->createTimeEntriesFromSelectedActivities(std::nullopt);
    settle();
    EXPECT_EQ(entries().size(), before + made.size());
}

// Checks the wording of the question for each mix of records, that Cancel deletes nothing, and
// that one undo brings back a confirmed deletion.
TEST_F(ActivityRowCommandsTest, DeletingRowsAsksWithTheirCountsAndDeletesOnConfirmation)
{
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    const auto holder = list->activityHolder();
    // The answer is the index of the button: 0 is Delete and 1 is Cancel, in the order of the
    // button titles checked below.
    struct Case {
        QStringList rows;
        int answer;
        QString message;
    };
    // The wording follows the records, not the rows: the single row "No Project" holds one of each
    // kind and therefore asks about "2 activities and time entries".
    const std::vector<Case> cases{
        {{"Standup"}, 1, "Do you want to delete this time entry?"},
        {{"notes.txt"}, 1, "Do you want to delete this activity?"},
        {{"notes.txt", "plan.txt"}, 1, "Do you want to delete these 2 activities?"},
        {{"No Project"}, 1, "Do you want to delete these 2 activities and time entries?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        std::vector<ActivityHolder::Item> rows;
        for (const QString &title : c.rows)
            rows.push_back(rowTitled(*holder, title));
        select(rows);
        // The command asks and reads the answer before it returns, so the answer has to be waiting
        // already.
        alerts.enqueueAnswer(c.answer);
        list->deleteClickedOrSelectedItems();
        EXPECT_EQ(alerts.last().messageText, c.message);
        EXPECT_EQ(alerts.last().buttonTitles, (QStringList{"Delete", "Cancel"}));
    }
    EXPECT_EQ(entries().size(), 2u) << "every answer was Cancel";

    select({rowTitled(*holder, QStringLiteral("No Project"))});
    alerts.enqueueAnswer(0);
    list->deleteClickedOrSelectedItems();
    EXPECT_FALSE(AppActivity::fetch(*db, notes));
    EXPECT_FALSE(TaskActivity::fetch(*db, review, false));
    EXPECT_TRUE(TaskActivity::fetch(*db, standup, false));
    ASSERT_TRUE(db->undoManager().undo());
    // Fetching by the old identifiers shows that the undo restores the same records and not copies
    // under new ones.
    EXPECT_TRUE(AppActivity::fetch(*db, notes));
    EXPECT_TRUE(TaskActivity::fetch(*db, review, false));
}

// Hides the keyword of a row and checks the stored list, then builds the keyword rows again to see
// that it is gone.
TEST_F(ActivityRowCommandsTest, AHiddenKeywordLeavesTheListAndJoinsTheSortedStoredKeywords)
{
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    preferences.setIgnoredActivityKeywords({QStringLiteral("zeta"), QStringLiteral("Alpha")});
    // Reads the preferences each time it is called, so the holder built after hiding leaves out
    // the new keyword as well. The keywords are put in lower case for the holder, while the
    // preferences keep their spelling, such as "Alpha".
    const auto makeList = [&] {
        VantryUI::FlatActivityHolder::ReviewInput input;
        input.appActivities = appActivities();
        input.mode = VantryUI::FlatAppActivityGroupingMode::byKeyword;
        for (const QString &keyword : preferences.ignoredActivityKeywords())
            input.ignoredKeywords.insert(keyword.toLower());
        auto holder = std::make_shared<FlatActivityListHolder>();
        holder->setList(VantryUI::FlatActivityHolder::makeReviewList(input));
        return holder;
    };
    auto holder = makeList();
    showList(holder);
    const auto rows = allRows(*holder);
    ASSERT_FALSE(rows.empty());
    // Set on keyword rows; the last lines of this test show that a row without one offers no such
    // command.
    const QString keyword = *holder->displayable(rows.front())->keyword;
    select({rows.front()});
    EXPECT_TRUE(contextMenu().contains(u"Hide Keyword"));
    // The list is not rebuilt in between, so the second call meets the same selected row again and
    // must not store its keyword twice.
    list->hideClickedOrSelectedKeywords();
    list->hideClickedOrSelectedKeywords();
    QStringList expected{QStringLiteral("Alpha"), QStringLiteral("zeta"), keyword.toLower()};
    // Compares lower-cased texts by locale. A plain comparison goes by code units and would put a
    // capital "Z" before a small "a".
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    EXPECT_EQ(preferences.ignoredActivityKeywords(), expected) << "once, sorted regardless of case";
    const auto again = makeList();
    for (const auto &row : allRows(*again))
        EXPECT_NE(again->displayable(row)->keyword, keyword);

    // Rows that are not keyword rows offer no Hide Keyword.
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    select({rowTitled(*list->activityHolder(), QStringLiteral("notes.txt"))});
    EXPECT_FALSE(contextMenu().contains(u"Hide Keyword"));
}

// Reads the check marks of the submenu for two entries with no status, then with the same one,
// then with different ones, and sets statuses through the same submenu.
TEST_F(ActivityRowCommandsTest, TheBillingSubmenuShowsTheEntriesStatusesAndSetsOneOnAll)
{
    using Platform::ControlStateValue;
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    const auto holder = list->activityHolder();
    // Opens the submenu again on each call, so the marks belong to the current selection. The
    // result lists one word per item, in menu order.
    const auto states = [&] {
        QStringList result;
        for (const auto &item : submenu(QStringLiteral("Set Billing Status"))->items())
            result.append(item->state() == ControlStateValue::On      ? QStringLiteral("on")
                          : item->state() == ControlStateValue::Mixed ? QStringLiteral("mixed")
                                                                      : QStringLiteral("off"));
        return result.join(u' ');
    };
    select({rowTitled(*holder, QStringLiteral("Standup")), rowTitled(*holder, QStringLiteral("Review"))});
    const auto menu = submenu(QStringLiteral("Set Billing Status"));
    ASSERT_TRUE(menu);
    const auto &cases = billingStatusDefaultCases();
    // There is one item per default status, in the same order, so an index into the cases also
    // serves as an index into the menu below.
    ASSERT_EQ(menu->numberOfItems(), int(cases.size()));
    EXPECT_EQ(states(), QStringList(qsizetype(cases.size()), QStringLiteral("off")).join(u' ')) << "no status anywhere";

    // The distance from the beginning is the index. A status that is not found would give the size
    // of the list, which the assertions below reject before the index is used.
    const auto billable = std::find(cases.begin(), cases.end(), ConcreteBillingStatus::Billable) - cases.begin();
    const auto paid = std::find(cases.begin(), cases.end(), ConcreteBillingStatus::Paid) - cases.begin();
    ASSERT_LT(size_t(billable), cases.size());
    ASSERT_LT(size_t(paid), cases.size());
    menu->itemAt(int(billable))->trigger();
    for (const TaskActivity &entry : entries())
        EXPECT_EQ(entry.billingStatus, BillingStatus(ConcreteBillingStatus::Billable));

    // The tree's entries are the ones read before; read them again.
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    select({rowTitled(*list->activityHolder(), QStringLiteral("Standup")), rowTitled(*list->activityHolder(), QStringLiteral("Review"))});
    QStringList expected(qsizetype(cases.size()), QStringLiteral("off"));
    expected[billable] = QStringLiteral("on");
    EXPECT_EQ(states(), expected.join(u' '));

    select({rowTitled(*list->activityHolder(), QStringLiteral("Review"))});
    submenu(QStringLiteral("Set Billing Status"))->itemAt(int(paid))->trigger();
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    select({rowTitled(*list->activityHolder(), QStringLiteral("Standup")), rowTitled(*list->activityHolder(), QStringLiteral("Review"))});
    // Standup is billable and Review is paid, so each of the two statuses applies to one of the
    // two selected entries and shows as mixed; the others stay off.
    expected[billable] = QStringLiteral("mixed");
    expected[paid] = QStringLiteral("mixed");
    EXPECT_EQ(states(), expected.join(u' '));

    // A status chosen after billing status stopped being offered writes nothing.
    const auto stale = submenu(QStringLiteral("Set Billing Status"));
    ActivityListController::setShouldShowBillingStatusForTesting(false);
    stale->itemAt(int(billable))->trigger();
    EXPECT_EQ(TaskActivity::fetch(*db, review, false)->billingStatus, BillingStatus(ConcreteBillingStatus::Paid));
}

// A title row stands for all entries with its title, whatever their project, so a single edit of
// the row must rewrite each of them in one undo step.
TEST_F(ActivityRowCommandsTest, RenamingATitleRowRetitlesEveryEntryUnderIt)
{
    // Has the title of the 11:00 entry but no project, whereas that one belongs to Admin. Grouped
    // by title, both fall under the same row.
    Identifier<TaskActivity> laterStandup;
    write([&](DatabaseMutator &m) { laterStandup = task(m, at(14), at(14, 15), "Standup", std::nullopt).id; });
    showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
    // Shows the day again first, because the row to be renamed may have got its title from the
    // previous call. An ASSERT inside leaves just this lambda, so the checks after it still run.
    const auto rename = [&](const QString &from, const QString &text) {
        showList(treeHolder(VantryUI::LevelGrouping::byTitle()));
        select({rowTitled(*list->activityHolder(), from)});
        ASSERT_TRUE(list->editClickedTaskActivityTitle());
        // The edit field is a child of the outline's viewport and is found by its object name.
        auto *field = list->outlineView()->viewport()->findChild<QLineEdit *>(QStringLiteral("activityListRenameField"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), from);
        EXPECT_FALSE(field->accessibleName().isEmpty());
        field->setText(text);
        Q_EMIT field->editingFinished();
        Q_EMIT field->editingFinished(); // leaving the field after Return ends the same edit
        // The database work has to finish first; then whatever it left pending on the test clock
        // can run.
        db->dispatchQueue().waitUntilIdle();
        clock.runPending();
    };
    rename(QStringLiteral("Standup"), QStringLiteral("Daily"));
    EXPECT_EQ(TaskActivity::fetch(*db, standup, false)->title, QStringLiteral("Daily"));
    EXPECT_EQ(TaskActivity::fetch(*db, laterStandup, false)->title, QStringLiteral("Daily"));
    EXPECT_EQ(TaskActivity::fetch(*db, review, false)->title, QStringLiteral("Review"));
    // If the repeated editingFinished wrote a second time, the count would be 3.
    EXPECT_EQ(db->undoManager().undoCount(), 2) << "the entry added here, then one rename";

    rename(QStringLiteral("Daily"), QString());
    // An emptied field stores an empty title, not a missing one: a missing title would come out as
    // "?" here and fail.
    EXPECT_EQ(TaskActivity::fetch(*db, standup, false)->title.value_or(QStringLiteral("?")), QString());

    // Only title rows rename.
    select({rowTitled(*list->activityHolder(), QStringLiteral("notes.txt"))});
    EXPECT_FALSE(list->editClickedTaskActivityTitle());
}

// The same gesture has several outcomes, chosen by the row: a project row opens the project
// editor, a title row renames in place, and another row with exactly one entry opens the editor of
// that entry.
TEST_F(ActivityRowCommandsTest, ADoubleClickEditsTheProjectRenamesATitleRowOrEditsTheOneEntry)
{
    const auto closeAll = [&] {
        for (QWidget *window : {list->groupingEditorPopover(), list->taskActivityEditorPopover()})
            if (window)
                window->close();
    };
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    auto holder = list->activityHolder();
    // Null while no row is being renamed.
    const auto findField = [&] {
        return list->outlineView()->viewport()->findChild<QLineEdit *>(QStringLiteral("activityListRenameField"));
    };

    // The outline's double click targets the row under the pointer, selected or not.
    list->outlineView()->selectionModel()->clearSelection();
    // With nothing selected, the editor can open for Admin only if the signal's own index is used.
    const auto adminRow = rowTitled(*holder, QStringLiteral("Admin"));
    Q_EMIT list->outlineView()->doubleClicked(list->outlineView()->itemModel().indexForItem(adminRow));
    EXPECT_TRUE(list->groupingEditorPopover());
    EXPECT_FALSE(list->taskActivityEditorPopover());
    EXPECT_FALSE(findField());
    // The clicked row must not linger, or the next command would act on it instead of the
    // selection.
    EXPECT_EQ(list->outlineView()->clickedRow(), -1);
    EXPECT_TRUE(list->outlineView()->isItemExpanded(adminRow)) << "the row stays open";
    closeAll();

    select({rowTitled(*holder, QStringLiteral("Standup"))});
    list->doubleClick();
    EXPECT_TRUE(findField()) << "a title row renames rather than opening the editor";
    EXPECT_FALSE(list->taskActivityEditorPopover());
    // Ends the rename by removing the field, so it does not stay open during the next steps.
    delete findField();

    // Several rows: nothing happens.
    select({rowTitled(*holder, QStringLiteral("Admin")), rowTitled(*holder, QStringLiteral("Browser"))});
    list->doubleClick();
    EXPECT_FALSE(list->taskActivityEditorPopover());

    // In time order the 11:00 row holds the one entry: its editor opens.
    showList(treeHolder(std::make_shared<VantryUI::ChronologicalGrouping>()));
    holder = list->activityHolder();
    // The row is found by its content rather than by its label. The loop does not stop at the
    // first match, and children come after their parents, so the innermost row that holds just
    // this entry wins.
    ActivityHolder::Item hour;
    for (const auto &row : allRows(*holder)) {
        const auto contained = holder->displayable(row)->containedActivities;
        // taskActivity() is null for application use, so it is tested before the identifier is
        // read.
        if (contained.size() == 1 && contained.front().taskActivity() && contained.front().taskActivity()->id == standup)
            hour = row;
    }
    ASSERT_TRUE(hour);
    select({hour});
    list->doubleClick();
    ASSERT_TRUE(list->taskActivityEditorPopover());
    closeAll();

    // An entry deleted meanwhile opens no editor.
    showList(treeHolder(std::make_shared<VantryUI::ChronologicalGrouping>()));
    // Deleted after the list was filled: the row and its copy of the entry are still there, but
    // the database no longer has the record.
    write([&](DatabaseMutator &m) { m.deleteTaskActivities({standup}); });
    for (const auto &row : allRows(*list->activityHolder())) {
        const auto contained = list->activityHolder()->displayable(row)->containedActivities;
        if (contained.size() == 1 && contained.front().taskActivity() && contained.front().taskActivity()->id == standup)
            hour = row;
    }
    select({hour});
    list->editClickedTaskActivity();
    EXPECT_FALSE(list->taskActivityEditorPopover());
}

// Runs the command directly, without the menu, which does not offer Start Timer… for an
// application row. The first call must have no effect; the second opens the editor for the title
// "Standup".
TEST_F(ActivityRowCommandsTest, StartTimerOpensThePopoverForARowWithASuggestion)
{
    showList(treeHolder(std::make_shared<VantryUI::UnifiedGrouping>(false)));
    const auto holder = list->activityHolder();
    select({rowTitled(*holder, QStringLiteral("Browser"))});
    list->startTimerForClickedItem();
    EXPECT_FALSE(list->taskActivityEditorPopover()) << "an application row suggests nothing";
    select({rowTitled(*holder, QStringLiteral("Standup"))});
    list->startTimerForClickedItem();
    ASSERT_TRUE(list->taskActivityEditorPopover());
    list->taskActivityEditorPopover()->close();
}

// Links a new node below the parent in both directions. Its identifier is a copy of the parent's
// chain with one specifier appended, so the chain spells out the path from the root.
Node::Pointer add(const Node::Pointer &parent, const VantryUI::DetailedGroupSpecifier &specifier)
{
    auto id = parent->id();
    id.emplace_back(specifier);
    auto node = std::make_shared<Node>(id);
    node->setParent(parent);
    parent->mutableChildren().push_back(node);
    return node;
}

// The kind of the row itself decides whether there is a suggestion at all. Only then are project
// and title gathered along the path, each from the deepest level that provides it.
TEST(TimerSuggestion, TheRowDecidesAndEachPartComesFromTheDeepestLevelProvidingIt)
{
    using Specifier = VantryUI::DetailedGroupSpecifier;
    using Suggestion = Node::TimerSuggestion;
    const auto project = [](qint64 id) { return Specifier::project(Identifier<Project>(id)); };
    auto root = std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain{});
    // A project level without a project. It offers nothing by itself, and neither does the level
    // without a title that is placed below it.
    const auto unassigned = add(root, Specifier::project(std::nullopt));
    const auto client = add(root, project(7));
    const auto titled = add(client, Specifier::taskTitle(QStringLiteral("Call")));
    const auto application = add(client, Specifier::application(Identifier<Application>(3)));
    // The path is project 7, title "Call", project 9. The deeper project replaces 7, while the
    // title from the level between is kept, giving 9 with "Call".
    const auto deeper = add(titled, project(9));
    const auto lone = add(root, Specifier::taskTitle(QStringLiteral("Notes")));
    const auto untitledUnderUnassigned = add(unassigned, Specifier::taskTitle(std::nullopt));

    struct Case {
        const char *name;
        Node::Pointer node;
        std::optional<Suggestion> expected;
    };
    // The application row gets nothing although project 7 lies above it, whereas the title row
    // beside it inherits that project. A title directly under the root gives a suggestion without
    // a project.
    const std::vector<Case> cases{
        {"the unassigned row", unassigned, std::nullopt},
        {"a project row", client, Suggestion{7, std::nullopt}},
        {"a title under a project", titled, Suggestion{7, QStringLiteral("Call")}},
        {"an application under a project", application, std::nullopt},
        {"a deeper project wins", deeper, Suggestion{9, QStringLiteral("Call")}},
        {"a title under the root", lone, Suggestion{std::nullopt, QStringLiteral("Notes")}},
        {"no title under the unassigned row", untitledUnderUnassigned, std::nullopt},
        {"the root", root, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.node->timerSuggestion(), c.expected) << c.name;
}

} // namespace
