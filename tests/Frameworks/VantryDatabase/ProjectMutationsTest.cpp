#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QJsonArray>

using namespace VantryDatabase;

namespace {

class ProjectMutationsTest : public VantryTest::DatabaseTest {
protected:
    Project add(const QString &title, std::optional<Identifier<Project>> parent = std::nullopt,
                std::optional<Identifier<TeamMembership>> membership = std::nullopt,
                std::optional<StoredPredicate> predicate = std::nullopt)
    {
        Project p;
        write([&](DatabaseMutator &m) {
            p = m.insertProject(membership, title, parent, std::nullopt, QStringLiteral("#123456"), 0, false, predicate, {});
        });
        return p;
    }
    TeamMembership team(quint32 permissions, quint32 shared = 0)
    {
        TeamMembership t;
        write([&](DatabaseMutator &m) {
            TeamMembership value;
            value.name = QStringLiteral("Studio");
            value.permissions = permissions;
            value.sharedOperations = shared;
            t = m.insertTeamMembership(value);
        });
        return t;
    }
    QStringList childTitles(std::optional<Identifier<Project>> parent)
    {
        auto holder = db->combinedProjectsHolderRelay().value();
        const auto &children = parent ? holder->wrapper(*parent)->children() : holder->holder(std::nullopt)->root()->children();
        QStringList titles;
        for (const auto &c : children)
            titles.append(c->backingEntity()->title);
        return titles;
    }
    QStringList ruleOrder(std::optional<Identifier<TeamMembership>> membership = std::nullopt)
    {
        QStringList titles;
        for (const auto &w : db->combinedProjectsHolderRelay().value()->holder(membership)->byRuleListPosition())
            titles.append(w->backingEntity()->title);
        return titles;
    }
    static StoredPredicate rule() { return StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")}}); }
};

TEST_F(ProjectMutationsTest, InsertingChecksItsValues)
{
    const Project teamParent = add(QStringLiteral("Team parent"), std::nullopt, team(0).id);
    struct Case {
        const char *name;
        double score;
        QString title;
        std::optional<Identifier<Project>> parent;
        DatabaseError::Kind expected;
    };
    const std::vector<Case> cases = {
        {"score above 1", 1.01, QStringLiteral("A"), std::nullopt, DatabaseError::Kind::InvalidValue},
        {"score below -1", -1.5, QStringLiteral("A"), std::nullopt, DatabaseError::Kind::InvalidValue},
        {"score not a number", std::nan(""), QStringLiteral("A"), std::nullopt, DatabaseError::Kind::InvalidValue},
        {"blank title", 0, QStringLiteral("  "), std::nullopt, DatabaseError::Kind::InvalidValue},
        {"missing parent", 0, QStringLiteral("A"), Identifier<Project>(999), DatabaseError::Kind::NotFound},
        {"parent of another team", 0, QStringLiteral("A"), teamParent.id, DatabaseError::Kind::InvalidValue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.presented.clear();
        EXPECT_FALSE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            m.insertProject(std::nullopt, c.title, c.parent, std::nullopt, QString(), c.score, false, std::nullopt, {});
        }));
        ASSERT_EQ(errors.presented.size(), 1u);
        EXPECT_EQ(errors.presented[0].error.kind(), c.expected);
    }
    EXPECT_EQ(Project::fetchAll(*db).size(), 1u);
}

