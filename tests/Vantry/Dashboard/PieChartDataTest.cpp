// Durations turned into pie slices, with an "(Other)" slice and the no-data case.
#include "Vantry/Dashboard/PieChartData.h"

#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;
using VantryUI::FlatActivityHolder;

FlatActivityHolder::ActivityList listOf(const std::vector<double> &seconds)
{
    auto items = std::make_shared<std::vector<FlatActivityHolder::Item>>();
    for (size_t i = 0; i < seconds.size(); ++i) {
        auto group = std::make_shared<VantryUI::FlatAppActivityGroup>(
            VantryUI::FlatAppActivityGroupingModeNodeType::application(Identifier<Application>(qint64(i + 1))));
        group->setTotals(qint64(seconds[i] * 1000), 0, 0, 1);
        items->push_back(group);
    }
    FlatActivityHolder::ActivityList list;
    list.items = items;
    return list;
}

std::optional<PieChartDataSet> applyUpdate(const PieChartUpdate &update, QString *noDataText = nullptr)
{
    PieChartView chart;
    update(chart);
    if (noDataText)
        *noDataText = chart.noDataText();
    return chart.data();
}

std::vector<double> values(const PieChartDataSet &set)
{
    std::vector<double> result;
    for (const auto &entry : set.entries)
        result.push_back(entry.value);
    return result;
}

TEST(PieChartDataTest, MissingOrEmptyInputsShowTheNoDataMessage)
{
    QString text;
    EXPECT_FALSE(applyUpdate(PieChartSlices::fromActivityHolder(std::nullopt, {}, 50, 0.005), &text));
    EXPECT_EQ(text, VantryUI::GraphEmptyMessage::noData());
    EXPECT_FALSE(applyUpdate(PieChartSlices::fromActivityHolder(listOf({}), {}, 50, 0.005)));
    auto projects = std::make_shared<CombinedProjectsHolder>(std::vector<Project>{});
    EXPECT_FALSE(applyUpdate(PieChartSlices::fromProjects(nullptr, ItemDurations({{1, 10}}, 10, std::nullopt), 50, 0.005)));
    EXPECT_FALSE(applyUpdate(PieChartSlices::fromProjects(projects, std::nullopt, 50, 0.005)));
    EXPECT_FALSE(applyUpdate(PieChartSlices::fromProjects(projects, ItemDurations({{1, 0}}, 0, 0.0), 50, 0.005)));
}

TEST(PieChartDataTest, SlicesStopAtTheLimitAndTheThresholdWithTheRestAsOther)
{
    struct Case {
        const char *name;
        std::vector<double> seconds;
        size_t slices;
        std::optional<double> other;
    };
    const Case cases[] = {
        {"60 equal", std::vector<double>(60, 1.0), 50, 10.0},
        {"300 equal, each below half a percent", std::vector<double>(300, 1.0), 0, 300.0},
        {"exactly 50", std::vector<double>(50, 1.0), 50, std::nullopt},
        {"all zero", std::vector<double>(52, 0.0), 50, 0.0},
        {"exactly at the threshold", {199, 1}, 2, std::nullopt},
        {"a small item between large ones counts once", {100, 0.001, 100}, 2, 0.001},
    };
    for (const auto &c : cases) {
        auto set = applyUpdate(PieChartSlices::fromActivityHolder(listOf(c.seconds), {}, 50, 0.005));
        ASSERT_TRUE(set) << c.name;
        const size_t expected = c.slices + (c.other ? 1 : 0);
        ASSERT_EQ(set->entries.size(), expected) << c.name;
        if (c.other) {
            EXPECT_EQ(set->entries.back().label, PieChartSlices::otherTitle()) << c.name;
            EXPECT_NEAR(set->entries.back().value, *c.other, 1e-9) << c.name;
        }
        EXPECT_FALSE(set->drawValues);
    }
}

TEST(PieChartDataTest, IconSizesFollowTheSlicesShare)
{
    EXPECT_EQ(PieChartSlices::iconSide(0.061), 16);
    EXPECT_EQ(PieChartSlices::iconSide(0.06), 12);
    EXPECT_EQ(PieChartSlices::iconSide(0.031), 12);
    EXPECT_EQ(PieChartSlices::iconSide(0.03), 0);

    PieChartSlices::ActivityLookups lookups;
    lookups.icons = [](const auto &) { return QList<QImage>{QImage(64, 64, QImage::Format_ARGB32)}; };
    lookups.applicationColor = [](Identifier<Application> id) { return id.rawValue == 1 ? std::optional<QColor>(Qt::red) : std::nullopt; };
    auto set = applyUpdate(PieChartSlices::fromActivityHolder(listOf({90, 10}), {}, 50, 0.005, lookups));
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->entries[0].icon);
    EXPECT_EQ(set->entries[0].icon->size(), QSize(16, 16));
    EXPECT_EQ(set->entries[0].color, QColor(Qt::red));
    EXPECT_NE(set->entries[1].color, QColor(Qt::red));
}

TEST(PieChartDataTest, ProjectSlicesAreSortedAndLabelledWithTheProjectChain)
{
    Project known;
    known.id = Identifier<Project>(1);
    known.title = "Client";
    known.color = "#ff0000";
    auto projects = std::make_shared<CombinedProjectsHolder>(std::vector<Project>{known});
    const ItemDurations durations({{1, 100}, {2, 300}}, 600, 200.0);
    auto set = applyUpdate(PieChartSlices::fromProjects(projects, durations, 50, 0.005));
    ASSERT_TRUE(set);
    EXPECT_EQ(values(*set), (std::vector<double>{300, 200, 100}));
    EXPECT_EQ(set->entries[0].label, ""); // not in the holder
    EXPECT_EQ(set->entries[1].label, PieChartSlices::unassignedProjectTitle());
    EXPECT_EQ(set->entries[0].color, set->entries[1].color);
    EXPECT_EQ(set->entries[2].label, projects->wrapper(known.id)->joinedTitleChain());
    EXPECT_EQ(set->entries[2].color, QColor("#ff0000"));

    auto limited = applyUpdate(PieChartSlices::fromProjects(projects, durations, 1, 0.005));
    ASSERT_TRUE(limited);
    EXPECT_EQ(values(*limited), (std::vector<double>{300, 300}));
    EXPECT_EQ(limited->entries[1].label, PieChartSlices::otherTitle());
}

} // namespace
