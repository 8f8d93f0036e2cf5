/*
 * Tests the project and filter lists without an item model: which groups and elements they show,
 * what a proposed selection becomes, which durations and permissions they report, and what a drop
 * does to the database. Most tests write through write() or feed the fixture's observables
 * (durations, apps, tasks, filterListVisible), then query projectList or filterList again.
 * Elements are snapshots, so project(id) and headerElements() are asked again after a change. A
 * separate test without the fixture calls the static calculation behind the filter badges
 * directly.
 */
#include "GroupingListFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"

#include <QMimeData>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

class GroupingListViewModelTest : public VantryTest::GroupingListTest {
protected:
    // Makes current the selection, then asks what the list would select if proposed were chosen
    // next. Both steps matter, since the answer depends on which elements are new compared with
    // the current selection.
    std::vector<Element> proposeAfter(const std::vector<Element> &current, const std::vector<Element> &proposed, bool withChildren)
    {
        projectList.selectionDidChange(current);
        return projectList.selectedItems(proposed, withChildren);
    }
};

TEST_F(GroupingListViewModelTest, ProjectListShowsOneGroupPerMembershipWithoutArchivedProjects)
{
    // Two spaces stand for one level. Old Stuff is absent because it is archived.
    EXPECT_EQ(outline(projectList), (QStringList{
                                        "Personal Projects",
                                        "  All Activities",
                                        "  Admin",
                                        "  Client Work",
                                        "    Website",
                                        "      Mock-ups",
                                        "Acme",
                                        "  Roadmap",
                                        "Readers",
                                        "  Handbook",
                                    }));
    projectList.setDisplaysArchivedElements(true);
    EXPECT_TRUE(outline(projectList).contains(QStringLiteral("  Old Stuff")));

    const auto headers = projectList.headerElements();
    ASSERT_EQ(headers.size(), 3u);
    for (const Element &header : headers) {
        EXPECT_TRUE(header.isGroupHeader());
        EXPECT_FALSE(header.isTitleEditable());
    }
    // An ASSERT, because the next line dereferences the membership. The headers come in the order
    // of the outline above: personal, Acme, Readers.
    ASSERT_TRUE(headers[1].virtualGroupingListElement()->membership());
    EXPECT_EQ(headers[1].virtualGroupingListElement()->membership()->id, acmeID);
    // The personal group belongs to no team, so its header carries no membership.
    EXPECT_FALSE(headers[0].virtualGroupingListElement()->membership());
    EXPECT_EQ(projectList.allActivitiesElement(), allActivities());
}

TEST_F(GroupingListViewModelTest, WithoutTeamsTheOnlyGroupIsCalledProjects)
{
    write([&](DatabaseMutator &m) {
        m.deleteTeamMembership(acmeID);
        m.deleteTeamMembership(readersID);
    });
    const auto headers = projectList.headerElements();
    ASSERT_EQ(headers.size(), 1u);
    // The same group is called "Personal Projects" as long as a team group stands beside it.
    EXPECT_EQ(headers[0].title(), QStringLiteral("Projects"));
}

TEST_F(GroupingListViewModelTest, FilterListShowsAllActivitiesThenTheFilterTree)
{
    EXPECT_EQ(outline(filterList), (QStringList{"Filters", "  All Activities", "  Meetings", "    Standups"}));
    // The filter list shares the All Activities element with the project list; the two compare
    // equal.
    EXPECT_EQ(filterList.allActivitiesElement(), allActivities());
}

TEST_F(GroupingListViewModelTest, ElementsAnswerForTheirParentsAndSubtrees)
{
    EXPECT_EQ(project(mockups).parent(), project(website));
    // A top-level project answers with no parent, not with the header of its group.
    EXPECT_EQ(project(admin).parent(), std::nullopt);
    EXPECT_EQ(filter(standups).parent(), filter(meetings));
    // The subtree begins with the element itself and goes on depth first.
    EXPECT_EQ(project(clientWork).displayableChildrenSubtree(),
              (std::vector<Element>{project(clientWork), project(website), project(mockups)}));
    // An archived project can still be asked about although the list does not show it.
    EXPECT_TRUE(project(oldStuff).isArchived());
    EXPECT_TRUE(project(admin).isTitleEditable());
    EXPECT_FALSE(allActivities().isTitleEditable());
    EXPECT_FALSE(allActivities().isGroupHeader());
}

