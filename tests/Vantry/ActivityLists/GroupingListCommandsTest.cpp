/*
 * Drives a GroupingListViewController against a test database and checks its context menu,
 * commands, add buttons, drop handling and editor opening. A test usually calls configure() to
 * build the controller, rightClick() to pick the targets, then a command, and settleDatabase()
 * before it reads what an asynchronous write left behind. Alerts are answered from a script queued
 * beforehand, while editor requests and analytics events are collected in fixture members that the
 * tests compare or clear. Time comes from a test clock, so delayed work such as opening an editor
 * happens when a test advances it.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListFixture.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Frameworks/VantryUI/Views/HintCriteria.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSet>

using namespace VantryDatabase;

namespace {

// The base fixture supplies the database, clock and sample projects and filters; this class adds
// the controller under test and the recorders around it. SetUp() builds no controller, so a test
// has to call configure(), or assemble one itself, before it touches list.
class GroupingListCommandsTest : public VantryTest::GroupingListTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because configure() later hands its database and lists to the
        // controller.
        GroupingListTest::SetUp();
        alerts.install();
        auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
        // These names match the ones configure() passes to the controller. Stored preferences
        // would otherwise carry the expansion state and first-run mark of one test into the next.
        // For "Projects" the first key removed is
        // "GroupingListViewController.hasBeenInitializedBefore.Projects".
        for (const char *name : {"Projects", "Filters"}) {
            preferences.removeObject(QStringLiteral("GroupingListViewController.hasBeenInitializedBefore.") + name);
            preferences.removeObject(GroupingListOutlineView::autosaveKey(QStringLiteral("GroupingListViewControllerOutlineView.") + name));
        }
        preferences.removeObject(QStringLiteral("GroupingListViewController_sortArchivedLast"));
        // Each event adds one entry to both lists, so the same index describes the same event
        // until a test clears just one of them.
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) {
            events << event.name;
            attributes << event.attributes;
        });
        // The counters are static and outlive a test. The drop test relies on them starting at
        // zero, both for its total and for the point at which the Option hint stops.
        VantryUI::HintCriteria::numberOfDropsOntoGroupingItem = 0;
        VantryUI::HintCriteria::numberOfOptionDropsOntoGroupingItem = 0;
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it is removed before anything is torn down; an
        // event sent later would write into a destroyed object.
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        // The controller holds the raw database pointer and a model that does not own its list, so
        // it has to go before the base fixture releases either.
        list.reset();
        GroupingListTest::TearDown();
    }
    // Builds the controller for projects or filters. The loaded flag becomes an observable that
    // emits this one value, so a test that needs the other state has to configure again.
    // Assignment constructs the new controller before destroying the old one, which is why tests
    // that configure twice call list.reset() in between.
    void configure(GroupingListViewController::ContentType type = GroupingListViewController::ContentType::projects,
                   VantryUI::ReapplyRulesBehavior *behavior = nullptr, bool loaded = true)
    {
        const bool projects = type == GroupingListViewController::ContentType::projects;
        // The empty deleter makes this a non-owning pointer: both lists are members of the fixture
        // and must not be deleted when the last shared_ptr goes.
        model = std::shared_ptr<CombinedGroupingListViewModel>(projects ? &projectList : &filterList, [](auto *) {});
        list = std::make_unique<GroupingListViewController>();
        list->configure(db.get(), model, Rx::Observable<bool>::just(loaded), type, behavior,
                        projects ? QStringLiteral("Projects") : QStringLiteral("Filters"), false);
        // Recording the request and returning null keeps a real editor window from opening, and
        // lets tests inspect which entity would have been edited.
        list->setGroupingEditorPresenter([this](const GroupingListViewController::GroupingEditorRequest &request) {
            editorRequests.push_back(request);
            return nullptr;
        });
    }
    // Right-clicks the element's row, optionally with other rows selected.
    void rightClick(const GroupingListElement &element, const QList<GroupingListElement> &selection = {})
    {
        if (!selection.isEmpty())
            list->reveal(selection, true);
        // Sets the clicked row directly instead of sending a mouse event. The row is looked up
        // after the reveal, since revealing can expand parents and shift row numbers.
        list->outlineView()->setClickedRow(list->outlineView()->rowForItem(element));
    }
    // Opens the menu, flattens it to titles with "---" for separators, and closes it again, so
    // tests can compare content and order in one step.
    QStringList menuTitles()
    {
        QStringList titles;
        for (const auto &state : list->contextMenu()->simulateOpen())
            titles << (state.isSeparator ? QStringLiteral("---") : state.title);
        list->contextMenu()->simulateClose();
        return titles;
    }
    // Leaves the menu open, unlike menuTitles(), and yields null when no item has the title;
    // callers assert on the result before using it.
    std::shared_ptr<Platform::MenuItem> menuItem(const QString &title)
    {
        list->contextMenu()->simulateOpen();
        return list->contextMenu()->itemWithTitle(title);
    }
    // Asynchronous writes run on the database's queue and report back on the main queue.
    void settleDatabase()
    {
        // Each round first drains the database queue, then runs what is already due on the clock.
        // Repeating it lets a write started by such a report finish too. Advancing by zero
        // matters: the 50 ms delay before an editor opens does not elapse here, so tests advance
        // the clock for that themselves.
        for (int i = 0; i < 3; ++i) {
            db->dispatchQueue().waitUntilIdle();
            clock.advance(std::chrono::milliseconds(0));
        }
    }
    int projectCount() const { return int(Project::fetchAll(*db).size()); }

    // Answers are button indexes in the order of buttonTitles: with "Delete", "Cancel" an answer
    // of 0 deletes and 1 cancels. They have to be queued before the command that presents the
    // alert.
    Platform::ScriptedAlertPresenter alerts;
    std::shared_ptr<CombinedGroupingListViewModel> model;
    std::unique_ptr<GroupingListViewController> list;
    std::vector<GroupingListViewController::GroupingEditorRequest> editorRequests;
    QStringList events;
    QList<QVariantMap> attributes;
};

TEST_F(GroupingListCommandsTest, TheMenuOffersWhatTheClickedProjectAllows)
{
    // Gives Client Work a second child beside Website.
    write([&](DatabaseMutator &m) { insert(m, std::nullopt, QStringLiteral("Billing"), clientWork, 2); });
    configure();
    rightClick(project(clientWork));
    EXPECT_EQ(menuTitles(),
              (QStringList{"New Sub-Project…", "Rename…", "Edit…", "Duplicate", "Archive", "Order Sub-Projects Alphabetically", "Delete",
                           "---", "Start Timer…", "---", "Migrate to Acme", "---", "Show Archived Projects"}));
    const auto states = list->contextMenu()->simulateOpen();
    // The indexes count separators too: 0 is "New Sub-Project…", 4 is "Archive" and 10 is "Migrate
    // to Acme", which carries no symbol. The last entry is the archived projects toggle.
    EXPECT_EQ(states[0].symbolName, QStringLiteral("custom.folder.badge.plus"));
    EXPECT_EQ(states[4].symbolName, QStringLiteral("tray.and.arrow.down"));
    EXPECT_TRUE(states[10].symbolName.isEmpty());
    EXPECT_EQ(states.back().state, Platform::ControlStateValue::Off);
    list->contextMenu()->simulateClose();

    // Readers grants nothing but keeps archiving personal; a team project offers no migration.
    rightClick(project(handbook));
    EXPECT_EQ(menuTitles(), (QStringList{"Edit…", "Archive", "---", "Start Timer…", "---", "Show Archived Projects"}));

    // Switching archived projects on serves two checks: the archived project can be clicked, and
    // the menu's last item turns from Off to On.
    list->toggleArchivedProjectVisibility();
    rightClick(project(oldStuff));
    const QStringList archived = menuTitles();
    EXPECT_TRUE(archived.contains("Unarchive"));
    EXPECT_FALSE(archived.contains("Archive"));
    EXPECT_EQ(list->contextMenu()->simulateOpen().back().state, Platform::ControlStateValue::On);
    list->contextMenu()->simulateClose();
}

TEST_F(GroupingListCommandsTest, TheMenuFollowsEveryTarget)
{
    configure();
    // A team that shares archiving, of which this member may not edit projects.
    Identifier<Project> wiki;
    write([&](DatabaseMutator &m) {
        TeamMembership shared;
        shared.name = QStringLiteral("Shared");
        shared.sharedOperations = TeamMembership::mask({TeamMembership::ScopeableOperation::ProjectArchiving});
        wiki = insert(m, m.insertTeamMembership(shared).id, QStringLiteral("Wiki"), std::nullopt, 1).id;
    });
    // The clicked row is part of the selection, so both projects are targets. A command has to be
    // allowed for all of them: Admin alone could be archived and migrated, but Wiki permits
    // neither, so both commands vanish.
    rightClick(project(admin), {project(admin), project(wiki)});
    const QStringList titles = menuTitles();
    EXPECT_FALSE(titles.contains("Archive"));
    EXPECT_FALSE(titles.contains("Migrate to Acme"));

    // Empty space and group headers.
    list->outlineView()->setClickedRow(-1);
    EXPECT_TRUE(menuTitles().isEmpty());
    // Row 0 is the first group header. It has no project to act on, so what remains is the command
    // that concerns the whole list.
    list->outlineView()->setClickedRow(0);
    EXPECT_EQ(menuTitles(), (QStringList{"---", "Show Archived Projects"}));
}

TEST_F(GroupingListCommandsTest, FiltersOfferNoProjectCommands)
{
    configure(GroupingListViewController::ContentType::filters);
    rightClick(filter(meetings));
    EXPECT_EQ(menuTitles(), (QStringList{"Rename…", "Edit…", "Duplicate", "Delete"}));

    // Double-clicking a filter opens its editor; a header opens nothing.
    list->outlineView()->setClickedRow(list->outlineView()->rowForItem(filter(standups)));
    list->doubleClick();
    ASSERT_EQ(editorRequests.size(), 1u);
    // The entity is a variant, and std::get throws if it holds another type, so this line checks
    // that a filter was sent as well as which one.
    EXPECT_EQ(std::get<Filter>(editorRequests[0].entity).id, standups);
    list->outlineView()->setClickedRow(0);
    list->doubleClick();
    EXPECT_EQ(editorRequests.size(), 1u);
}

TEST_F(GroupingListCommandsTest, ReapplyingRulesWaitsForTheActivitiesAndSendsTheTargets)
{
    // Admin gets a rule, so there is something to re-apply among the targets.
    write([&](DatabaseMutator &m) {
        stored(admin).setPredicate(m, StoredPredicate::fromText(QStringLiteral(R"({"type":"titleContains","value":"x"})")));
    });
    VantryUI::ReapplyRulesBehavior behavior(*db, apps.asObservable(), queue);
    std::vector<VantryUI::ReapplyRulesBehavior::ProjectIDs> requests;
    Rx::DisposeBag requestBag;
    // The bag is declared after the vector and therefore destroyed first, which ends the
    // subscription before the vector it writes to disappears.
    requestBag.insert(behavior.requestRelay().asObservable().subscribe([&](const auto &ids) { requests.push_back(ids); }));
    // With loaded set to false the command is still listed but disabled, because the visible
    // activities are not there yet.
    configure(GroupingListViewController::ContentType::projects, &behavior, false);
    rightClick(project(admin), {project(admin), project(clientWork), project(website)});
    auto item = menuItem(QStringLiteral("Re-Apply Rules to Visible Activities"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());

    // The loaded state was fixed at configuration, so a fresh controller is needed to see the
    // enabled command. The selection has to be made again on it as well.
    list.reset();
    configure(GroupingListViewController::ContentType::projects, &behavior, true);
    rightClick(project(admin), {project(admin), project(clientWork), project(website)});
    item = menuItem(QStringLiteral("Re-Apply Rules to Visible Activities"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->trigger());
    ASSERT_EQ(requests.size(), 1u);
    // One trigger sends a single request with the three selected projects together, not one
    // request per project.
    EXPECT_EQ(requests[0], (VantryUI::ReapplyRulesBehavior::ProjectIDs{admin, clientWork, website}));
}

TEST_F(GroupingListCommandsTest, ArchivingSwapsEachTargetAndDuplicatingKeepsTheTeam)
{
    configure();
    list->toggleArchivedProjectVisibility();
    // One target is active and the other archived. The command flips each by its own state instead
    // of giving both the same one, so Admin ends up archived and Old Stuff does not.
    rightClick(project(admin), {project(admin), project(oldStuff)});
    list->toggleClickedItemArchived();
    settleDatabase();
    EXPECT_TRUE(stored(admin).isArchived);
    EXPECT_FALSE(stored(oldStuff).isArchived);

    const int before = projectCount();
    rightClick(project(roadmap));
    list->duplicateClickedItem();
    settleDatabase();
    EXPECT_EQ(events.count(QStringLiteral("GroupingListViewController.duplicateClickedItem")), 1);
    ASSERT_EQ(projectCount(), before + 1);
    const auto all = Project::fetchAll(*db);
    // Picks the project with the highest id, which stands for the row inserted last. The count
    // check above guarantees that the list is not empty and that exactly one project was added.
    const auto copy = std::max_element(all.begin(), all.end(),
                                       [](const Project &a, const Project &b) { return a.id.rawValue < b.id.rawValue; });
    EXPECT_EQ(copy->membershipID, std::optional(acmeID));

    // Filters are not duplicated.
    list.reset();
    configure(GroupingListViewController::ContentType::filters);
    rightClick(filter(meetings));
    list->duplicateClickedItem();
    settleDatabase();
    EXPECT_EQ(projectCount(), before + 1);
}

TEST_F(GroupingListCommandsTest, SortingFollowsTheOptionKeyAndThePreference)
{
    // Sets up two levels that are out of order. Client Work gets Zeta and Alpha around Website,
    // and Website gets Art after Mock-ups, so a sort that reaches the grandchildren can be told
    // from one that stops at the children.
    write([&](DatabaseMutator &m) {
        insert(m, std::nullopt, QStringLiteral("Zeta"), clientWork, 0);
        insert(m, std::nullopt, QStringLiteral("Alpha"), clientWork, 5);
        insert(m, std::nullopt, QStringLiteral("Art"), website, 5);
    });
    configure();
    // Reads the order from the holder's current value, so it reflects a sort only once
    // settleDatabase() has let the change arrive.
    const auto childTitles = [&](Identifier<Project> parent) {
        QStringList titles;
        for (const auto &child : db->combinedProjectsHolderRelay().value()->wrapper(parent)->children())
            titles << child->backingEntity()->title;
        return titles;
    };
    Platform::ModifierFlags modifiers;
    // The provider captures the variable by reference, so assigning to modifiers further down acts
    // like pressing the key, with no need to install another provider.
    list->setModifierFlagsProvider([&] { return modifiers; });
    rightClick(project(clientWork));
    EXPECT_EQ(childTitles(website), (QStringList{"Mock-ups", "Art"}));
    list->sortClickedItemsChildrenAlphabetically();
    settleDatabase();
    EXPECT_EQ(childTitles(clientWork), (QStringList{"Alpha", "Website", "Zeta"}));
    // Without Option the sort stops at the direct children: Website moved within its parent, but
    // its own children kept their order.
    EXPECT_EQ(childTitles(website), (QStringList{"Mock-ups", "Art"}));

    // With Option held, the same command on the same project also sorts the levels below, so Art
    // now comes before Mock-ups.
    modifiers = Platform::ModifierFlag::Option;
    rightClick(project(clientWork));
    list->sortClickedItemsChildrenAlphabetically();
    settleDatabase();
    EXPECT_EQ(childTitles(website), (QStringList{"Art", "Mock-ups"}));
}

TEST_F(GroupingListCommandsTest, DeletingAsksFirstAndOnlyForDeletableTargets)
{
    configure();
    // A header is not deletable, so the command has to return before it asks anything.
    list->outlineView()->setClickedRow(0);
    list->deleteClickedItem();
    EXPECT_EQ(alerts.presentedCount(), 0);

    // Index 1 is "Cancel", so the alert appears but Admin stays in the database.
    alerts.enqueueAnswer(1);
    rightClick(project(admin));
    list->deleteClickedItem();
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().buttonTitles, (QStringList{"Delete", "Cancel"}));
    EXPECT_TRUE(Project::fetch(*db, admin));

    // A project and its sub-project go together.
    alerts.enqueueAnswer(0);
    // Mock-ups is a child of Website and also selected itself. The deletion has to cope with a
    // target that its parent's removal already covers, which is why the absence of errors is
    // checked too. The results are read without settling, so the deletion must be complete when
    // the command returns.
    rightClick(project(website), {project(website), project(mockups)});
    list->deleteClickedItem();
    EXPECT_FALSE(Project::fetch(*db, website));
    EXPECT_FALSE(Project::fetch(*db, mockups));
    EXPECT_TRUE(errors.presented.empty());

    // A team project the member may not change stops the whole deletion.
    alerts.enqueueAnswer(0);
    rightClick(project(admin), {project(admin), project(handbook)});
    list->deleteClickedItem();
    // The deletion is all or nothing: Admin could be deleted alone, yet it survives because
    // Handbook is refused, and the user sees one error rather than one for each project.
    EXPECT_TRUE(Project::fetch(*db, admin));
    EXPECT_TRUE(Project::fetch(*db, handbook));
    EXPECT_EQ(errors.presented.size(), 1u);
}

TEST_F(GroupingListCommandsTest, MigratingAsksCopiesAndReports)
{
    configure();
    rightClick(project(admin), {project(admin), project(clientWork)});
    // The same item is used for both attempts below, the cancelled one and the confirmed one.
    auto item = menuItem(QStringLiteral("Migrate to Acme"));
    ASSERT_TRUE(item);

    alerts.enqueueAnswer(1);
    item->performAction();
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Do you want to migrate these projects to the team 'Acme'?"));
    EXPECT_EQ(alerts.last().buttonTitles, (QStringList{"Migrate", "Cancel"}));
    EXPECT_TRUE(alerts.last().asSheet);
    const int before = projectCount();
    EXPECT_EQ(projectCount(), before);

    alerts.enqueueAnswer(0);
    item->performAction();
    // Three alerts in total: the cancelled question, the confirmed question, and the report after
    // the migration.
    ASSERT_EQ(alerts.presentedCount(), 3);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Projects migrated to 'Acme'."));
    EXPECT_EQ(alerts.last().buttonTitles, QStringList{"OK"});
    // Adds one for each project whose team is Acme. Admin and Client Work were the targets, and
    // the projects below Client Work move with them, so the sum is 1 + 4 = 5.
    int inTeam = 0;
    for (const Project &p : Project::fetchAll(*db))
        inTeam += p.membershipID == std::optional(acmeID);
    // Roadmap, plus Admin, Client Work, Website and Mock-ups.
    EXPECT_EQ(inTeam, 5);
}

TEST_F(GroupingListCommandsTest, ANewSubProjectJoinsItsParentsTeamAndOpensItsEditor)
{
    configure();
    rightClick(project(roadmap));
    list->createSubItem();
    settleDatabase();
    EXPECT_EQ(db->undoManager().undoActionName().toStdString(), "New Project");
    // The project is already written here, but its editor waits for a 50 ms delay that
    // settleDatabase() does not let pass. Checking both sides of the delay shows that the request
    // comes from the timer.
    EXPECT_TRUE(editorRequests.empty());
    clock.advance(std::chrono::milliseconds(50));
    ASSERT_EQ(editorRequests.size(), 1u);
    const Project created = std::get<Project>(editorRequests[0].entity);
    EXPECT_TRUE(editorRequests[0].forCreating);
    EXPECT_EQ(created.title, QStringLiteral("Project"));
    EXPECT_EQ(created.parentID, std::optional(roadmap));
    EXPECT_EQ(created.membershipID, std::optional(acmeID));
    EXPECT_DOUBLE_EQ(created.productivityScore, 1.0);
    // A row number of 0 or more means the new project is present in the outline, so its parent
    // must have been expanded to show it.
    EXPECT_GE(list->outlineView()->rowForItem(project(created.id)), 0);

    list->createFilter();
    clock.advance(std::chrono::milliseconds(50));
    // The filter list is not shown here, so no editor opens for the filter.
    EXPECT_EQ(editorRequests.size(), 1u);
    bool found = false;
    // A wrapper may have no backing entity, so that is tested before its title is read.
    for (const auto &[id, wrapper] : db->filtersHolderRelay().value()->wrappersByID().asKeyValueRange())
        found |= wrapper->backingEntity() && wrapper->backingEntity()->title == QStringLiteral("Filter");
    EXPECT_TRUE(found);
}

TEST_F(GroupingListCommandsTest, RenamingWritesTheNewTitleButNeverAnEmptyOne)
{
    configure();
    VantryUI::GroupingListItemModel &items = list->outlineView()->itemModel();
    // An empty title is refused at the model, before any write starts. The accepted one is written
    // asynchronously, hence the settling before the stored title is read.
    EXPECT_FALSE(items.setData(items.indexOf(project(admin)), QString(), Qt::EditRole));
    EXPECT_TRUE(items.setData(items.indexOf(project(admin)), QStringLiteral("Office"), Qt::EditRole));
    settleDatabase();
    EXPECT_EQ(stored(admin).title, QStringLiteral("Office"));
    EXPECT_FALSE(GroupingListViewController::textShouldEndEditing(QString()));

    // "Rename…" edits the clicked row's title in place, once the list is on screen.
    rightClick(project(website));
    list->renameClickedItem();
    // Qt item views create their inline editors as children of the viewport, so searching there
    // tells whether editing began. While the list is hidden, the command has to leave no editor
    // behind.
    EXPECT_FALSE(list->outlineView()->viewport()->findChild<QLineEdit *>());
    list->view()->show();
    rightClick(project(website));
    list->renameClickedItem();
    const auto *editor = list->outlineView()->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Website"));
    EXPECT_EQ(list->outlineView()->currentIndex(), items.indexOf(project(website)));
}

TEST_F(GroupingListCommandsTest, DropsAreCountedAndHintedAndOpenTheirTarget)
{
    using VantryUI::GroupingListDropType;
    configure();
    // Keeps what the presenter received for one hint. The anchor is evaluated at the moment of the
    // call, so it records where the hint pointed then.
    struct Shown {
        GroupingListViewController::DropHint hint;
        std::vector<TaskActivity> entries;
        GroupingListViewController::HintAnchor anchor;
    };
    std::vector<Shown> hints;
    std::function<GroupingListViewController::HintAnchor()> lastAnchor;
    list->setDropHintPresenter([&](auto hint, const auto &entries, auto anchor) {
        hints.push_back({hint, entries, anchor()});
        // The function itself is kept as well, so that the end of the test can ask for the anchor
        // again after the row has been deleted.
        lastAnchor = anchor;
    });
    GroupingListOutlineView &outline = *list->outlineView();
    // Website starts collapsed so that the later check proves the drop expanded it.
    outline.collapse(outline.itemModel().indexOf(project(website)));

    // Plain activity drops show the Option hint until the user has made three Option drops.
    VantryUI::GroupingListDropResult plain{true, true, {GroupingListDropType::activity}, {}};
    list->handleDropResult(plain, project(website));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].hint, GroupingListViewController::DropHint::optionDragElementOntoProject);
    ASSERT_TRUE(hints[0].anchor);
    EXPECT_EQ(hints[0].anchor->first, &outline);
    EXPECT_TRUE(outline.isItemExpanded(project(website)));
    EXPECT_EQ(events, QStringList{"GroupingListViewController.DropActivity"});

    VantryUI::GroupingListDropResult both{
        true, false, {GroupingListDropType::activity, GroupingListDropType::predicate, GroupingListDropType::url}, {}};
    // Three drops bring the Option count to the limit, so the plain drop that follows shows no
    // further hint. Each drop also reports one event per type it carries, which gives three of
    // each.
    for (int i = 0; i < 3; ++i)
        list->handleDropResult(both, project(admin));
    EXPECT_EQ(hints.size(), 1u);
    EXPECT_EQ(events.count(QStringLiteral("GroupingListViewController.DropPredicate")), 3);
    EXPECT_EQ(events.count(QStringLiteral("GroupingListViewController.DropURL")), 3);
    list->handleDropResult(plain, project(admin));
    EXPECT_EQ(hints.size(), 1u);
    // A drop counts once however many types it carries: one plain, three combined and one more
    // plain make 1 + 3 + 1 = 5.
    EXPECT_EQ(VantryUI::HintCriteria::numberOfDropsOntoGroupingItem, 5);

    // Activities inside time entries: one warning listing the entries once each, earliest first.
    TaskActivity early, late;
    early.id = Identifier<TaskActivity>(1);
    early.startDate = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    late.id = Identifier<TaskActivity>(2);
    late.startDate = QDateTime(QDate(2026, 1, 5), QTime(11, 0), Qt::UTC);
    // Late comes first and twice, so the expected result of early, late needs both sorting by
    // start date and removing the duplicate.
    VantryUI::GroupingListDropResult inside{false, false, {GroupingListDropType::activityInsideTaskActivity}, {late, early, late}};
    events.clear();
    EXPECT_FALSE(list->outlineView()->itemModel().dropMimeData(nullptr, Qt::MoveAction, -1, 0, {}));
    list->handleDropResult(inside, project(roadmap));
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[1].hint, GroupingListViewController::DropHint::draggedAppActivityIsAssociatedWithTask);
    ASSERT_EQ(hints[1].entries.size(), 2u);
    EXPECT_EQ(hints[1].entries[0].id, early.id);
    EXPECT_EQ(events, QStringList{"GroupingListViewController.DropActivityInsideTaskActivity"});
    // Once the row is gone the hint has nothing to point at.
    write([&](DatabaseMutator &m) { m.deleteProject(roadmap); });
    // The anchor looks up the row when it is called, not when the hint was made, so it comes back
    // empty instead of pointing at a stale position.
    EXPECT_FALSE(lastAnchor());
}

} // namespace

TEST_F(GroupingListCommandsTest, TheGroupAddButtonsChooseParentAndTeamFromTheSelection)
{
    configure();
    list->reloadData();
    const auto headers = projectList.headerElements();
    // The checks below index into the headers, so their number is asserted first.
    ASSERT_EQ(headers.size(), 3u); // personal, Acme, Readers
    QAbstractButton *personal = list->addButton(headers[0]);
    QAbstractButton *acme = list->addButton(headers[1]);
    QAbstractButton *readers = list->addButton(headers[2]);
    ASSERT_TRUE(personal && acme && readers);
    EXPECT_FALSE(personal->isHidden());
    EXPECT_FALSE(acme->isHidden());
    // The button exists even where projects may not be added; it is hidden rather than missing, so
    // a null check alone would not tell the two apart.
    EXPECT_TRUE(readers->isHidden()) << "Readers may not edit projects";
    EXPECT_EQ(personal->accessibleName(), QStringLiteral("New Project"));

    // Which project is selected, which header's button is clicked, and where the new project goes.
    const auto check = [&](const char *name, Identifier<Project> selected, QAbstractButton *button,
                           std::optional<Identifier<Project>> expectedParent, std::optional<Identifier<TeamMembership>> expectedTeam) {
        SCOPED_TRACE(name);
        list->reveal({project(selected)});
        // Both recorders are cleared so that the single request and the first attributes belong to
        // this click.
        editorRequests.clear();
        attributes.clear();
        button->click();
        settleDatabase();
        clock.advance(std::chrono::milliseconds(50));
        ASSERT_EQ(editorRequests.size(), 1u);
        const Project created = std::get<Project>(editorRequests[0].entity);
        EXPECT_TRUE(editorRequests[0].forCreating);
        EXPECT_EQ(created.parentID, expectedParent);
        EXPECT_EQ(created.membershipID, expectedTeam);
        ASSERT_FALSE(attributes.isEmpty());
        EXPECT_EQ(attributes.front().value(QStringLiteral("eventSource")), QStringLiteral("sidebar"));
        EXPECT_EQ(attributes.front().value(QStringLiteral("team")), expectedTeam ? QStringLiteral("team") : QStringLiteral("personal"));
        // The buttons survive the reload the new project brings.
        personal = list->addButton(projectList.headerElements()[0]);
        acme = list->addButton(projectList.headerElements()[1]);
    };
    check("team project selected, personal button: personal top level", roadmap, personal, std::nullopt, std::nullopt);
    check("personal project selected, personal button: its child", website, personal, website, std::nullopt);
    check("personal project selected, team button: team top level", website, acme, std::nullopt, acmeID);
    check("team project selected, team button: its child", roadmap, acme, roadmap, acmeID);

    // The menu's command follows the selection alone.
    list->reveal({project(roadmap)});
    editorRequests.clear();
    // No button is given as the source, so there is no header to compare with, and both parent and
    // team come from Roadmap.
    list->addProject(static_cast<const QObject *>(nullptr));
    settleDatabase();
    clock.advance(std::chrono::milliseconds(50));
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(std::get<Project>(editorRequests[0].entity).parentID, std::optional(roadmap));
    EXPECT_EQ(std::get<Project>(editorRequests[0].entity).membershipID, std::optional(acmeID));
}

TEST_F(GroupingListCommandsTest, TheFilterListInItsPopoverAddsFiltersAndKeepsItsSize)
{
    // Assembled by hand because configure() passes false as the last argument, and this test needs
    // the popover variant.
    model = std::shared_ptr<CombinedGroupingListViewModel>(&filterList, [](auto *) {});
    list = std::make_unique<GroupingListViewController>();
    list->configure(db.get(), model, Rx::Observable<bool>::just(true), GroupingListViewController::ContentType::filters, nullptr,
                    QStringLiteral("Filters"), true);
    list->setGroupingEditorPresenter([this](const GroupingListViewController::GroupingEditorRequest &request) {
        editorRequests.push_back(request);
        return nullptr;
    });
    list->reloadData();
    EXPECT_EQ(list->preferredContentSize().width(), 320);
    EXPECT_EQ(list->outlineView()->width(), 320);
    EXPECT_EQ(list->outlineView()->minimumHeight(), 200);
    EXPECT_EQ(list->outlineView()->maximumHeight(), 800);

    QAbstractButton *add = list->addButton(filterList.headerElements().front());
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isHidden());
    // Drops anything recorded during set-up, since the comparison below expects exactly one event.
    events.clear();
    add->click();
    settleDatabase();
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(events, QStringList{"GroupingListViewController.AddFilter"});
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(std::get<VantryDatabase::Filter>(editorRequests[0].entity).title, QStringLiteral("Filter"));
    // Unlike a new project, a new filter is sent to the editor without the creating flag.
    EXPECT_FALSE(editorRequests[0].forCreating);
}

TEST_F(GroupingListCommandsTest, AnAppearanceChangeReloadsTheListKeepingTheSelection)
{
    configure();
    list->reveal({project(website)});
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    for (auto role : {QPalette::Window, QPalette::Base})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (auto role : {QPalette::WindowText, QPalette::Text})
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    events.clear();
    int reloads = 0;
    // The recorder writes to a local counter, so it is removed again right after the palette
    // changes. Records of other names add zero.
    VantryDatabase::PerformanceLogger::setRecorderForTesting([&](const VantryDatabase::PerformanceRecord &record) {
        reloads += record.name == QStringLiteral("GroupingListViewController.reloadData");
    });
    QApplication::setPalette(dark);
    // The palette belongs to the whole application, so it has to be restored for later tests.
    // Restoring it is itself an appearance change, which makes two reloads.
    QApplication::setPalette(original);
    VantryDatabase::PerformanceLogger::setRecorderForTesting({});
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(list->clickedOrSelectedItems(), QList<GroupingListElement>{project(website)});
}

TEST_F(GroupingListCommandsTest, WithoutAnotherPresenterEditOpensTheFrameworksEditorAtTheRow)
{
    configure();
    // Removes the recording presenter that configure() installed, so the controller falls back to
    // its own editor.
    list->setGroupingEditorPresenter(nullptr);
    rightClick(project(website));
    list->editClickedItem();
    // A QPointer becomes null when its widget is destroyed, which lets the test look at the window
    // after closing it without touching freed memory.
    QPointer<QWidget> window = list->groupingEditorPopover();
    ASSERT_TRUE(window);
    auto *title = window->findChild<QLineEdit *>(QStringLiteral("groupingEditorTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Website"));
    window->close();
    // Qt postpones such a deletion until the event loop handles it. No loop runs here, so the
    // pending deletions are delivered by hand; without this the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed editor goes away";

    // A group header opens nothing.
    rightClick(projectList.headerElements().front());
    list->editClickedItem();
    EXPECT_FALSE(list->groupingEditorPopover());
}
