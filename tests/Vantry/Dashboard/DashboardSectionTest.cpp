// When two dashboard descriptions count as the same, so an unchanged layout is not reloaded.
#include "Vantry/Dashboard/DashboardSection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Item = DashboardSection::Item;
using Width = Item::WidthSizingMode;
using Height = Item::HeightSizingMode;

std::shared_ptr<Platform::ViewController> controller()
{
    return std::make_shared<Platform::ViewController>();
}

Item card(std::shared_ptr<Platform::ViewController> vc, Height height = Height::fixed(100))
{
    return Item{Item::Kind::viewController(std::move(vc)), Width::fill(300, 500, 4), std::move(height), false};
}

TEST(DashboardSectionTest, SameObjectsAndModesAreEqualEvenWhenBuiltSeparately)
{
    auto vc = controller();
    DashboardSection a{{card(vc)}, nullptr};
    DashboardSection b{{card(vc)}, nullptr};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == (DashboardSection{{card(controller())}, nullptr}));
}

TEST(DashboardSectionTest, KindsCompareByCaseAndIdentity)
{
    auto vc = controller();
    auto view = std::make_shared<QWidget>();
    EXPECT_EQ(Item::Kind::simpleView(view), Item::Kind::simpleView(view));
    EXPECT_NE(Item::Kind::simpleView(view), Item::Kind::simpleView(std::make_shared<QWidget>()));
    EXPECT_NE(Item::Kind::simpleView(nullptr), Item::Kind::viewController(nullptr));
    EXPECT_EQ(Item::Kind::viewController(vc), Item::Kind::viewController(vc));
}

TEST(DashboardSectionTest, HeadersMustBothBeAbsentOrTheSameView)
{
    auto vc = controller();
    auto header = std::make_shared<QWidget>();
    EXPECT_TRUE((DashboardSection{{card(vc)}, nullptr}) == (DashboardSection{{card(vc)}, nullptr}));
    EXPECT_FALSE((DashboardSection{{card(vc)}, header}) == (DashboardSection{{card(vc)}, nullptr}));
    EXPECT_TRUE((DashboardSection{{card(vc)}, header}) == (DashboardSection{{card(vc)}, header}));
    EXPECT_FALSE((DashboardSection{{card(vc)}, header}) == (DashboardSection{{card(vc)}, std::make_shared<QWidget>()}));
}

TEST(DashboardSectionTest, ModesCompareCaseAndEveryPayloadField)
{
    struct Case {
        const char *name;
        Height a, b;
        bool equal;
    };
    const Case cases[] = {
        {"fixed", Height::fixed(10), Height::fixed(10), true},
        {"fixed differs", Height::fixed(10), Height::fixed(11), false},
        {"other case", Height::fixed(10), Height::fractionOfContainer(1, 10), false},
        {"absent min versus 0", Height::fractionOfContainer(1, 0), Height::fractionOfContainer(1, 0, 0.0), false},
        {"both max", Height::fractionOfContainer(1, 0, 5.0, 9.0), Height::fractionOfContainer(1, 0, 5.0, 9.0), true},
        {"nested lists", Height::conditionalOnWidth({{500, Height::conditionalOnWidth({{100, Height::fixed(3)}})}}),
         Height::conditionalOnWidth({{500, Height::conditionalOnWidth({{100, Height::fixed(3)}})}}), true},
        {"nested differs", Height::conditionalOnWidth({{500, Height::conditionalOnWidth({{100, Height::fixed(3)}})}}),
         Height::conditionalOnWidth({{500, Height::conditionalOnWidth({{100, Height::fixed(4)}})}}), false},
        {"list length", Height::conditionalOnWidth({{500, Height::fixed(3)}}),
         Height::conditionalOnWidth({{500, Height::fixed(3)}, {0, Height::fixed(3)}}), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;

    EXPECT_EQ(Width::conditionalFractions({{0.5, 0, 800}}), Width::conditionalFractions({{0.5, 0, 800}}));
    EXPECT_NE(Width::conditionalFractions({{0.5, 0, 800}}), Width::conditionalFractions({{0.5, 1, 800}}));
    EXPECT_NE(Width::fill(300, 500, 4), Width::fill(300, 500, 3));
    EXPECT_NE(Width::fixed(300), Width::fill(300, 500, 3));
}

TEST(DashboardSectionTest, NaNLengthsNeverMatchSoSuchListsAreNeverDroppedAsUnchanged)
{
    auto vc = controller();
    const Height nan = Height::fixed(std::nan(""));
    EXPECT_FALSE(nan == nan);
    std::vector<DashboardSection> a{{{card(vc, nan)}, nullptr}};
    std::vector<DashboardSection> b = a;
    EXPECT_FALSE(sectionsEqual(a, b));
    EXPECT_TRUE(sectionsEqual(a, a)); // the very same list
    std::vector<DashboardSection> c{{{card(vc)}, nullptr}}, d{{{card(vc)}, nullptr}};
    EXPECT_TRUE(sectionsEqual(c, d));
    d.push_back({});
    EXPECT_FALSE(sectionsEqual(c, d));
}

} // namespace
