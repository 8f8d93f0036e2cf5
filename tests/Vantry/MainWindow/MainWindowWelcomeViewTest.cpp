// How the main window shows the welcome screen its source offers.
#include "Vantry/Dashboard/DashboardViewController.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace {

using View = std::shared_ptr<QWidget>;

// Makes an empty widget whose shared pointer gives way to Qt's parent ownership. The deleter
// deletes the widget only while it still exists and has no parent: a parent deletes its children
// itself, and the guard turns null once the widget is gone, so neither order leads to a second
// delete.
View unplacedView()
{
    auto *widget = new QWidget;
    QPointer<QWidget> guard(widget);
    return View(widget, [guard](QWidget *) {
        if (guard && !guard->parent())
            delete guard.data();
    });
}

TEST(MainWindowWelcomeViewTest, TheActivitiesLayoutShowsEachOfferedViewInPlaceOfItsListsAndNoneOnNone)
{
    Rx::BehaviorRelay<View> offered(unplacedView());
    int asked = 0;
    MainWindowController controller;
    // The lambda captures the relay and the counter by reference, so both are declared before the
    // controller and outlive it.
    controller.setWelcomeViewSource([&] {
        ++asked;
        return offered.asObservable();
    });
    QWidget *window = controller.window();
    window->resize(900, 600);
    window->show();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(offered.observerCount(), 1u);

    QWidget *first = controller.welcomeView();
    ASSERT_EQ(first, offered.value().get());
    MainWindowContentViewController *content = controller.currentContentViewController();
    QWidget *dashboard = content->dashboardViewController().view();
    // Both halves are needed: a view can sit in the dashboard and be hidden, or be visible
    // somewhere else.
    const auto shown = [&](QWidget *view) { return dashboard->isAncestorOf(view) && view->isVisible(); };
    ASSERT_EQ(content->layout(), static_cast<MainWindowLayout *>(&controller.detailLayout()));
    EXPECT_TRUE(shown(first));
    EXPECT_GT(first->width(), 100);

    // The other layouts show what is theirs: the sidebar and they stay usable on the first launches.
    const struct {
        int position;
        const char *name;
    } others[] = {{1, "Stats"}, {2, "Reports"}, {3, "Teams"}};
    for (const auto &other : others) {
        SCOPED_TRACE(other.name);
        controller.selectLayout(other.position);
        ASSERT_EQ(controller.currentLayoutIndex(), other.position);
        EXPECT_FALSE(shown(first));
        EXPECT_FALSE(first->isVisible());
    }
    controller.selectLayout(0);
    EXPECT_TRUE(shown(first)) << "back in the Activities layout";

    QPointer<QWidget> firstGuard(first);
    // The second view is made while the relay still holds the first, so the two have different
    // addresses and the later comparison means something, even if the first widget is deleted by
    // then.
    offered.accept(unplacedView());
    QWidget *second = controller.welcomeView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(shown(second));
    EXPECT_TRUE(firstGuard.isNull() || !firstGuard->isVisible());

    offered.accept(nullptr);
    EXPECT_EQ(controller.welcomeView(), nullptr);
    // Widgets given to deleteLater() go only when their deferred delete event is handled. No event
    // loop runs here, so the test sends those events itself before it expects the first view to be
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull());
    // Asked once only, also after the window shows again.
    window->hide();
    window->show();
    EXPECT_EQ(asked, 1);
}

// The inner scope destroys the controller while the relay lives on, so the observer count can be
// read on both sides of that moment: one before, none after.
TEST(MainWindowWelcomeViewTest, TheSubscriptionEndsWithTheController)
{
    Rx::BehaviorRelay<View> offered(nullptr);
    {
        MainWindowController controller;
        controller.setWelcomeViewSource([&] { return offered.asObservable(); });
        controller.window();
        EXPECT_EQ(offered.observerCount(), 1u);
        EXPECT_EQ(controller.welcomeView(), nullptr);
    }
    EXPECT_EQ(offered.observerCount(), 0u);
    // Nothing is left to receive it.
    offered.accept(unplacedView());
}

TEST(MainWindowWelcomeViewTest, WithoutASourceNoWelcomeScreenIsShown)
{
    MainWindowController controller;
    controller.window();
    EXPECT_EQ(controller.welcomeView(), nullptr);
}

} // namespace
