// The per-project card: its pie beside the outline, share button and closed-rows relay.
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"

#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include <gtest/gtest.h>

#include <QLegend>

namespace {

using namespace VantryUI;
using Node = ActivityListHierarchyNode;

Node::Pointer projectRow(const Node::Pointer &parent, qint64 id, double minutes)
{
    DetailedGroupSpecifierChain chain = parent->id();
    chain.emplace_back(DetailedGroupSpecifier::project(VantryDatabase::Identifier<VantryDatabase::Project>(id)));
    auto node = std::make_shared<Node>(chain);
    node->setContent({}, {}, qint64(minutes * 60000), 0, 0, 1);
    node->setParent(parent);
    parent->mutableChildren().push_back(node);
    return node;
}

TEST(ProjectListAndPieChartControllerTest, ShowsThePieBesideTheOutlineAndOffersSharingInTheTitleRow)
{
    ProjectListAndPieChartController card;
    auto list = std::make_shared<Platform::ViewController>();
    card.setProjectListController(list, [](const Node &) { return false; });
    card.loadViewIfNeeded();
    EXPECT_EQ(card.stackView()->arrangedViews(), (QList<QWidget *>{card.pieChartController().view(), list->view()}));
    EXPECT_EQ(card.accessoryView(), card.shareButton());
    EXPECT_FALSE(card.shareButton()->isEnabled());
    EXPECT_EQ(card.pieChartController().pieChartView()->noDataText(), GraphEmptyMessage::noData());

    auto root = std::make_shared<Node>(DetailedGroupSpecifierChain{});
    card.updateShareEnabled(root.get());
    EXPECT_FALSE(card.shareButton()->isEnabled());
    auto a = projectRow(root, 1, 60);
    projectRow(a, 2, 20);
    root->setContent(root->children(), {}, 3600000, 0, 0, 1);
    card.updateShareEnabled(root.get());
    EXPECT_TRUE(card.shareButton()->isEnabled());

    const auto durations = card.durations(root.get());
    ASSERT_TRUE(durations);
    card.pieChartController().withPieChartView(ProjectListAndPieChartController::pieData(
        std::make_shared<VantryDatabase::CombinedProjectsHolder>(std::vector<VantryDatabase::Project>{}), durations));
    ASSERT_TRUE(card.pieChartController().pieChartView()->data());
    EXPECT_EQ(card.pieChartController().pieChartView()->data()->entries.size(), 1u);

    card.setCollapsedProjectsMap(card.collapsedProjects(root.get()));
    EXPECT_EQ(card.collapsedProjectsMap().value(), (QHash<qint64, qint64>{{2, 1}}));

    int shared = 0;
    card.setChartSharer([&](PieChartView &chart, const QString &kind, const QString &message, QWidget *anchor) {
        ++shared;
        EXPECT_TRUE(chart.chart()->legend()->isVisible() || !chart.isVisible());
        EXPECT_EQ(kind, "ProjectListAndPieChartController.shareButtonClicked");
        EXPECT_EQ(message, "My most important projects:");
        EXPECT_EQ(anchor, card.shareButton());
    });
    card.shareButtonClicked();
    EXPECT_EQ(shared, 1);
    EXPECT_FALSE(card.pieChartController().pieChartView()->chart()->legend()->isVisible());
}

} // namespace
