// The right sidebar: it shows one controller at a time at the top of a scrolling pane, collapses
// without one, never takes its controller's ownership, and its divider does not move.
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>

namespace {

// Members are destroyed in reverse order, so both content controllers go before the sidebar that
// may still be showing one of them.
struct Fixture {
    SidebarViewController sidebar;
    Platform::ViewController a, b;
    Fixture()
    {
        sidebar.setMainItemViewController(new Platform::ViewController);
        sidebar.view()->resize(1200, 700);
        sidebar.view()->show();
        a.view()->setObjectName(QStringLiteral("a"));
        b.view()->setObjectName(QStringLiteral("b"));
    }
    // Takes the content out while it still exists. Without this the sidebar would outlive a
    // controller it still refers to.
    ~Fixture() { sidebar.setRightSidebarContent(nullptr); }
    // The container is the widget that content is parented to, inside the scroll area. The pane is
    // the outer widget, whose visibility tells whether the sidebar is open.
    QWidget *container() const { return sidebar.rightSidebarContainer().flippedContainerView(); }
    QWidget *pane() const { return sidebar.rightSidebarContainer().view(); }
};

TEST(RightSidebar, StartsCollapsedAndOpensForContent)
{
    Fixture f;
    EXPECT_TRUE(f.sidebar.isRightSidebarCollapsed());
    EXPECT_FALSE(f.pane()->isVisible());
    f.sidebar.setRightSidebarContent(&f.a);
    EXPECT_FALSE(f.sidebar.isRightSidebarCollapsed());
    EXPECT_TRUE(f.pane()->isVisible());
    EXPECT_EQ(f.a.view()->parentWidget(), f.container());
    EXPECT_EQ(f.a.parentViewController(), &f.sidebar.rightSidebarContainer());
    // At the top: the content comes first in the container, the stretch after it.
    auto *layout = qobject_cast<QVBoxLayout *>(f.container()->layout());
    // Stops here when the container has another kind of layout, since the next line goes through
    // the pointer.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->itemAt(0)->widget(), f.a.view());
}

TEST(RightSidebar, NoneCollapsesAndRemovesTheContentAndItsController)
{
    Fixture f;
    f.sidebar.setRightSidebarContent(&f.a);
    f.sidebar.setRightSidebarContent(nullptr);
    EXPECT_TRUE(f.sidebar.isRightSidebarCollapsed());
    EXPECT_FALSE(f.pane()->isVisible());
    EXPECT_EQ(f.a.view()->parentWidget(), nullptr);
    EXPECT_EQ(f.a.parentViewController(), nullptr);
    // The widget tree and the controller tree are separate, so the test looks at both: the view
    // has lost its parent and the container lists no child controller.
    EXPECT_TRUE(f.sidebar.rightSidebarContainer().children().isEmpty());
}

TEST(RightSidebar, TheSameControllerAgainChangesNothing)
{
    Fixture f;
    f.sidebar.setRightSidebarContent(&f.a);
    QWidget *view = f.a.view();
    f.sidebar.setRightSidebarContent(&f.a);
    EXPECT_EQ(f.a.view(), view);
    EXPECT_EQ(view->parentWidget(), f.container());
    // A second insertion of the same controller would show up here as 2.
    EXPECT_EQ(f.sidebar.rightSidebarContainer().children().size(), 1);
    EXPECT_FALSE(f.sidebar.isRightSidebarCollapsed());
    EXPECT_TRUE(view->isVisible());
}

TEST(RightSidebar, SwitchingReplacesViewAndChild)
{
    Fixture f;
    f.sidebar.setRightSidebarContent(&f.a);
    f.sidebar.setRightSidebarContent(&f.b);
    EXPECT_EQ(f.a.view()->parentWidget(), nullptr);
    EXPECT_EQ(f.a.parentViewController(), nullptr);
    EXPECT_EQ(f.b.view()->parentWidget(), f.container());
    // Fatal on purpose, because taking the first element of an empty list is not allowed.
    ASSERT_EQ(f.sidebar.rightSidebarContainer().children().size(), 1);
    EXPECT_EQ(f.sidebar.rightSidebarContainer().children().constFirst(), &f.b);
    EXPECT_EQ(f.sidebar.rightSidebarContent(), &f.b);
}

TEST(RightSidebar, ContentHasThePaneWidthAndScrollsVertically)
{
    Fixture f;
    // Far taller than the 700 pixels of the window, so the vertical scroll bar must get a range
    // above 0.
    f.a.view()->setMinimumHeight(3000);
    f.sidebar.setRightSidebarContent(&f.a);
    QScrollArea *scroll = f.sidebar.rightSidebarContainer().scrollView();
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Compared with the viewport rather than the pane, because a frame or the vertical scroll bar
    // can make the viewport narrower.
    EXPECT_EQ(f.a.view()->width(), scroll->viewport()->width());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

TEST(RightSidebar, OnlyTheSidebarDividerMoves)
{
    Fixture f;
    f.sidebar.setRightSidebarContent(&f.a);
    auto *splitter = qobject_cast<QSplitter *>(f.sidebar.view());
    ASSERT_TRUE(splitter);
    // The panes are the sidebar at 0, the main item at 1 and the right sidebar at 2. In a
    // QSplitter, handle i sits before widget i, so handle 1 moves the sidebar's edge and handle 2
    // is the right sidebar's fixed one.
    ASSERT_EQ(splitter->count(), 3);
    EXPECT_TRUE(splitter->handle(1)->isEnabled());
    EXPECT_FALSE(splitter->handle(2)->isEnabled());
    EXPECT_EQ(splitter->widget(0)->minimumWidth(), SidebarViewController::sidebarMinimumThickness);
    EXPECT_EQ(splitter->widget(1)->minimumWidth(), SidebarViewController::mainItemMinimumThickness);
    EXPECT_FALSE(splitter->isCollapsible(0));
    EXPECT_FALSE(splitter->isCollapsible(1));
    // Dragging the sidebar divider far to the left stops at the sidebar's minimum.
    splitter->setSizes({0, 2000, SidebarViewController::rightSidebarWidth});
    // Because pane 0 is not collapsible, the splitter raises the requested 0 to the pane's minimum
    // width instead of hiding it.
    EXPECT_GE(splitter->sizes().at(0), SidebarViewController::sidebarMinimumThickness);
}

TEST(RightSidebar, ContentSetBeforeTheViewLoadsIsShownOnLoad)
{
    SidebarViewController sidebar;
    Platform::ViewController a;
    // The content is set before view() is called for the first time. That order is the point of
    // the test, so don't create the view earlier.
    sidebar.setRightSidebarContent(&a);
    sidebar.view()->show();
    EXPECT_FALSE(sidebar.isRightSidebarCollapsed());
    EXPECT_EQ(a.view()->parentWidget(), sidebar.rightSidebarContainer().flippedContainerView());
    // The content controller is declared after the sidebar and is destroyed first, so it has to be
    // taken out here.
    sidebar.setRightSidebarContent(nullptr);
}

// The reverse order of destruction from the fixture: the sidebar goes first, with content still
// set. A Qt parent deletes its child widgets, so the sidebar has to release the view before its
// own widgets are destroyed.
TEST(RightSidebar, TheWindowGoingAwayLeavesTheContentToItsOwner)
{
    Platform::ViewController owned;
    QPointer<QWidget> view = owned.view();
    {
        auto sidebar = std::make_unique<SidebarViewController>();
        sidebar->view()->show();
        sidebar->setRightSidebarContent(&owned);
    }
    // The guarded pointer turns null if the view was deleted along with the sidebar. Checking it
    // first keeps the next line from using a dead widget.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_EQ(owned.parentViewController(), nullptr);
}

TEST(RightSidebar, TheWindowShowsTheCurrentLayoutsSettings)
{
    // Stored settings are shared by the whole process. Resetting them before the controller is
    // made keeps an earlier test from choosing the layout this one starts in.
    resetWindowSettings(VantryLegacy::MainAppPreferences::sharedInstance());
    MainWindowController controller;
    controller.window();
    auto *sidebar = qobject_cast<SidebarViewController *>(controller.contentViewController());
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->rightSidebarContent(), nullptr) << "the Activities layout has no settings";
    EXPECT_TRUE(sidebar->isRightSidebarCollapsed());
    // Index 2 selects the Reports layout, which brings its own settings controller. Index 3 has
    // none, so the sidebar must empty and collapse again.
    controller.selectLayout(2);
    EXPECT_EQ(sidebar->rightSidebarContent(), controller.reportsLayout().settingsViewController());
    EXPECT_FALSE(sidebar->isRightSidebarCollapsed());
    controller.selectLayout(3);
    EXPECT_EQ(sidebar->rightSidebarContent(), nullptr);
    EXPECT_TRUE(sidebar->isRightSidebarCollapsed());
}

} // namespace
