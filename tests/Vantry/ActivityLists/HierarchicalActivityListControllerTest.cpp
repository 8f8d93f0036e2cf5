/*
 * Exercises automatic opening, remembered closing, header sorting and column visibility of
 * HierarchicalActivityListController on small hand-built trees. Tests grow a tree under root with
 * add() and publish it with rebuild(), which hands root to the holder; the subscription made in
 * SetUp then opens rows according to the preferences. Because preference values can be cached by
 * the class, the fixture clears both the keys and the cache before and after each test. Rebuilds
 * reuse the same node objects, so a node kept by a test can still be queried afterwards.
 */
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

using VantryUI::DetailedGroupSpecifier;
using Node = VantryUI::ActivityListHierarchyNode;

// Tests address these by position, so the order must stay: 1 is the rule for a child that has a
// single child itself, 2 the number of first rows to open, 3 the unassigned row.
const QStringList keys{
    QStringLiteral("HierarchicalActivityListController_shouldAutoExpandSingleChildren"),
    QStringLiteral("HierarchicalActivityListController_shouldAutoExpandChildrenWithSingleChild"),
    QStringLiteral("HierarchicalActivityListController_alwaysExpandFirstNChildren"),
    QStringLiteral("HierarchicalActivityListController_alwaysExpandUnassignedItem"),
};

// The new id is the parent's chain plus one specifier, so keyword "a" under two projects gives two
// different ids. Nothing checks for duplicates: adding the same specifier twice under one parent
// gives two nodes with equal ids. The link is made in both directions, on the child and in the
// parent's children.
Node::Pointer add(const Node::Pointer &parent, const DetailedGroupSpecifier &specifier)
{
    auto id = parent->id();
    id.emplace_back(specifier);
    auto node = std::make_shared<Node>(id);
    node->setParent(parent);
    parent->mutableChildren().push_back(node);
    return node;
}

DetailedGroupSpecifier project(qint64 id)
{
    return DetailedGroupSpecifier::project(VantryDatabase::Identifier<VantryDatabase::Project>(id));
}

DetailedGroupSpecifier keyword(const char *text)
{
    return DetailedGroupSpecifier::keyword(QString::fromLatin1(text));
}

class HierarchicalActivityListControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &key : keys)
            VantryLegacy::MainAppPreferences::sharedInstance().removeObject(key);
        // Removing the keys is not enough, since a value cached during an earlier test would still
        // be used. This comes before the list is created, so the list starts from the defaults.
        HierarchicalActivityListController::resetCachedPreferencesForTesting();
        list = std::make_unique<HierarchicalActivityListController>();
        list->loadViewIfNeeded();
        holder = std::make_shared<HierarchicalActivityListHolder>();
        list->setActivityHolder(holder);
        // Rows open by themselves only through this subscription. It sits in the list's own
        // disposeBag and therefore ends with list.reset().
        list->disposeBag.insert(list->applyAutoExpansion(holder));
        // The root has an empty chain, so a top-level row has an id of length one and its children
        // have ids of length two.
        root = std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain{});
    }
    void TearDown() override
    {
        // The list goes first, so that it cannot read or write the preferences while they are
        // being cleared.
        list.reset();
        for (const QString &key : keys)
            VantryLegacy::MainAppPreferences::sharedInstance().removeObject(key);
        HierarchicalActivityListController::resetCachedPreferencesForTesting();
    }

    // Three projects with two rows each, then the unassigned row with two rows.
    void makeProjects(bool withUnassigned = true)
    {
        // Two children per row keep the single-child rules out of play, which leaves the
        // first-rows rule and the unassigned rule to open anything.
        for (int i = 1; i <= 3; ++i) {
            auto node = add(root, project(i));
            add(node, keyword("a"));
            add(node, keyword("b"));
        }
        if (withUnassigned) {
            unassigned = add(root, DetailedGroupSpecifier::project(std::nullopt));
            add(unassigned, keyword("a"));
            add(unassigned, keyword("b"));
        }
    }
    // A rebuild that keeps the node objects, as the holder's are.
    void rebuild() { holder->setRoot(root); }
    bool expanded(const Node::Pointer &node) const { return list->outlineView()->isItemExpanded(node); }
    // Closes the row through the outline view, which the list counts as closing by the user: for a
    // top-level row manuallyCollapsedItems() grows. The node has to be in the model already,
    // because its index is looked up there, so call rebuild() first.
    void collapseByHand(const Node::Pointer &node)
    {
        NoGridInEmptyRowsOutlineView &outline = *list->outlineView();
        outline.collapse(outline.itemModel().indexForItem(ActivityHolder::Item(node)));
    }
    void expandByHand(const Node::Pointer &node) { list->outlineView()->expandItem(node); }

    std::unique_ptr<HierarchicalActivityListController> list;
    std::shared_ptr<HierarchicalActivityListHolder> holder;
    Node::Pointer root;
    Node::Pointer unassigned;
};

