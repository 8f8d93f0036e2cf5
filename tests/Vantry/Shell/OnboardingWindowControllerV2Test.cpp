// The first-run window: its pages, going back and forth from the keyboard, and what the delegate
// hears when it is finished or closed early.
#include "Vantry/Shell/OnboardingWindowControllerV2.h"
#include "Vantry/Shell/OnboardingWindowControllerV2Delegate.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Keeps each report of a closed window. Missing attributes are stored as an empty map, so the
// tests can look up values without checking for them first.
struct Closes : OnboardingWindowControllerV2Delegate {
    void onboardingWindowDidClose(OnboardingWindowControllerV2 &, bool completed, const std::optional<QVariantMap> &attributes) override
    {
        heard.push_back({completed, attributes.value_or(QVariantMap())});
    }
    std::vector<std::pair<bool, QVariantMap>> heard;
};

// Reads the pages in stack order by their accessible names. A window without a stacked widget
// gives an empty list, so the comparison fails instead of the test crashing.
QStringList pageTitles(OnboardingWindowControllerV2 &controller)
{
    QStringList titles;
    auto *stack = controller.window()->findChild<QStackedWidget *>();
    for (int i = 0; stack && i < stack->count(); ++i)
        titles << stack->widget(i)->accessibleName();
    return titles;
}

TEST(OnboardingWindowControllerV2Test, TheFirstRunLeadsThroughItsPagesAndCompletesOnTheLast)
{
    // Declared before the controller, so that it is still there when the controller is destroyed.
    Closes delegate;
    OnboardingWindowControllerV2 controller(QStringLiteral("initialOnboarding"));
    controller.setDelegate(&delegate);
    controller.showWindow();
    EXPECT_EQ(pageTitles(controller), (QStringList{"Welcome to Vantry", "What Vantry Records", "Before You Start"}));
    auto *next = controller.window()->findChild<QPushButton *>(QStringLiteral("nextButton"));
    auto *back = controller.window()->findChild<QPushButton *>(QStringLiteral("backButton"));
    ASSERT_TRUE(next && back);
    EXPECT_EQ(next->text(), "Continue");
    EXPECT_FALSE(back->isVisible()) << "nothing lies before the first page";

    // Return presses the default button; Back goes one page back.
    controller.window()->activateWindow();
    // Activation arrives through the event loop, so the key press has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    QTest::keyClick(controller.window(), Qt::Key_Return);
    EXPECT_EQ(controller.currentPage(), 1);
    EXPECT_TRUE(back->isVisible());
    back->click();
    EXPECT_EQ(controller.currentPage(), 0);
    // Two clicks lead from page 0 to page 2, the last of three. Arriving there changes the
    // button's text but reports nothing; only the click on that page finishes the onboarding.
    next->click();
    next->click();
    EXPECT_EQ(controller.currentPage(), 2);
    EXPECT_EQ(next->text(), "Get Started");
    EXPECT_TRUE(delegate.heard.empty());
    next->click();
    ASSERT_EQ(delegate.heard.size(), 1u);
    EXPECT_TRUE(delegate.heard[0].first);
    // The index counts from zero and the count from one, so finishing on the last of three pages
    // reports 2 and 3.
    EXPECT_EQ(delegate.heard[0].second.value(QStringLiteral("pageIndex")).toInt(), 2);
    EXPECT_EQ(delegate.heard[0].second.value(QStringLiteral("pageCount")).toInt(), 3);
}

TEST(OnboardingWindowControllerV2Test, ClosingBeforeTheLastPageAbandonsItOnce)
{
    Closes delegate;
    OnboardingWindowControllerV2 controller(QStringLiteral("initialOnboarding"));
    controller.setDelegate(&delegate);
    controller.showWindow();
    // One step forward makes the expected pageIndex 1, which tells the page reached from a plain
    // default of 0.
    controller.goToNextPage();
    controller.close();
    // The second close() must not be reported again.
    controller.close();
    ASSERT_EQ(delegate.heard.size(), 1u);
    EXPECT_FALSE(delegate.heard[0].first);
    EXPECT_EQ(delegate.heard[0].second.value(QStringLiteral("pageIndex")).toInt(), 1);
}

} // namespace
