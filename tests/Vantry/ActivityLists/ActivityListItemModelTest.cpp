/*
 * Checks the item model and the holders that feed it, using small hierarchies built by hand. Nodes
 * are linked in both directions, since the model reads downwards through children and finds its
 * way back up through parents. The tests cover the model's consistency over a reload, the contents
 * of tree rows, and the agreement between the light cell data and the full row data. The last one
 * runs the flat controller from an empty stream to its first row.
 */
#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using VantryUI::DetailedGroupSpecifier;
using Node = VantryUI::ActivityListHierarchyNode;

// A node's id is its parent's chain of specifiers plus its own, so a parent must exist before its
// children. The link up and the link down are both set here; with one missing, either the rows
// below or the way back to the top would be lost.
Node::Pointer addChild(const Node::Pointer &parent, const DetailedGroupSpecifier &specifier)
{
    auto id = parent->id();
    id.emplace_back(specifier);
    auto node = std::make_shared<Node>(id);
    node->setParent(parent);
    parent->mutableChildren().push_back(node);
    return node;
}

// Gives the node a span that starts at the epoch and lasts as long as its duration, both in
// milliseconds: 30 seconds give 0 to 30000. The empty child list does no harm because the node is
// new and its children are added later.
Node::Pointer add(const Node::Pointer &parent, const QString &keyword, qint64 seconds)
{
    auto node = addChild(parent, DetailedGroupSpecifier::keyword(keyword));
    node->setContent({}, {}, seconds * 1000, 0, seconds * 1000, 1);
    return node;
}

// a (b (c), d), e
Node::Pointer makeTree()
{
    // The durations add up: c makes up the 20 seconds of b, and b with the 10 of d makes the 30 of
    // a.
    auto root = std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain{});
    auto a = add(root, QStringLiteral("a"), 30);
    auto b = add(a, QStringLiteral("b"), 20);
    add(b, QStringLiteral("c"), 20);
    add(a, QStringLiteral("d"), 10);
    add(root, QStringLiteral("e"), 5);
    return root;
}

TEST(ActivityListItemModel, ATreeIsAConsistentModelAcrossReloads)
{
    auto holder = std::make_shared<HierarchicalActivityListHolder>();
    holder->setRoot(makeTree());
    ActivityListItemModel model;
    // Attached while the model is still empty, so setting the columns, the provider and the holder
    // is watched too. Fatal mode aborts at the first inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({QStringLiteral("details"), QStringLiteral("duration")}, {QStringLiteral("A"), QStringLiteral("D")});
    // Captures the holder by reference. This works because the holder is declared before the model
    // and so is destroyed after it.
    model.setCellProvider([&](const QString &, const ActivityHolder::Item &item, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return {};
        return holder->displayable(item)->text;
    });
    model.setHolder(holder);

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex a = model.index(0, 0);
    EXPECT_EQ(a.data().toString(), "a");
    EXPECT_TRUE(model.hasChildren(a));
    EXPECT_FALSE(model.hasChildren(model.index(1, 0)));
    // Row 0 of a is b, and row 0 of b is c.
    const QModelIndex c = model.index(0, 0, model.index(0, 0, a));
    EXPECT_EQ(c.data().toString(), "c");
    EXPECT_EQ(model.parent(c).parent(), a);

    // An item can be found before anything above it has been read.
    const Node::Pointer root = holder->root();
    const Node::Pointer d = root->children()[0]->children()[1];
    // Indexes taken before the reload, such as a and c, must not be used after it. The item d
    // outlives it because the tree itself is unchanged, and the model has to find the row of a on
    // its own to place d.
    model.reload();
    const QModelIndex found = model.indexForItem(ActivityHolder::Item(d));
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.data().toString(), "d");
    EXPECT_EQ(found.parent().data().toString(), "a");
}

