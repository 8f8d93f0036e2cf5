// How the main window shows the welcome screen its source offers.
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace {

using View = std::shared_ptr<QWidget>;

View unplacedView()
{
    auto *widget = new QWidget;
    QPointer<QWidget> guard(widget);
    return View(widget, [guard](QWidget *) {
        if (guard && !guard->parent())
            delete guard.data();
    });
}

TEST(MainWindowWelcomeViewTest, ShowsEachOfferedViewOverTheContentAreaAndRemovesItOnNone)
{
    Rx::BehaviorRelay<View> offered(unplacedView());
    int asked = 0;
    MainWindowController controller;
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
    QWidget *content = controller.currentContentViewController()->view();
    const auto overContent = [&] { return QRect(content->mapTo(window, QPoint(0, 0)), content->size()); };
    EXPECT_EQ(first->window(), window);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), overContent());
    EXPECT_GT(first->width(), 100);
    // It follows the content area's size.
    window->resize(1000, 700);
    EXPECT_EQ(first->geometry(), overContent());

    QPointer<QWidget> firstGuard(first);
    offered.accept(unplacedView());
    QWidget *second = controller.welcomeView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isVisible());

    offered.accept(nullptr);
    EXPECT_EQ(controller.welcomeView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull());
    // Asked once only, also after the window shows again.
    window->hide();
    window->show();
    EXPECT_EQ(asked, 1);
}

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
