#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using VantryUI::DetailedGroupSpecifier;
using Node = VantryUI::ActivityListHierarchyNode;

Node::Pointer add(const Node::Pointer &parent, const QString &keyword, qint64 seconds)
{
    auto id = parent->id();
    id.emplace_back(DetailedGroupSpecifier::keyword(keyword));
    auto node = std::make_shared<Node>(id);
    node->setParent(parent);
    node->setContent({}, {}, seconds * 1000, 0, seconds * 1000, 1);
    parent->mutableChildren().push_back(node);
    return node;
}

// a (b (c), d), e
Node::Pointer makeTree()
{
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
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({QStringLiteral("details"), QStringLiteral("duration")}, {QStringLiteral("A"), QStringLiteral("D")});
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
    const QModelIndex c = model.index(0, 0, model.index(0, 0, a));
    EXPECT_EQ(c.data().toString(), "c");
    EXPECT_EQ(model.parent(c).parent(), a);

    // An item can be found before anything above it has been read.
    const Node::Pointer root = holder->root();
    const Node::Pointer d = root->children()[0]->children()[1];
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
    EXPECT_FALSE(holder.parent(top[0]));
    EXPECT_EQ(holder.parent(holder.children(top[0])[0]), top[0]);

    QMimeData data;
    EXPECT_FALSE(holder.writeItems({}, data));
    EXPECT_TRUE(holder.writeItems(top, data));
    EXPECT_EQ(data.text(), QStringLiteral("a\t%1\ne\t%2").arg(formattedActivityDuration(30), formattedActivityDuration(5)));
}

TEST(FlatActivityListControllerTest, TheFlatListIsCompactAndFollowsTheHoldersData)
{
    FlatActivityListController list;
    list.loadViewIfNeeded();
    EXPECT_TRUE(list.outlineView()->isHeaderHidden());
    EXPECT_TRUE(list.outlineView()->isColumnHidden(list.dateRangeColumn()));

    auto holder = std::make_shared<FlatActivityListHolder>();
    list.setActivityHolder(holder);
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
    holder->setList(value);
    data.accept(value);
    EXPECT_TRUE(list.noDataLabel()->isHidden());
    ASSERT_EQ(list.outlineView()->numberOfRows(), 1);
    EXPECT_EQ(list.outlineView()->indexAtRow(0).siblingAtColumn(list.durationColumn()).data(ActivityListItemModel::DurationRole).toDouble(),
              90.0);
    EXPECT_FALSE(list.context.has_value());
}

} // namespace