TEST(ActivityListItemModel, TreeRowsShowTitlesSpansAndDurations)
{
    HierarchicalActivityListHolder holder;
    holder.setRoot(makeTree());
    const auto top = holder.children({});
    ASSERT_EQ(top.size(), 2u);
    const auto row = holder.displayable(top[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text, "a");
    EXPECT_EQ(row->duration, 30.0);
    EXPECT_EQ(row->dateRange, VantryDatabase::DateRange::fromMilliseconds(0, 30000));
    // The root node is not a row, so a top row reports no parent instead of the root.
    EXPECT_FALSE(holder.parent(top[0]));
    EXPECT_EQ(holder.parent(holder.children(top[0])[0]), top[0]);

    QMimeData data;
    // Writing no items counts as failure.
    EXPECT_FALSE(holder.writeItems({}, data));
    EXPECT_TRUE(holder.writeItems(top, data));
    // One line per given item, with title and duration separated by a tab. Just a and e appear:
    // the rows below a are not written along with it.
    EXPECT_EQ(data.text(), QStringLiteral("a\t%1\ne\t%2").arg(formattedActivityDuration(30), formattedActivityDuration(5)));
}

// A row's cells are read at every layout and paint, so they come without the records under the
// row; they must still say what the whole row says. An application row named by a later record
// (the first has no name) and a row of another application under a window title.
TEST(ActivityListItemModel, CellsShowWhatTheWholeRowShows)
{
    // Sized once at the start, because the wrappers below keep pointers to the elements, and
    // growing the vector could move them.
    std::vector<VantryDatabase::AppActivityWithStrings> records(3);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].activity.id = VantryDatabase::Identifier<VantryDatabase::AppActivity>(qint64(i + 1));
        records[i].activity.applicationID = VantryDatabase::Identifier<VantryDatabase::Application>(7);
        // Record i starts at minute i and lasts 30 seconds, so the three cover 0 to 30, 60 to 90
        // and 120 to 150 seconds.
        records[i].activity.startDate = QDateTime::fromMSecsSinceEpoch(qint64(i) * 60000, Qt::UTC);
        records[i].activity.endDate = QDateTime::fromMSecsSinceEpoch(qint64(i) * 60000 + 30000, Qt::UTC);
    }
    records[1].applicationTitle = QStringLiteral("Writer");
    records[1].executable = QStringLiteral("/usr/bin/writer");
    records[2].applicationTitle = QStringLiteral("Writer");

    auto root = std::make_shared<Node>(VantryUI::DetailedGroupSpecifierChain{});
    auto application = addChild(root, DetailedGroupSpecifier::application(VantryDatabase::Identifier<VantryDatabase::Application>(7)));
    auto first = addChild(application, DetailedGroupSpecifier::windowTitle(QStringLiteral("Draft")));
    // Two records of 30 seconds make 60000 ms of duration, while the span from 0 to 90000 includes
    // the pause between them.
    first->setContent({}, {VantryUI::ActivityWrapper(&records[0]), VantryUI::ActivityWrapper(&records[1])}, 60000, 0, 90000, 2);
    auto second = addChild(application, DetailedGroupSpecifier::windowTitle(QStringLiteral("Notes")));
    second->setContent({}, {VantryUI::ActivityWrapper(&records[2])}, 30000, 120000, 150000, 1);
    // The application's own children are handed back in along with the totals, 60000 + 30000 ms
    // over a span of 0 to 150000. It is given no records itself, so the three expected below must
    // come from its children.
    application->setContent(application->children(), {}, 90000, 0, 150000, 3);

    HierarchicalActivityListHolder holder;
    holder.setRoot(root);
    const auto top = holder.children({});
    ASSERT_EQ(top.size(), 1u);
    std::vector<ActivityHolder::Item> rows{top[0]};
    for (const auto &row : holder.children(top[0]))
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &row : rows) {
        const auto whole = holder.displayable(row);
        const auto cells = holder.cellDisplayable(row);
        // Both values are dereferenced below, so a row that lacks either one stops the test here.
        ASSERT_TRUE(whole && cells);
        EXPECT_EQ(cells->text, whole->text);
        EXPECT_EQ(cells->duration, whole->duration);
        EXPECT_EQ(cells->dateRange, whole->dateRange);
        EXPECT_EQ(cells->images.size(), whole->images.size()) << whole->text.toStdString();
        EXPECT_EQ(cells->hierarchyNode, whole->hierarchyNode);
        // The one intended difference from the whole row.
        EXPECT_TRUE(cells->containedActivities.empty());
    }
    EXPECT_EQ(holder.displayable(rows[0])->text, QStringLiteral("Writer"));
    EXPECT_EQ(holder.displayable(rows[0])->images.size(), 1);
    EXPECT_EQ(holder.displayable(rows[0])->containedActivities.size(), 3u);
    EXPECT_FALSE(holder.cellDisplayable({}));
}

TEST(FlatActivityListControllerTest, TheFlatListIsCompactAndFollowsTheHoldersData)
{
    FlatActivityListController list;
    list.loadViewIfNeeded();
    EXPECT_TRUE(list.outlineView()->isHeaderHidden());
    EXPECT_TRUE(list.outlineView()->isColumnHidden(list.dateRangeColumn()));

    auto holder = std::make_shared<FlatActivityListHolder>();
    list.setActivityHolder(holder);
    // A behavior relay hands its current value to a new subscriber, so the list first receives
    // nullopt and shows the label.
    Rx::BehaviorRelay<std::optional<FlatActivityListHolder::List>> data{std::nullopt};
    list.disposeBag.insert(list.updateContextAndReload(data.asObservable()));
    EXPECT_FALSE(list.noDataLabel()->isHidden());

    auto items = std::make_shared<std::vector<VantryUI::FlatActivityHolder::Item>>();
    VantryUI::ReportRowDescriptor descriptor;
    descriptor.title = QStringLiteral("Writing");
    auto group = std::make_shared<VantryUI::FlatReportRowGroup>(VantryUI::ReportRowDescriptorWithHash(descriptor));
    group->setTotals(90000, 1000, 91000, 1);
    items->push_back(group);
    FlatActivityListHolder::List value;
    value.items = items;
    // The holder gets its list before the relay emits: the emission triggers the reload, which
    // reads the rows from the holder and would otherwise still find it empty.
    holder->setList(value);
    data.accept(value);
    EXPECT_TRUE(list.noDataLabel()->isHidden());
    ASSERT_EQ(list.outlineView()->numberOfRows(), 1);
    // The total of 90000 ms comes out of the model as 90 seconds.
    EXPECT_EQ(list.outlineView()->indexAtRow(0).siblingAtColumn(list.durationColumn()).data(ActivityListItemModel::DurationRole).toDouble(),
              90.0);
    // The emitted value had no context set, so the controller has none either.
    EXPECT_FALSE(list.context.has_value());
}

} // namespace