// One row of the selection table. It holds names instead of elements because the parameters are
// built before a fixture has created its projects; SelectionRules::named() resolves them once the
// test runs.
struct SelectionCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::vector<const char *> current;
    std::vector<const char *> proposed;
    bool withChildren;
    std::vector<const char *> expected;
};

// Runs the table below against the project list, translating the short names into elements of the
// current fixture.
class SelectionRules : public GroupingListViewModelTest, public ::testing::WithParamInterface<SelectionCase> {
protected:
    Element named(const char *name)
    {
        const QString text = QString::fromUtf8(name);
        if (text == u"all")
            return allActivities();
        if (text == u"personal")
            return projectList.headerElements().front();
        // A name that is not in this table ends up as a default-constructed identifier, so a case
        // with another project needs an entry here first.
        const QHash<QString, Identifier<Project>> ids{{"admin", admin},     {"client", clientWork}, {"website", website},
                                                      {"mockups", mockups}, {"old", oldStuff},      {"roadmap", roadmap}};
        return project(ids.value(text));
    }
    // Keeps the order of the names. The results are compared as vectors, so the order is part of
    // what a case expects.
    std::vector<Element> named(const std::vector<const char *> &names)
    {
        std::vector<Element> elements;
        for (const char *name : names)
            elements.push_back(named(name));
        return elements;
    }
};

TEST_P(SelectionRules, DecideWhatIsSelected)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(proposeAfter(named(c.current), named(c.proposed), c.withChildren), named(c.expected));
}

// All Activities never shares the selection with a project, and the newer choice wins. From
// {admin}, proposing {admin, all} adds all, so it stands alone; from {all}, proposing {all, admin}
// adds admin, so all is dropped. Children follow the same idea: client brings website and mockups
// only when it was not selected before.
INSTANTIATE_TEST_SUITE_P(
    GroupingListViewModelTest, SelectionRules,
    ::testing::Values(SelectionCase{"EmptyProposalSelectsAllActivities", {"admin"}, {}, false, {"all"}},
                      SelectionCase{"HeadersAreNeverSelected", {}, {"personal", "admin"}, false, {"admin"}},
                      SelectionCase{"OnlyAHeaderFallsBackToAllActivities", {"admin"}, {"personal"}, false, {"all"}},
                      SelectionCase{"NewlyChosenAllActivitiesStandsAlone", {"admin"}, {"admin", "all"}, false, {"all"}},
                      SelectionCase{"AddingToAllActivitiesDropsIt", {"all"}, {"all", "admin"}, false, {"admin"}},
                      SelectionCase{"ChildrenComeWithANewlySelectedProject", {}, {"client"}, true, {"client", "website", "mockups"}},
                      SelectionCase{"AlreadySelectedProjectsBringNoChildren", {"client"}, {"client"}, true, {"client"}},
                      SelectionCase{"WithoutTheFlagNoChildren", {}, {"client"}, false, {"client"}},
                      SelectionCase{"NoDuplicates", {}, {"client", "website"}, true, {"client", "website", "mockups"}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(GroupingListViewModelTest, BadgesShowTheDurationsWithOrWithoutSubprojects)
{
    EXPECT_EQ(projectList.badgeValue(project(admin), false), std::nullopt); // nothing known yet
    // The projects listed add up to 3600 + 1800 + 600 + 30 = 6030 s; with the last argument, 1170,
    // that makes the total of 7200.
    durations.accept(
        ItemDurations({{admin.rawValue, 3600}, {clientWork.rawValue, 1800}, {website.rawValue, 600}, {mockups.rawValue, 30}}, 7200, 1170));
    EXPECT_EQ(projectList.duration(project(clientWork), false), 1800);
    // Client Work with its subtree: 1800 + 600 + 30.
    EXPECT_EQ(projectList.duration(project(clientWork), true), 2430);
    EXPECT_EQ(projectList.duration(allActivities(), false), 7200);
    EXPECT_EQ(projectList.badgeValue(project(admin), false), QStringLiteral("1h"));
    // 2430 s are 40.5 minutes, which the badge rounds up to 41.
    EXPECT_EQ(projectList.badgeValue(project(clientWork), true), QStringLiteral("41m"));
    EXPECT_EQ(projectList.badgeValue(project(mockups), false), std::nullopt); // under a minute
    EXPECT_EQ(projectList.badgeValue(project(roadmap), false), std::nullopt);
    // A header has no badge, not even when the subelements are to be included.
    EXPECT_EQ(projectList.badgeValue(projectList.headerElements().front(), true), std::nullopt);
}

TEST_F(GroupingListViewModelTest, FilterBadgesAreCountedOnlyWhileTheListIsVisible)
{
    // Only Meetings gets a condition. Standups keeps none and therefore matches each of the
    // activities below, although it is a child of Meetings.
    write([&](DatabaseMutator &m) {
        Filter f = *Filter::fetch(*db, meetings);
        f.predicate =
            Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Contains, QStringLiteral("meeting")).toStored();
        m.updateFilter(f);
    });
    // Each activity starts at nine, so the three overlap. Their lengths are still added up in
    // full: 30 + 15 + 45 = 90 minutes.
    auto app = [](qint64 id, int minutes, const QString &title) {
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(id);
        a.activity.startDate = at(9);
        a.activity.endDate = at(9).addSecs(minutes * 60);
        a.activity.windowTitle = title;
        return a;
    };
    apps.accept(std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, 30, QStringLiteral("Team meeting")), app(2, 15, QStringLiteral("Mail")), app(3, 45, QStringLiteral("Meeting notes"))}));
    settle();
    // The activities have arrived, but the list is not visible yet, so there is no duration at all
    // rather than a zero.
    EXPECT_EQ(filterList.duration(filter(meetings), false), std::nullopt);

    filterListVisible.accept(true);
    settle();
    // "Team meeting" (30) and "Meeting notes" (45) match, "Mail" does not. The capital M in the
    // second shows that the comparison ignores case.
    EXPECT_EQ(filterList.duration(filter(meetings), false), 75 * 60);
    EXPECT_EQ(filterList.duration(filter(standups), false), 90 * 60); // no condition: everything
    EXPECT_EQ(filterList.duration(allActivities(), false), 90 * 60);
    EXPECT_EQ(filterList.badgeValue(filter(meetings), false), QStringLiteral("1h 15m"));
}

