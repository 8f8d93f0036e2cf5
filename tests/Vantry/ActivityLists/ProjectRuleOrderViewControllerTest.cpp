/*
 * Tests the pane that lists projects in rule order: which projects it shows, when editing is
 * allowed and where dragged rows land. Tests that need the pane call show(), and read the result
 * from projects() and rowText(). The rows run in the reverse of byRuleListPosition(), so the top
 * row is the last in that list. Drops and demotions reach the rows by way of the database, so
 * settleDatabase() has to run before the new order is read.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListFixture.h"

#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"

#include <QMimeData>

using namespace VantryDatabase;

namespace {

class ProjectRuleOrderViewControllerTest : public VantryTest::GroupingListTest {
protected:
    void show()
    {
        // The pane receives db as a raw pointer. Its contents depend on the view being visible:
        // hiding the view empties projects() again.
        pane = std::make_unique<ProjectRuleOrderViewController>(db.get());
        pane->view()->show();
    }
    void TearDown() override
    {
        // Destroyed before the base fixture tears down, because the pane was built on the
        // fixture's database.
        pane.reset();
        GroupingListTest::TearDown();
    }
    QStringList rows() const
    {
        QStringList titles;
        for (const Project &p : pane->projects().value())
            titles << p.title;
        return titles;
    }
    // Each round waits for work on the database queue and then runs the callbacks that are due
    // now, without moving the clock on. A callback may queue further work, so a single round might
    // stop halfway; three rounds cover a short chain of this kind.
    void settleDatabase()
    {
        for (int i = 0; i < 3; ++i) {
            db->dispatchQueue().waitUntilIdle();
            clock.advance(std::chrono::milliseconds(0));
        }
    }
    // Builds the same kind of pasteboard data that writeRows() produces, with the ids in the order
    // given, so a drop can be tested without a real drag.
    static std::unique_ptr<QMimeData> dragOf(const std::vector<Identifier<Project>> &ids)
    {
        auto data = std::make_unique<QMimeData>();
        PasteboardIDWrapper::write(*data, PasteboardIDWrapper::Kind::Project, ids);
        return data;
    }
    // The index is not checked: it must be a row that is currently shown, and a negative one would
    // become a huge size_t. Returning the id by value lets it outlive a later change of the rows.
    Identifier<Project> row(int index) const { return pane->projects().value()[size_t(index)].id; }

    std::unique_ptr<ProjectRuleOrderViewController> pane;
};

TEST_F(ProjectRuleOrderViewControllerTest, WithoutTeamsThePersonalProjectsShowInReverseRuleOrder)
{
    // With both of the fixture's teams gone there is nothing to choose between, so the selector
    // and the hint stay hidden and membership() is empty, which stands for the personal projects.
    write([&](DatabaseMutator &m) {
        m.deleteTeamMembership(acmeID);
        m.deleteTeamMembership(readersID);
    });
    show();
    EXPECT_TRUE(pane->membershipSelectorContainer()->isHidden());
    EXPECT_TRUE(pane->membershipRuleOrderHintLabel()->isHidden());
    EXPECT_TRUE(pane->tableView()->isEnabled());
    EXPECT_FALSE(pane->membership().value());
    std::vector<Project> byRule;
    // Inserting at the front reverses the rule list into display order. Wrappers without a backing
    // entity have no project to show and are left out.
    for (const auto &wrapper : pane->projectsHolder().value()->byRuleListPosition())
        if (wrapper->backingEntity())
            byRule.insert(byRule.begin(), *wrapper->backingEntity());
    EXPECT_EQ(pane->projects().value(), byRule);
    EXPECT_EQ(pane->projects().value().size(), 5u);
    EXPECT_EQ(pane->tableView()->model()->rowCount(), 5);

    // Hiding the pane lets go of everything.
    pane->view()->hide();
    EXPECT_TRUE(pane->projects().value().empty());
    EXPECT_FALSE(pane->projectsHolder().value());
}

TEST_F(ProjectRuleOrderViewControllerTest, RowsNameTheirRuleCountAndDimArchivedProjects)
{
    EXPECT_EQ(ProjectRuleOrderViewController::ruleCountSuffix(0), QStringLiteral(" (0 rules)"));
    EXPECT_EQ(ProjectRuleOrderViewController::ruleCountSuffix(1), QStringLiteral(" (1 rule)"));
    EXPECT_EQ(ProjectRuleOrderViewController::ruleCountSuffix(3), QStringLiteral(" (3 rules)"));
    show();
    const auto &projects = pane->projects().value();
    for (size_t i = 0; i < projects.size(); ++i) {
        const auto text = pane->rowText(int(i));
        // The list is flat, so a nested project is named by its whole title chain; its own title
        // would not tell where it belongs.
        if (projects[i].id == mockups) {
            EXPECT_EQ(text.mainText, db->combinedProjectsHolderRelay().value()->wrapper(mockups)->joinedTitleChain());
        }
        EXPECT_EQ(text.secondary, projects[i].id == oldStuff) << projects[i].title.toStdString();
        EXPECT_EQ(text.extraText, QStringLiteral(" (0 rules)"));
    }
}

TEST_F(ProjectRuleOrderViewControllerTest, TheHintFollowsSharingAndPermission)
{
    // All four combinations of permission and sharing are covered. Editing is refused in just one
    // of them, a shared order without permission; an order that is not shared can be changed
    // without it.
    struct Case {
        bool permitted;
        bool shared;
        const char *secondLine;
        bool editing;
    };
    const Case cases[] = {
        {true, true, "Changes to this team’s rule order *will* be shared with other team members.", true},
        {true, false, "Changes to this team’s rule order will *not* be shared with other team members.", true},
        {false, false, "Changes to this team’s rule order will *not* be shared with other team members.", true},
        {false, true, "You do not have permission to modify the order of rules on this team.", false},
    };
    const QString first = QStringLiteral("Note that team projects will always match before private projects.");
    // Without a membership only the first line appears, as there is no team to describe.
    EXPECT_EQ(ProjectRuleOrderViewController::hint(std::nullopt).markdown, first);
    for (const Case &c : cases) {
        TeamMembership membership;
        if (c.permitted)
            membership.permissions = TeamMembership::mask({TeamMembership::Permission::EditProjects});
        if (c.shared)
            membership.sharedOperations = TeamMembership::mask({TeamMembership::ScopeableOperation::ProjectRuleOrder});
        const auto hint = ProjectRuleOrderViewController::hint(membership);
        // The texts contain a typographic apostrophe, three bytes in UTF-8, and reading them as
        // Latin-1 would turn it into three wrong characters.
        EXPECT_EQ(hint.markdown, first + u'\n' + QString::fromUtf8(c.secondLine));
        EXPECT_EQ(hint.editingAllowed, c.editing);
    }
}

TEST_F(ProjectRuleOrderViewControllerTest, ChoosingALockedTeamDisablesEditing)
{
    write([&](DatabaseMutator &m) {
        // Shares the rule order but sets no permissions, which is the refused combination from the
        // test above.
        TeamMembership locked;
        locked.name = QStringLiteral("Locked");
        locked.sharedOperations = TeamMembership::mask({TeamMembership::ScopeableOperation::ProjectRuleOrder});
        insert(m, m.insertTeamMembership(locked).id, QStringLiteral("Policies"), std::nullopt, 1);
    });
    show();
    QComboBox &selector = *pane->membershipSelector();
    EXPECT_FALSE(pane->membershipSelectorContainer()->isHidden());
    // Three teams, a separator, then the personal projects, which are chosen first.
    ASSERT_EQ(selector.count(), 5);
    // The teams take indexes 0 to 2, the separator counts as an item at 3, and the personal
    // projects are at 4.
    EXPECT_EQ(selector.currentIndex(), 4);
    const int locked = selector.findText(QStringLiteral("Locked"));
    pane->membershipSelected(locked);
    EXPECT_EQ(rows(), QStringList{"Policies"});
    EXPECT_FALSE(pane->tableView()->isEnabled());
    EXPECT_FALSE(pane->demoteButton()->isEnabled());
    EXPECT_TRUE(pane->membershipRuleOrderHintLabel()->text().contains(QStringLiteral("You do not have permission")));

    // Switching to a team that may be edited has to undo the lock, not merely change the rows.
    pane->membershipSelected(selector.findText(QStringLiteral("Acme")));
    EXPECT_EQ(rows(), QStringList{"Roadmap"});
    EXPECT_TRUE(pane->tableView()->isEnabled());
}

TEST_F(ProjectRuleOrderViewControllerTest, DroppedProjectsLandWhereTheyWereDropped)
{
    show();
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 5);

    // The last row above the first.
    EXPECT_TRUE(pane->acceptDrop(*dragOf({row(4)}), 0, true));
    settleDatabase();
    EXPECT_EQ(rows(), (QStringList{before[4], before[0], before[1], before[2], before[3]}));

    // The first row below the last.
    const QStringList second = rows();
    // The position names a gap between rows, counted before the dragged rows are taken out: 0 is
    // above the first row and 5 is below the last of five.
    EXPECT_TRUE(pane->acceptDrop(*dragOf({row(0)}), 5, true));
    settleDatabase();
    EXPECT_EQ(rows(), (QStringList{second[1], second[2], second[3], second[4], second[0]}));

    // Two rows between others keep their order.
    const QStringList third = rows();
    // Gap 3 lies between rows 2 and 3. Taking out rows 1 and 4 leaves 0, 2, 3; putting them back
    // in the gap gives 0, 2, 1, 4, 3.
    EXPECT_TRUE(pane->acceptDrop(*dragOf({row(1), row(4)}), 3, true));
    settleDatabase();
    EXPECT_EQ(rows(), (QStringList{third[0], third[2], third[1], third[4], third[3]}));
    EXPECT_TRUE(errors.presented.empty());

    // Drops onto a row, or without projects, are refused.
    EXPECT_FALSE(pane->validateDrop(*dragOf({row(1)}), 2, false));
    EXPECT_FALSE(pane->validateDrop(QMimeData(), 2, true));
    EXPECT_FALSE(pane->acceptDrop(QMimeData(), 2, true));

    // What a drag writes is what a drop reads.
    std::unique_ptr<QMimeData> written(pane->writeRows({3, 0}));
    // The rows were passed as 3, 0 but come back as 0, 3: a drag carries its projects in display
    // order, whatever the order of selection.
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Project, *written),
              (std::vector<qint64>{row(0).rawValue, row(3).rawValue}));
}

TEST_F(ProjectRuleOrderViewControllerTest, TheSelectionSurvivesAnUpdateAndDemotingMovesRuledProjects)
{
    show();
    const int websiteRow = int(rows().indexOf(QStringLiteral("Website")));
    pane->tableView()->selectRow(websiteRow);
    write([&](DatabaseMutator &m) {
        stored(clientWork).setPredicate(m, StoredPredicate::fromText(QStringLiteral(R"({"type":"titleContains","value":"x"})")));
    });
    // Makes sure the project is not at the bottom already, or the demotion below would prove
    // nothing.
    EXPECT_NE(rows().constLast(), QStringLiteral("Client Work"));
    const auto selected = pane->tableView()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Compared by project id, since an update may move the project to another row.
    EXPECT_EQ(row(selected[0].row()), website);
    EXPECT_EQ(pane->rowText(int(rows().indexOf(QStringLiteral("Client Work")))).extraText, QStringLiteral(" (1 rule)"));

    // Client Work is the one project with a rule here, so it is the one that has to move.
    pane->moveProjectsWithRulesToEndOfRuleList();
    settleDatabase();
    // Tried last: the bottom row.
    EXPECT_EQ(rows().constLast(), QStringLiteral("Client Work"));
}

} // namespace