TEST_F(HierarchicalActivityListControllerTest, ALoneTopLevelRowOpensAfterEveryRebuild)
{
    auto only = add(root, project(1));
    add(only, keyword("a"));
    add(only, keyword("b"));
    rebuild();
    EXPECT_TRUE(expanded(only));
    // A lone row is opened again although it was closed by hand; with several rows, as in the next
    // test, the closing is respected.
    collapseByHand(only);
    EXPECT_FALSE(expanded(only));
    rebuild();
    EXPECT_TRUE(expanded(only)) << "even when it was closed by hand";
}

TEST_F(HierarchicalActivityListControllerTest, TheFirstRowsAndTheUnassignedRowOpenUnlessClosedByHand)
{
    makeProjects();
    rebuild();
    const auto &top = root->children();
    // With the preference absent the number of first rows is one: row 0 opens, rows 1 and 2 stay
    // closed, and the unassigned row opens by its own rule.
    EXPECT_TRUE(expanded(top[0]));
    EXPECT_FALSE(expanded(top[1]));
    EXPECT_FALSE(expanded(top[2]));
    EXPECT_TRUE(expanded(unassigned));

    collapseByHand(top[0]);
    collapseByHand(unassigned);
    EXPECT_EQ(list->manuallyCollapsedItems().size(), 2);
    rebuild();
    EXPECT_FALSE(expanded(top[0]));
    EXPECT_FALSE(expanded(unassigned));

    // Opening by hand again does not forget: a fresh list opens nothing closed before.
    expandByHand(top[0]);
    EXPECT_EQ(list->manuallyCollapsedItems().size(), 2);
}

TEST_F(HierarchicalActivityListControllerTest, TheNumberOfFirstRowsToOpenComesFromTheDefaults)
{
    makeProjects(false);
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    // Ten is more than the three rows there are; the number is an upper limit, and a shorter list
    // simply opens completely. The new value takes effect at the next rebuild, without a cache
    // reset.
    preferences.set(10, keys[2]);
    rebuild();
    for (const auto &node : root->children())
        EXPECT_TRUE(expanded(node));

    // Starts the second half from closed rows, so that the check shows what the next rebuild opens
    // and not what the previous one left open.
    list->outlineView()->collapseAll();
    preferences.set(0, keys[2]);
    preferences.set(false, keys[3]);
    rebuild();
    for (const auto &node : root->children())
        EXPECT_FALSE(expanded(node));
}

TEST_F(HierarchicalActivityListControllerTest, OnlyTheFirstUnassignedRowIsConsidered)
{
    makeProjects();
    // This row has the same id chain as the first unassigned row and differs only as an object, so
    // the rule has to stop at the first match.
    auto second = add(root, DetailedGroupSpecifier::project(std::nullopt));
    add(second, keyword("a"));
    add(second, keyword("b"));
    rebuild();
    EXPECT_TRUE(expanded(unassigned));
    EXPECT_FALSE(expanded(second));
}

TEST_F(HierarchicalActivityListControllerTest, TheExpandAllRecommendationOpensRowsClosedByHandToo)
{
    makeProjects();
    rebuild();
    collapseByHand(root->children()[0]);
    // Set before the rebuild that is to use it. It overrides both limits at once: row 0 was closed
    // by hand, and rows 1 and 2 lie beyond the number of first rows.
    holder->setRecommendsExpandingAll(true);
    rebuild();
    for (const auto &node : root->children())
        EXPECT_TRUE(expanded(node));
}

TEST_F(HierarchicalActivityListControllerTest, NothingOpensWhenAutomaticOpeningIsOff)
{
    makeProjects();
    list->shouldAutoExpandIfRecommended = false;
    rebuild();
    // Three projects and the unassigned row make four; one open row would already add its two
    // children.
    EXPECT_EQ(list->outlineView()->numberOfRows(), 4) << "the rebuild is still shown";
    for (const auto &node : root->children())
        EXPECT_FALSE(expanded(node));
}