TEST_F(GroupingListViewModelTest, PermissionsFollowTheMembership)
{
    using P = TeamMembership::Permission;
    const auto headers = projectList.headerElements();
    EXPECT_TRUE(projectList.permissionAvailable(P::EditProjects, project(admin)));
    EXPECT_TRUE(projectList.permissionAvailable(P::EditProjects, project(roadmap)));
    EXPECT_FALSE(projectList.permissionAvailable(P::EditProjects, project(handbook)));
    // A header answers for its whole group: the personal one and Acme allow editing, Readers does
    // not.
    EXPECT_TRUE(projectList.permissionAvailable(P::EditProjects, headers[0]));
    EXPECT_TRUE(projectList.permissionAvailable(P::EditProjects, headers[1]));
    EXPECT_FALSE(projectList.permissionAvailable(P::EditProjects, headers[2]));
    // All Activities belongs to no membership that could grant the permission.
    EXPECT_FALSE(projectList.permissionAvailable(P::EditProjects, allActivities()));
    EXPECT_FALSE(projectList.permissionAvailable(P::EditProjects, filter(meetings))); // not this list's
    EXPECT_TRUE(filterList.permissionAvailable(P::EditProjects, filter(meetings)));
}

TEST_F(GroupingListViewModelTest, TheSelectionNarrowsTheActivitiesToItsProjectsOrFilters)
{
    // The outer optional tells whether the subscriber was called at all; an empty inner one means
    // that the activities are not narrowed.
    std::optional<std::optional<Predicate>> latest;
    // Declared after latest and so destroyed before it, which ends the subscription while the
    // variable it writes to still exists.
    Rx::DisposeBag local;
    local.insert(projectList.observablePredicate().subscribe([&](const std::optional<Predicate> &p) { latest = p; }));
    // Filled already, because subscribing delivers the current value at once.
    ASSERT_TRUE(latest);
    EXPECT_FALSE(*latest);

    AppActivityWithStrings inAdmin;
    inAdmin.activity.projectID = admin;
    AppActivityWithStrings inRoadmap;
    inRoadmap.activity.projectID = roadmap;
    AppActivityWithStrings unassigned;

    projectList.selectionDidChange({project(admin), project(roadmap)});
    ASSERT_TRUE(*latest);
    // Either project is enough, since the predicate joins the selected projects with "or". An
    // activity without a project matches neither.
    EXPECT_TRUE((*latest)->evaluate(inAdmin));
    EXPECT_TRUE((*latest)->evaluate(inRoadmap));
    EXPECT_FALSE((*latest)->evaluate(unassigned));

    projectList.selectionDidChange({allActivities()});
    // All Activities lifts the restriction again instead of building a predicate that matches
    // everything.
    EXPECT_FALSE(*latest);
}