TEST_F(ProjectMutationsTest, NewProjectsGoLastAmongSiblingsAndFirstInTheRuleOrder)
{
    const Project a = add(QStringLiteral("A"));
    add(QStringLiteral("B"));
    add(QStringLiteral("A1"), a.id);
    EXPECT_EQ(childTitles(std::nullopt), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(childTitles(a.id), QStringList({QStringLiteral("A1")}));
    EXPECT_EQ(ruleOrder(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A1")}));
    const auto holder = db->combinedProjectsHolderRelay().value();
    EXPECT_EQ(holder->wrapper(Project::fetchAll(*db).back().id)->joinedTitleChain(), QStringLiteral("A ▸ A1"));
}

TEST_F(ProjectMutationsTest, DeletingAProjectRemovesItsSubtreeAndUnassignsItsActivities)
{
    const Project top = add(QStringLiteral("Top"));
    const Project sub = add(QStringLiteral("Sub"), top.id);
    const Project other = add(QStringLiteral("Other"));
    const auto app = someApplication();
    AppActivity a;
    TaskActivity t;
    write([&](DatabaseMutator &m) {
        AppActivity value;
        value.startDate = at(9);
        value.endDate = at(10);
        value.applicationID = app;
        value.projectID = sub.id;
        a = m.insertAppActivity(value);
        TaskActivity entry;
        entry.startDate = at(9);
        entry.endDate = at(10);
        entry.projectID = top.id;
        t = m.insertTaskActivity(entry);
    });
    write([&](DatabaseMutator &m) { m.deleteProject(top.id); });
    const auto remaining = Project::fetchAll(*db);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].id, other.id);
    EXPECT_FALSE(AppActivity::fetch(*db, a.id)->projectID.has_value());
    EXPECT_FALSE(TaskActivity::fetch(*db, t.id, false)->projectID.has_value());
}

TEST_F(ProjectMutationsTest, SortingChildrenAlphabetically)
{
    const Project top = add(QStringLiteral("Top"));
    for (const char *title : {"delta", "Bravo", "alpha", "Charlie"})
        add(QString::fromLatin1(title), top.id);
    const Project bravo = Project::fetchAll(*db)[2];
    write([&](DatabaseMutator &m) { Project::SetIsArchived(true, bravo).apply(m); });
    add(QStringLiteral("zulu"), bravo.id);
    add(QStringLiteral("yankee"), bravo.id);

    write([&](DatabaseMutator &m) { m.sortChildrenAlphabetically(top.id, std::nullopt, false, true); });
    EXPECT_EQ(childTitles(top.id),
              QStringList({QStringLiteral("alpha"), QStringLiteral("Charlie"), QStringLiteral("delta"), QStringLiteral("Bravo")}));
    EXPECT_EQ(childTitles(bravo.id), QStringList({QStringLiteral("zulu"), QStringLiteral("yankee")}));

    const auto wrapper = db->combinedProjectsHolderRelay().value()->wrapper(top.id);
    write([&](DatabaseMutator &m) { m.sortChildrenAlphabetically(*wrapper, true, false); });
    EXPECT_EQ(childTitles(top.id),
              QStringList({QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("delta")}));
    EXPECT_EQ(childTitles(bravo.id), QStringList({QStringLiteral("yankee"), QStringLiteral("zulu")}));
}

TEST_F(ProjectMutationsTest, DuplicatingCopiesTheSubtree)
{
    const Project top = add(QStringLiteral("Top"), std::nullopt, std::nullopt, rule());
    const Project sub = add(QStringLiteral("Sub"), top.id);
    add(QStringLiteral("SubSub"), sub.id);
    Project copy;
    write([&](DatabaseMutator &m) { copy = m.duplicateProject(top.id, std::nullopt, true); });
    EXPECT_EQ(copy.title, QStringLiteral("Top Copy"));
    EXPECT_EQ(copy.predicate, top.predicate);
    EXPECT_EQ(childTitles(copy.id), QStringList({QStringLiteral("Sub")}));
    const auto holder = db->combinedProjectsHolderRelay().value();
    const auto copiedSub = holder->wrapper(copy.id)->children().front();
    ASSERT_EQ(copiedSub->children().size(), 1u);
    EXPECT_EQ(copiedSub->children().front()->joinedTitleChain(), QStringLiteral("Top Copy ▸ Sub ▸ SubSub"));
}

TEST_F(ProjectMutationsTest, MovingToARuleListPosition)
{
    // Rule order ascending: P0 P1 P2 P3 P4 (the last is tried first).
    std::vector<Project> p;
    for (int i = 0; i < 5; ++i)
        p.push_back(add(QStringLiteral("P%1").arg(i)));
    struct Case {
        const char *name;
        qint64 position;
        std::vector<int> moved;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"to the bottom", 0, {3}, {"P3", "P0", "P1", "P2", "P4"}},
        {"to the top", 5, {0}, {"P1", "P2", "P3", "P4", "P0"}},
        {"beyond the end is clamped", 99, {1}, {"P0", "P2", "P3", "P4", "P1"}},
        {"several keep the given order", 1, {4, 2}, {"P0", "P4", "P2", "P1", "P3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to P0..P4 first.
        write([&](DatabaseMutator &m) {
            std::vector<Identifier<Project>> all;
            for (const auto &project : p)
                all.push_back(project.id);
            m.moveProjectsToRuleListPosition(0, all, std::nullopt);
        });
        std::vector<Identifier<Project>> ids;
        for (int index : c.moved)
            ids.push_back(p[size_t(index)].id);
        write([&](DatabaseMutator &m) { Project::MoveToRuleListPosition(c.position, ids, std::nullopt).enforcePermissionsAndApply(m); });
        EXPECT_EQ(ruleOrder(), c.expected);
    }
}

TEST_F(ProjectMutationsTest, ProjectsWithRulesMoveToTheEndOfTheRuleList)
{
    add(QStringLiteral("A"), std::nullopt, std::nullopt, rule());
    add(QStringLiteral("B"));
    add(QStringLiteral("C"), std::nullopt, std::nullopt, rule());
    add(QStringLiteral("D"));
    write([](DatabaseMutator &m) { m.moveProjectsWithRulesToEndOfRuleList(std::nullopt); });
    EXPECT_EQ(ruleOrder(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("D")}));
}

TEST_F(ProjectMutationsTest, TeamPermissionsGuardEntityMutations)
{
    using P = TeamMembership::Permission;
    using O = TeamMembership::ScopeableOperation;
    const TeamMembership editor = team(TeamMembership::mask({P::EditProjects, P::EditTimeEntries}));
    const TeamMembership viewer = team(0);
    const TeamMembership sharedViewer = team(0, TeamMembership::mask({O::ProjectArchiving, O::ProjectRuleOrder}));
    const Project personal = add(QStringLiteral("Mine"));
    const Project editable = add(QStringLiteral("Editable"), std::nullopt, editor.id);
    const Project readOnly = add(QStringLiteral("Read only"), std::nullopt, viewer.id);
    const Project sharedReadOnly = add(QStringLiteral("Shared"), std::nullopt, sharedViewer.id);

    struct Case {
        const char *name;
        EntityMutation mutation;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"rename personal", Project::SetTitle(QStringLiteral("x"), personal), true},
        {"rename with permission", Project::SetTitle(QStringLiteral("x"), editable), true},
        {"rename without permission", Project::SetTitle(QStringLiteral("x"), readOnly), false},
        {"archive when archiving is the user's own", Project::SetIsArchived(true, readOnly), true},
        {"archive when the team shares archiving", Project::SetIsArchived(true, sharedReadOnly), false},
        {"rule order not shared", Project::MoveToRuleListPosition(0, {readOnly.id}, viewer.id), true},
        {"rule order shared without permission", Project::MoveToRuleListPosition(0, {sharedReadOnly.id}, sharedViewer.id), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.presented.clear();
        const bool ok = db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) { c.mutation.enforcePermissionsAndApply(m); });
        EXPECT_EQ(ok, c.allowed);
        if (!c.allowed) {
            ASSERT_EQ(errors.presented.size(), 1u);
            EXPECT_EQ(errors.presented[0].error.kind(), DatabaseError::Kind::PermissionDenied);
        }
    }
    // Applying directly skips the check (for sync and migrations).
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Forced"), readOnly).apply(m); });
    EXPECT_EQ(Project::fetch(*db, readOnly.id)->title, QStringLiteral("Forced"));
}

