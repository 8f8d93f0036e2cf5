// On a desktop without a calendar store (the test's own bus cannot start one) the Calendar pane
// shows the access list with the reason; its button looks again and says so; nothing waits.
#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"
#include "Platform/Calendar/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(CalendarPaneWithoutStoreTest, ShowsWhyAndTheButtonLooksAgain)
{
    Platform::EdsCalendarStore store;
    VantryUI::CalendarEventSource source(store);
    CalendarPreferencesViewController pane(&source);
    pane.view()->show();
    QCoreApplication::processEvents();
    ASSERT_NE(pane.authorizeButton(), nullptr);

    ASSERT_TRUE(VantryTest::waitFor([&] { return !source.restrictionReason().isEmpty(); }));
    ASSERT_NE(pane.accessExplainer(), nullptr) << "the pane rebuilt when the store answered";
    EXPECT_TRUE(pane.accessExplainer()->text().contains(source.restrictionReason()));
    EXPECT_EQ(pane.integrationCheckbox(), nullptr);

    QElapsedTimer timer;
    timer.start();
    pane.authorizeButton()->click();
    EXPECT_LT(timer.elapsed(), 500) << "the click does not wait for the store";
    ASSERT_TRUE(VantryTest::waitFor([&] { return pane.checkedAgainNote() != nullptr; }));
    EXPECT_TRUE(pane.accessExplainer()->text().contains(source.restrictionReason()));
    EXPECT_EQ(VantryLegacy::MainAppPreferences::sharedInstance().calendarIntegrationEnabled(), std::nullopt);
    pane.view()->hide();
}
