// How dashboard items take their size from their modes and the space the grid offers.
#include "Vantry/Dashboard/DashboardItemSizing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Item = DashboardSection::Item;
using Width = Item::WidthSizingMode;
using Height = Item::HeightSizingMode;

Item item(Width width, Height height = Height::fixed(50), bool fullWidth = false)
{
    return Item{Item::Kind::simpleView(nullptr), std::move(width), std::move(height), fullWidth};
}

DashboardSizingSpace space(double w, double h = 600, double spacing = 10, std::optional<double> scale = 2)
{
    return {w, h, spacing, scale};
}

TEST(DashboardItemSizingTest, SectionMarginIsZeroOnlyWhenTheVeryFirstItemIsFullWidth)
{
    const Item full = item(Width::fixed(1), Height::fixed(1), true);
    const Item plain = item(Width::fixed(1));
    EXPECT_EQ(dashboardSectionMargin({}), 8);
    EXPECT_EQ(dashboardSectionMargin({DashboardSection{}}), 8);
    EXPECT_EQ(dashboardSectionMargin({{{full, plain}, nullptr}}), 0);
    EXPECT_EQ(dashboardSectionMargin({{{plain, full}, nullptr}}), 8);
    EXPECT_EQ(dashboardSectionMargin({{{plain}, nullptr}, {{full}, nullptr}}), 8);
}

TEST(DashboardItemSizingTest, FillWidthPutsAsManyItemsInARowAsStayWiderThanTheMinimum)
{
    struct Case {
        double W;
        Width mode;
        int expected;
    };
    const Case cases[] = {
        {1000, Width::fill(300, 500, 4), 326},  // three of (1000 - 20) / 3
        {590, Width::fill(300, 500, 4), 500},   // one, limited by the maximum
        {600, Width::fill(300, 600, 2), 600},   // two would be 295, not above 300
        {2000, Width::fill(100, 1000, 2), 995}, // at most two in a row
        {50, Width::fill(300, 500, 4), 50},     // never fewer than one
    };
    for (const auto &c : cases)
        EXPECT_EQ(dashboardItemSize(item(c.mode), 0, space(c.W)).width(), c.expected) << c.W;
}

TEST(DashboardItemSizingTest, ConditionalFractionsTakeTheFirstReachedBreakpointElseTheLast)
{
    const Width mode = Width::conditionalFractions({{0.5, -5, 1000}, {1, 0, 600}});
    EXPECT_EQ(dashboardItemSize(item(mode), 0, space(1200)).width(), 595);
    EXPECT_EQ(dashboardItemSize(item(mode), 0, space(800)).width(), 800);
    EXPECT_EQ(dashboardItemSize(item(mode), 0, space(400)).width(), 400); // none reached: the last
}

TEST(DashboardItemSizingTest, FractionOfContainerHeightsAreClampedWithTheMaximumWinning)
{
    struct Case {
        const char *name;
        Height mode;
        double header;
        int expected;
    };
    const Case cases[] = {
        {"plain", Height::fractionOfContainer(0.5, 10), 0, 310},
        {"less header", Height::fractionOfContainer(0.5, 0), 40, 280},
        {"NaN header counts 0", Height::fractionOfContainer(0.5, 0), std::nan(""), 300},
        {"max below min", Height::fractionOfContainer(1, 0, 200.0, 100.0), 0, 100},
        {"negative without min", Height::fractionOfContainer(-1, 0), 0, 0},
        {"raised to min", Height::fractionOfContainer(0, 0, 120.0), 0, 120},
        {"fixed bypasses clamping", Height::fixed(-20), 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), c.mode), c.header, space(1000, 600)).height(), c.expected) << c.name;
}

TEST(DashboardItemSizingTest, NestedWidthBreakpointsResolveToAConcreteHeight)
{
    const Height mode = Height::conditionalOnWidth({
        {1000, Height::fixed(400)},
        {0, Height::conditionalOnWidth({{700, Height::fixed(300)}, {0, Height::fixed(200)}})},
    });
    EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), mode), 0, space(1200)).height(), 400);
    EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), mode), 0, space(800)).height(), 300);
    EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), mode), 0, space(500)).height(), 200);
    // A NaN width reaches no breakpoint, so the last entries apply.
    EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), mode), 0, space(std::nan(""))).height(), 200);
}

TEST(DashboardItemSizingTest, PixelRoundingFollowsTheScaleAndWorksWithoutOne)
{
    EXPECT_DOUBLE_EQ(pixelRounded(326.67, 2.0), 326.5);
    EXPECT_DOUBLE_EQ(pixelRounded(326.67, std::nullopt), 326);
    EXPECT_DOUBLE_EQ(pixelRounded(295.0, 2.0), 295);
    EXPECT_EQ(wholePoints(std::nan("")), 0);
    EXPECT_EQ(wholePoints(-3), 0);
    EXPECT_EQ(wholePoints(9.99), 9);
    const Height half = Height::fractionOfContainer(1.0 / 3.0, 0);
    EXPECT_EQ(dashboardItemSize(item(Width::fixed(1), half), 0, space(1000, 500, 10, std::nullopt)).height(), 166);
}

TEST(DashboardItemSizingTest, EmptyWidthFractionsStopTheProgram)
{
    EXPECT_DEATH(dashboardItemSize(item(Width::conditionalFractions({})), 0, space(100)), "no width fractions specified");
}

} // namespace