TEST_F(ProjectMutationsTest, MigratingPersonalProjectsToATeamMovesTheirActivities)
{
    const TeamMembership studio = team(TeamMembership::mask({TeamMembership::Permission::EditProjects}));
    const Project top = add(QStringLiteral("Top"));
    const Project sub = add(QStringLiteral("Sub"), top.id);
    const Project existing = add(QStringLiteral("Top"), std::nullopt, studio.id);
    const auto app = someApplication();
    AppActivity a;
    write([&](DatabaseMutator &m) {
        AppActivity value;
        value.startDate = at(9);
        value.endDate = at(10);
        value.applicationID = app;
        value.projectID = sub.id;
        a = m.insertAppActivity(value);
    });
    std::map<Identifier<Project>, Identifier<Project>> copies;
    write([&](DatabaseMutator &m) { copies = m.copyPrivateProjects({sub.id, top.id}, studio, true); });
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[top.id], existing.id) << "merged into the team's project of the same title";
    const auto subCopy = Project::fetch(*db, copies[sub.id]);
    ASSERT_TRUE(subCopy);
    EXPECT_EQ(subCopy->membershipID, studio.id);
    EXPECT_EQ(subCopy->parentID, existing.id);
    EXPECT_EQ(AppActivity::fetch(*db, a.id)->projectID, subCopy->id);
    EXPECT_TRUE(Project::fetch(*db, sub.id)) << "the personal projects stay";

    EXPECT_FALSE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
        m.copyPrivateProjects({existing.id}, studio, false);
    })) << "a team project is not personal";
}

TEST_F(ProjectMutationsTest, ProjectReferencesOfLinks)
{
    const Project a = add(QStringLiteral("Alpha"));
    add(QStringLiteral("42"));
    const auto holder = db->combinedProjectsHolderRelay().value();
    struct Case {
        QString reference;
        std::optional<QString> expectedTitle;
    };
    const std::vector<Case> cases = {
        {a.id.toString(), QStringLiteral("Alpha")},   {QStringLiteral("Alpha"), QStringLiteral("Alpha")},
        {QStringLiteral("42"), QStringLiteral("42")}, {QStringLiteral(" Alpha"), std::nullopt},
        {QStringLiteral("alpha"), std::nullopt},      {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        const auto found = holder->projectWithIDOrName(c.reference);
        if (c.expectedTitle) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->backingEntity()->title, *c.expectedTitle);
        } else {
            EXPECT_FALSE(found);
        }
    }
}

TEST(ProjectsHolder, ALoopOfParentsPutsItsMembersAtTheTopInsteadOfHanging)
{
    Project a, b, c;
    a.id = Identifier<Project>(1);
    b.id = Identifier<Project>(2);
    c.id = Identifier<Project>(3);
    a.parentID = b.id;
    b.parentID = a.id;
    c.parentID = Identifier<Project>(77);
    ProjectsHolder holder(std::nullopt, {a, b, c});
    EXPECT_EQ(holder.root()->children().size(), 3u);
    EXPECT_EQ(holder.wrappersByID().size(), 3);
}

} // namespace
