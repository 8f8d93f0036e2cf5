// The per-project pie follows the outline's open and closed project rows.
#include "Vantry/Dashboard/ProjectListDurations.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace VantryUI;
using Node = ActivityListHierarchyNode;
using VantryDatabase::Identifier;
using VantryDatabase::Project;

// Builds small outlines by hand and checks what ProjectListDurations derives from them: seconds
// per project, a map from hidden projects to closed rows, and whether sharing is enabled. Each
// test adds rows beneath the root, marks some as open, then passes the raw root and a predicate
// over that open set. Durations go in as minutes, are stored as milliseconds and are expected back
// as seconds.
struct Tree {
    Node::Pointer root = std::make_shared<Node>(DetailedGroupSpecifierChain{});
    QSet<const Node *> open;

    Node::Pointer add(const Node::Pointer &parent, DetailedGroupSpecifier specifier, double minutes)
    {
        // A row's id is its parent's chain plus one specifier, so parents must be added before
        // their children.
        DetailedGroupSpecifierChain id = parent->id();
        id.emplace_back(std::move(specifier));
        auto node = std::make_shared<Node>(id);
        node->setContent({}, {}, qint64(minutes * 60000), 0, 0, 1);
        node->setParent(parent);
        parent->mutableChildren().push_back(node);
        return node;
    }
    Node::Pointer project(const Node::Pointer &parent, std::optional<qint64> id, double minutes)
    {
        // The explicit std::optional gives both branches a common type; an empty id makes a row
        // without a project.
        return add(parent, DetailedGroupSpecifier::project(id ? std::optional(Identifier<Project>(*id)) : std::nullopt), minutes);
    }
    // Passes the current children back in, since setContent takes the child list too and an empty
    // one would drop the rows.
    void setRootDuration(double minutes) { root->setContent(root->children(), {}, qint64(minutes * 60000), 0, 0, 1); }
    ProjectListDurations::IsExpanded isExpanded() const
    {
        // Captures this and reads the set at each call, so the tree must outlive the predicate.
        return [this](const Node &node) { return open.contains(&node); };
    }
};

TEST(ProjectListDurationsTest, OpenRowsAreSplitIntoSubProjectsAndClosedRowsCountWhole)
{
    Tree tree;
    auto a = tree.project(tree.root, 1, 60);
    tree.project(a, 2, 20);
    tree.project(a, 3, 10);
    tree.project(tree.root, std::nullopt, 15);
    // 60 + 15; the nested 20 and 10 already lie within the 60.
    tree.setRootDuration(75);

    tree.open.insert(a.get());
    auto open = ProjectListDurations::visibleDurations(tree.root.get(), tree.isExpanded());
    ASSERT_TRUE(open);
    // Open, project 1 keeps only what its sub-projects leave: 60 - 20 - 10 = 30 minutes, or 1800
    // seconds.
    EXPECT_EQ(open->concrete(), (QHash<qint64, double>{{1, 1800}, {2, 1200}, {3, 600}}));
    EXPECT_EQ(open->unassigned(), 900);
    EXPECT_EQ(open->totalTime(), 4500);

    tree.open.clear();
    auto closed = ProjectListDurations::visibleDurations(tree.root.get(), tree.isExpanded());
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->concrete(), (QHash<qint64, double>{{1, 3600}}));
}

TEST(ProjectListDurationsTest, RowsOfOtherKindsKeepTheirTimeWithTheirProject)
{
    Tree tree;
    auto a = tree.project(tree.root, 1, 60);
    tree.add(a, DetailedGroupSpecifier::taskTitle(QStringLiteral("call")), 40);
    tree.setRootDuration(60);
    tree.open.insert(a.get());
    auto durations = ProjectListDurations::visibleDurations(tree.root.get(), tree.isExpanded());
    ASSERT_TRUE(durations);
    // The task row's 40 minutes are not subtracted, although its parent is open.
    EXPECT_EQ(durations->concrete(), (QHash<qint64, double>{{1, 3600}}));
    EXPECT_FALSE(durations->unassigned());
}

TEST(ProjectListDurationsTest, WithoutAnOutlineThereAreNoDurationsAndNoClosedRows)
{
    Tree tree;
    tree.project(tree.root, 1, 60);
    EXPECT_FALSE(ProjectListDurations::visibleDurations(tree.root.get(), nullptr));
    EXPECT_TRUE(ProjectListDurations::collapsedProjectsMap(tree.root.get(), nullptr).isEmpty());
    EXPECT_TRUE(ProjectListDurations::shareEnabled(tree.root.get()));
    // The temporary tree lives until the full expression ends, so the raw pointer stays valid
    // during the call.
    EXPECT_FALSE(ProjectListDurations::shareEnabled(Tree().root.get()));
    EXPECT_FALSE(ProjectListDurations::shareEnabled(nullptr));
}

TEST(ProjectListDurationsTest, ClosedRowsMapEveryHiddenProjectToThemselves)
{
    Tree tree;
    auto a = tree.project(tree.root, 1, 10);
    tree.project(a, 2, 5);
    auto c = tree.project(tree.root, 3, 10);
    auto d = tree.project(c, 4, 5);
    tree.project(d, 5, 2);
    auto f = tree.project(tree.root, 6, 10); // open: its closed child is walked
    auto g = tree.project(f, 7, 5);
    tree.project(g, 8, 1);
    tree.open.insert(f.get());
    // Project 5 maps to 3, the outermost closed row, not to its direct parent 4. Rows still on
    // screen (1, 3, 6, 7) have no entry.
    EXPECT_EQ(ProjectListDurations::collapsedProjectsMap(tree.root.get(), tree.isExpanded()),
              (QHash<qint64, qint64>{{2, 1}, {4, 3}, {5, 3}, {8, 7}}));
}

} // namespace