TEST_F(GroupingListViewModelTest, TheSelectionFollowsRenamesAndLosesDeletedProjects)
{
    projectList.selectionDidChange({project(admin), project(website)});
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Administration"), stored(admin)).apply(m); });
    // The selection was made before the rename but yields the new title, so the view model
    // replaces its selected elements with those of the latest snapshot.
    auto selection = projectList.selectedElements().value();
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].title(), QStringLiteral("Administration"));

    write([&](DatabaseMutator &m) { m.deleteProject(website); });
    // The deleted project drops out and the rest of the selection stays; it does not fall back to
    // All Activities while something is left.
    EXPECT_EQ(projectList.selectedElements().value(), std::vector<Element>{project(admin)});
}

TEST_F(GroupingListViewModelTest, PersistentObjectsNameTheSameElementInALaterSnapshot)
{
    // The key stands for the element's identity, not for its title or position, so it can be
    // resolved again after the rename below.
    const auto key = projectList.persistentObject(project(website));
    ASSERT_TRUE(key);
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Site"), stored(website)).apply(m); });
    const auto again = projectList.item(*key);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), QStringLiteral("Site"));
    // Group headers make the same round trip, although they are not stored projects.
    EXPECT_EQ(projectList.item(*projectList.persistentObject(projectList.headerElements()[1])), projectList.headerElements()[1]);
    write([&](DatabaseMutator &m) { m.deleteProject(website); });
    // A key whose project is gone and a text that is not a key both give no element, so a caller
    // has to expect an empty result.
    EXPECT_FALSE(projectList.item(*key));
    EXPECT_FALSE(projectList.item(QStringLiteral("nonsense")));
}

TEST_F(GroupingListViewModelTest, DroppingActivitiesOntoAProjectAssignsThem)
{
    AppActivity recorded;
    const auto application = someApplication();
    write([&](DatabaseMutator &m) {
        AppActivity a;
        a.applicationID = application;
        a.startDate = at(10);
        a.endDate = at(10, 30);
        // Keeps the inserted row, because its new identifier is what the drag carries.
        recorded = m.insertAppActivity(a);
    });
    // Runs from 10:15 to 11:00 and so overlaps the recorded activity, 10:00 to 10:30, by 15
    // minutes. That overlap is why the drop later reports a second type and this entry.
    TaskActivity entry;
    entry.startDate = at(10, 15);
    entry.endDate = at(11);
    tasks.accept(std::make_shared<const std::vector<TaskActivity>>(std::vector{entry}));

    QMimeData data;
    PasteboardIDWrapper::write(data, PasteboardIDWrapper::Kind::AppActivity, std::vector<qint64>{recorded.id.rawValue});
    // Position -1 means onto the element itself. All Activities is no project that an activity
    // could be assigned to.
    EXPECT_FALSE(projectList.validateDrop(data, allActivities(), -1));
    EXPECT_FALSE(projectList.validateDrop(data, project(handbook), -1)); // no permission
    ASSERT_TRUE(projectList.validateDrop(data, project(admin), -1));

    const GroupingListDropResult result = projectList.acceptDrop(data, project(admin), -1);
    EXPECT_TRUE(result.dropResult);
    EXPECT_TRUE(result.dropTypes.contains(GroupingListDropType::activity));
    EXPECT_TRUE(result.dropTypes.contains(GroupingListDropType::activityInsideTaskActivity));
    EXPECT_EQ(result.associatedTaskActivities, std::vector<TaskActivity>{entry});
    // Read from the database again, because recorded still holds the state before the drop.
    EXPECT_EQ(AppActivity::fetch(*db, recorded.id)->projectID, admin);
}