TEST_F(HierarchicalActivityListControllerTest, ClosingASecondLevelRowIsNotRemembered)
{
    makeProjects(false);
    auto deep = add(root->children()[1], keyword("c"));
    auto grandchild = add(deep, keyword("d"));
    add(grandchild, keyword("e"));
    add(grandchild, keyword("f"));
    rebuild();
    // Row 1 is not among the first rows opened automatically, so it is opened by hand; otherwise
    // the second-level row would not be showing when it is closed.
    expandByHand(root->children()[1]);
    expandByHand(deep);
    collapseByHand(deep);
    // Only top-level closings enter the memory. The closed row has an id of length two, project
    // and keyword, and leaves no entry.
    EXPECT_TRUE(list->manuallyCollapsedItems().isEmpty());
}

TEST_F(HierarchicalActivityListControllerTest, ALoneChildOpensWithItsParentUnlessItSaysTooLittle)
{
    // top[0]: one child with a value; top[1]: one child that is only the kind of record, whose
    // only child is a leaf.
    auto first = add(root, project(1));
    auto titled = add(first, keyword("a"));
    add(titled, keyword("x"));
    add(titled, keyword("y"));
    auto second = add(root, project(2));
    // An activity type alone does not count as a telling value, so the lone-child rule passes this
    // node over. It can then open only by the rule for a child with a single child, which its one
    // leaf satisfies.
    auto kind = add(second, DetailedGroupSpecifier::activityType(VantryUI::ActivityType::AppActivity));
    add(kind, keyword("leaf"));
    auto third = add(root, project(3));
    add(third, keyword("p"));
    add(third, keyword("q"));
    // With zero first rows nothing opens at the rebuild, so every open child below results from
    // opening its parent by hand.
    VantryLegacy::MainAppPreferences::sharedInstance().set(0, keys[2]);
    rebuild();

    expandByHand(first);
    EXPECT_TRUE(expanded(titled));
    expandByHand(second);
    EXPECT_TRUE(expanded(kind)) << "the second rule: its only grandchild is a leaf";

    // With the second rule off, the record-kind group stays closed.
    list->outlineView()->collapseAll();
    VantryLegacy::MainAppPreferences::sharedInstance().set(false, keys[1]);
    // The rule was already read when the rows were opened above. Without this reset the cached
    // value would still apply and the group would open again.
    HierarchicalActivityListController::resetCachedPreferencesForTesting();
    expandByHand(second);
    EXPECT_FALSE(expanded(kind));
}

TEST_F(HierarchicalActivityListControllerTest, HeaderOrderGoesToTheHolderAndAClearedHeaderSendsNothing)
{
    std::vector<VantryUI::ActivitySortDescriptor> sent;
    list->disposeBag.insert(list->sortDescriptor.asObservable().subscribe(
        [&](const VantryUI::ActivitySortDescriptor &descriptor) { sent.push_back(descriptor); }));
    list->seedSortDescriptor();
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back(), VantryUI::ActivitySortDescriptor::byDurationDescending());

    QHeaderView *header = list->outlineView()->header();
    header->setSortIndicator(list->dateRangeColumn(), Qt::AscendingOrder);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back(), (VantryUI::ActivitySortDescriptor{VantryUI::ActivitySortDescriptor::Key::StartDate, true}));
    // In Qt a sort section of -1 means that no indicator is shown. No descriptor is sent for it,
    // so the last order received stays in force.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(HierarchicalActivityListControllerTest, TheGroupingModeDecidesWhetherRowsShowDateRanges)
{
    // A stub whose only changing answer is rowsHaveDateRanges(); the other overrides return fixed
    // values that the test does not look at.
    struct Mode : VantryUI::GroupingMode {
        bool dated = false;
        QString identifier() const override { return QStringLiteral("test"); }
        QString title() const override { return QStringLiteral("Test"); }
        std::vector<VantryUI::GroupingLevel> levels(VantryUI::ActivityType) const override { return {}; }
        bool rowsHaveDateRanges() const override { return dated; }
    };
    auto mode = std::make_shared<Mode>();
    // Hidden beforehand, so the check below proves that updating the date column also brings the
    // duration column back.
    list->outlineView()->setColumnHidden(list->durationColumn(), true);
    list->updateDateRangeColumnVisibility(*mode);
    EXPECT_TRUE(list->outlineView()->isColumnHidden(list->dateRangeColumn()));
    EXPECT_FALSE(list->outlineView()->isColumnHidden(list->durationColumn()));
    mode->dated = true;
    list->updateDateRangeColumnVisibility(*mode);
    EXPECT_FALSE(list->outlineView()->isColumnHidden(list->dateRangeColumn()));
}

} // namespace
