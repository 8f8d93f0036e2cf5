// The dashboard grid: section margins, item placement and sizing against the window, cells
// that give their content back, and the scroll bounce.
#include "Vantry/Dashboard/DashboardViewController.h"
#include "Vantry/Dashboard/DashboardViewItem.h"
#include "Vantry/Dashboard/TrivialCollectionViewItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>

namespace {

using Item = DashboardSection::Item;
using Width = Item::WidthSizingMode;
using Height = Item::HeightSizingMode;

std::shared_ptr<Platform::ViewController> titled(const QString &title)
{
    auto vc = std::make_shared<Platform::ViewController>();
    vc->setTitle(title);
    return vc;
}

Item card(std::shared_ptr<Platform::ViewController> vc, Width width, Height height = Height::fixed(100), bool fullWidth = false)
{
    return Item{Item::Kind::viewController(std::move(vc)), std::move(width), std::move(height), fullWidth};
}

struct Grid {
    explicit Grid(QSize size = QSize(1016, 600))
    {
        dashboard.loadViewIfNeeded();
        dashboard.scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dashboard.scrollView()->resize(size);
        dashboard.scrollView()->show();
    }
    DashboardViewController dashboard;
};

TEST(DashboardViewControllerTest, FullWidthFirstItemDropsTheMarginsOfEverySection)
{
    Grid grid;
    grid.dashboard.setSections(
        {{{card(titled("a"), Width::fixed(100), Height::fixed(50), true)}, nullptr}, {{card(titled("b"), Width::fixed(100))}, nullptr}});
    EXPECT_EQ(grid.dashboard.collectionViewLayout().sectionInset, QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(grid.dashboard.itemFrame(0, 0).topLeft(), QPoint(0, 0));
    EXPECT_EQ(grid.dashboard.itemFrame(1, 0).topLeft(), QPoint(0, 50));

    grid.dashboard.setSections({{{card(titled("b"), Width::fixed(100))}, nullptr}});
    EXPECT_EQ(grid.dashboard.collectionViewLayout().sectionInset, QMarginsF(8, 8, 8, 8));
    EXPECT_EQ(grid.dashboard.itemFrame(0, 0).topLeft(), QPoint(8, 8));
}

TEST(DashboardViewControllerTest, FillItemsShareTheRowAndWrapWhenItIsFull)
{
    Grid grid; // 1016 wide: 1000 points inside the margins
    std::vector<Item> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(card(titled(QString::number(i)), Width::fill(300, 500, 4)));
    grid.dashboard.setSections({{items, nullptr}});
    EXPECT_EQ(grid.dashboard.collectionViewBounds().width(), 1016);
    const QSize size = grid.dashboard.sizeForItemAt(0, 0);
    EXPECT_EQ(size.width(), 326);
    EXPECT_EQ(grid.dashboard.itemFrame(0, 2).y(), 8);
    EXPECT_EQ(grid.dashboard.itemFrame(0, 3).topLeft(), QPoint(8, 8 + 100 + 10));
    EXPECT_EQ(grid.dashboard.sizeForItemAt(0, 9), QSize(0, 0));
    EXPECT_EQ(grid.dashboard.sizeForItemAt(3, 0), QSize(0, 0));

    grid.dashboard.scrollView()->resize(606, 600); // 590 inside: one per row, at most 500
    EXPECT_EQ(grid.dashboard.sizeForItemAt(0, 0).width(), 500);
    EXPECT_EQ(grid.dashboard.itemFrame(0, 1).y(), 8 + 110);
}

TEST(DashboardViewControllerTest, HeightsFollowTheScrollViewLessMarginsAndTheSectionHeader)
{
    Grid grid(QSize(816, 616));
    auto header = std::make_shared<QWidget>();
    header->setFixedHeight(40);
    grid.dashboard.setSections({{{card(titled("a"), Width::fixed(100), Height::fractionOfContainer(0.5, 0))}, header}});
    EXPECT_EQ(grid.dashboard.referenceSizeForHeaderInSection(0).height(), 40);
    EXPECT_EQ(grid.dashboard.sizeForItemAt(0, 0).height(), (600 - 40) / 2);
    EXPECT_EQ(grid.dashboard.headerFrame(0), QRect(0, 0, 816, 40));
    EXPECT_EQ(grid.dashboard.itemFrame(0, 0).y(), 48);
    EXPECT_EQ(header->parentWidget()->parentWidget(), grid.dashboard.collectionView());

    header->setFixedHeight(60);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grid.dashboard.itemFrame(0, 0).y(), 68);
    EXPECT_EQ(grid.dashboard.itemFrame(0, 0).height(), (600 - 60) / 2);
}

TEST(DashboardViewControllerTest, CellsGiveTheirControllersBackAndAReloadShowsThemInFreshCards)
{
    Grid grid;
    auto vc = titled("Projects");
    auto view = std::make_shared<QWidget>();
    const std::vector<DashboardSection> sections{
        {{card(vc, Width::fixed(200)), Item{Item::Kind::simpleView(view), Width::fixed(50), Height::fixed(50), false}}, nullptr}};
    grid.dashboard.setSections(sections);
    auto *first = qobject_cast<DashboardViewItem *>(grid.dashboard.cell(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(vc->parentViewController(), first);
    auto *plain = qobject_cast<TrivialCollectionViewItem *>(grid.dashboard.cell(0, 1));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->subview(), view.get());
    EXPECT_EQ(grid.dashboard.itemFrame(0, 1), QRect(8 + 200 + 10, 8, 50, 50));

    grid.dashboard.setSections(sections);
    auto *second = qobject_cast<DashboardViewItem *>(grid.dashboard.cell(0, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(vc->parentViewController(), second);
    EXPECT_EQ(second->titleLabel()->text(), "Projects");

    grid.dashboard.setSections({});
    EXPECT_EQ(vc->parentViewController(), nullptr);
    EXPECT_EQ(vc->view()->parentWidget(), nullptr);
    EXPECT_EQ(view->parentWidget(), nullptr);
}

TEST(DashboardViewControllerTest, BouncesOnlyWhenTheGridIsTallerThanTheScrollView)
{
    Grid grid(QSize(400, 116));
    grid.dashboard.setSections({{{card(titled("a"), Width::fixed(100), Height::fixed(100))}, nullptr}});
    EXPECT_EQ(grid.dashboard.collectionView()->height(), 116);
    EXPECT_EQ(grid.dashboard.verticalScrollElasticity(), DashboardViewController::ScrollElasticity::none);
    grid.dashboard.scrollView()->resize(400, 115);
    EXPECT_EQ(grid.dashboard.verticalScrollElasticity(), DashboardViewController::ScrollElasticity::automatic);
}

} // namespace