TEST_F(GroupingListViewModelTest, DroppingAProjectMovesItButNeverUnderItself)
{
    QMimeData data;
    PasteboardIDWrapper::write(data, PasteboardIDWrapper::Kind::Project, std::vector<qint64>{clientWork.rawValue});
    // Mock-ups lies two levels below Client Work; accepting it as the new parent would cut the
    // branch off in a cycle.
    EXPECT_FALSE(projectList.validateDrop(data, project(mockups), -1));
    EXPECT_FALSE(projectList.validateDrop(data, project(clientWork), -1));
    EXPECT_FALSE(projectList.validateDrop(data, project(roadmap), -1)); // another team's list

    const auto result = projectList.acceptDrop(data, project(admin), -1);
    EXPECT_TRUE(result.dropResult);
    // Admin has gained a child, and the result asks the view to open it.
    EXPECT_TRUE(result.shouldExpandElement);
    EXPECT_TRUE(result.dropTypes.contains(GroupingListDropType::otherGroupingListElement));
    EXPECT_EQ(stored(clientWork).parentID, admin);

    // Onto the group header: back to the top level.
    EXPECT_TRUE(projectList.acceptDrop(data, projectList.headerElements().front(), 0).dropResult);
    // The header is no project, so dropping there clears the parent instead of storing one.
    EXPECT_EQ(stored(clientWork).parentID, std::nullopt);
}

TEST_F(GroupingListViewModelTest, DraggedElementsCarryTheirIdentifiers)
{
    QMimeData data;
    // Neither element has an identifier to carry, so there is nothing to write and the drag is
    // refused.
    EXPECT_FALSE(projectList.writeItems({allActivities(), projectList.headerElements().front()}, data));
    ASSERT_TRUE(projectList.writeItems({project(admin), project(website)}, data));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Project, data),
              (std::vector<qint64>{admin.rawValue, website.rawValue}));
    QMimeData filters;
    // Filters are written under their own kind, which keeps them apart from projects when the data
    // is read back.
    ASSERT_TRUE(filterList.writeItems({filter(meetings)}, filters));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Filter, filters), std::vector<qint64>{meetings.rawValue});
}

} // namespace

// Each filter's badge in the Filters popover is what the lists count with it selected: a filter
// that time entries pass counts them and only the recorded activity outside them; one on the
// productivity score tests each record's project.
TEST(FilterBadges, EachFilterCountsTheCoveredTimeOnce)
{
    const auto at = [](int hour, int minute) { return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC); };
    VantryDatabase::Project productive;
    productive.id = VantryDatabase::Identifier<VantryDatabase::Project>(1);
    // Above zero, so the first filter below passes whatever belongs to this project: the activity
    // and the time entry alike.
    productive.productivityScore = 1.0;
    const auto projects = std::make_shared<const VantryDatabase::CombinedProjectsHolder>(std::vector{productive});
    VantryDatabase::AppActivityWithStrings editor;
    editor.activity.startDate = at(9, 0);
    editor.activity.endDate = at(10, 0);
    editor.activity.projectID = productive.id;
    editor.applicationTitle = QStringLiteral("Editor");
    // From 9:30 to 10:30, sharing the half hour from 9:30 to 10:00 with the activity.
    VantryDatabase::TaskActivity entry;
    entry.startDate = at(9, 30);
    entry.endDate = at(10, 30);
    entry.projectID = productive.id;
    const auto filter = [](qint64 id, const char *json) {
        VantryDatabase::Filter f;
        f.id = VantryDatabase::Identifier<VantryDatabase::Filter>(id);
        f.predicate = VantryDatabase::StoredPredicate::fromText(QString::fromUtf8(json));
        return f;
    };
    const VantryDatabase::FiltersHolder filters({filter(1, R"({"key":"productivityScore","comparison":"greaterThan","value":0})"),
                                                 filter(2, R"({"key":"applicationTitle","comparison":"equals","value":"Editor"})")});
    // The range covers the whole day, and the current time passed last, noon, lies after both
    // records, so neither is cut short.
    const auto seconds = VantryUI::FilterGroupingListViewModel::secondsByFilter(
        filters, std::make_shared<const std::vector<VantryDatabase::AppActivityWithStrings>>(std::vector{editor}),
        std::make_shared<const std::vector<VantryDatabase::TaskActivity>>(std::vector{entry}), projects,
        VantryDatabase::DateRange(at(0, 0), at(0, 0).addDays(1)), at(12, 0).toMSecsSinceEpoch());
    // The shared half hour is counted once: 60 minutes of the entry and 30 of the activity before
    // it. Adding both lengths would give 120.
    EXPECT_DOUBLE_EQ(seconds.value(1), 90 * 60.0); // the entry's hour and the half hour before it
    // The entry does not pass this filter, so it hides nothing of the activity, whose full hour
    // counts.
    EXPECT_DOUBLE_EQ(seconds.value(2), 60 * 60.0); // time entries have no application
}
