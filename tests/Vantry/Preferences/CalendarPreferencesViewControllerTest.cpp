// The Calendar pane: access, the integration switch, canceled events and the choice of calendars.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/CalendarEventSource.h"
#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/RecordingWorkspace.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using VantryLegacy::MainAppPreferences;
using Mode = MainAppPreferences::CalendarSelectionMode;
using Status = CalendarEventSource::AuthorizationStatus;

namespace {

class CalendarPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeKeys(MainAppPreferences::sharedInstance(),
                   {QStringLiteral("calendarIntegrationEnabled"), QStringLiteral("calendarIntegrationExcludeCanceledEvents"),
                    QStringLiteral("calendarSelectionMode"), QStringLiteral("hiddenCalendarIdentifiers"),
                    QStringLiteral("includedCalendarIdentifiers")});
        source.setAuthorizationStatus(Status::fullAccess);
        source.setCalendars({{QStringLiteral("A"), QStringLiteral("Work"), QColor(Qt::red)},
                             {QStringLiteral("B"), QStringLiteral("Home"), QColor()},
                             {QStringLiteral("C"), QStringLiteral("<b>Holidays</b>"), QColor(Qt::blue)}});
        CalendarPreferencesViewController::setCalendarPrivacySettingsOpener([this] { ++settingsOpened; });
        workspace.install();
    }
    void TearDown() override
    {
        pane.view()->hide();
        CalendarPreferencesViewController::setCalendarPrivacySettingsOpener({});
    }

    MainAppPreferences &preferences() { return MainAppPreferences::sharedInstance(); }
    void show()
    {
        pane.view()->show();
        QCoreApplication::processEvents();
    }
    void click(int row) { pane.allCheckboxes().at(row).checkbox->click(); }

    CalendarEventSource source;
    CalendarPreferencesViewController pane{&source};
    Platform::RecordingWorkspace workspace;
    int settingsOpened = 0;
};

TEST_F(CalendarPane, NothingIsBuiltOrWrittenBeforeTheFirstShowing)
{
    EXPECT_EQ(source.refreshCount(), 1);
    EXPECT_EQ(pane.buildCount(), 0);
    show();
    EXPECT_EQ(pane.buildCount(), 1);
    ASSERT_EQ(pane.allCheckboxes().size(), 3);
    EXPECT_FALSE(pane.integrationCheckbox()->isChecked());
    for (const auto &pair : pane.allCheckboxes()) {
        EXPECT_TRUE(pair.checkbox->isChecked());
        EXPECT_FALSE(pair.checkbox->isEnabled());
    }
    EXPECT_FALSE(pane.canceledEventsCheckbox()->isEnabled());
    EXPECT_FALSE(preferences().calendarIntegrationEnabled().has_value());
    // A calendar's title is shown as text, never as markup.
    auto *label = pane.allCheckboxes().at(2).checkbox->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("&lt;b&gt;Holidays&lt;/b&gt;")));
}

TEST_F(CalendarPane, HiddenModeStoresTheCalendarsThatAreOff)
{
    preferences().setCalendarIntegrationEnabled(true);
    show();
    click(1);
    EXPECT_EQ(preferences().hiddenCalendarIdentifiers(), QStringList{QStringLiteral("B")});
    click(1);
    EXPECT_TRUE(preferences().hiddenCalendarIdentifiers().isEmpty());
    EXPECT_TRUE(preferences().getStringArray(QStringLiteral("hiddenCalendarIdentifiers")).has_value());
    EXPECT_FALSE(preferences().getStringArray(QStringLiteral("includedCalendarIdentifiers")).has_value());
}

TEST_F(CalendarPane, IncludedModeStoresTheCalendarsThatAreOnInRowOrder)
{
    preferences().setCalendarIntegrationEnabled(true);
    preferences().setCalendarSelectionMode(Mode::onlyIncluded);
    preferences().setIncludedCalendarIdentifiers({QStringLiteral("gone")});
    show();
    for (const auto &pair : pane.allCheckboxes())
        EXPECT_FALSE(pair.checkbox->isChecked());
    // A calendar that is gone stays stored through rebuilds, until the next click.
    source.setCalendars(source.getAvailableCalendars());
    EXPECT_EQ(preferences().includedCalendarIdentifiers(), QStringList{QStringLiteral("gone")});
    click(2);
    EXPECT_EQ(preferences().includedCalendarIdentifiers(), QStringList{QStringLiteral("C")});
    click(0);
    EXPECT_EQ(preferences().includedCalendarIdentifiers(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_FALSE(preferences().getStringArray(QStringLiteral("hiddenCalendarIdentifiers")).has_value());
}

TEST_F(CalendarPane, TheIntegrationCheckboxEnablesTheRowsAtOnce)
{
    show();
    const int builds = pane.buildCount();
    pane.integrationCheckbox()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(preferences().calendarIntegrationEnabled(), std::optional<bool>(true));
    EXPECT_GT(pane.buildCount(), builds);
    EXPECT_TRUE(pane.integrationCheckbox()->isChecked());
    for (const auto &pair : pane.allCheckboxes())
        EXPECT_TRUE(pair.checkbox->isEnabled());
    EXPECT_TRUE(pane.canceledEventsCheckbox()->isEnabled());

    pane.canceledEventsCheckbox()->click();
    EXPECT_FALSE(preferences().calendarIntegrationExcludeCanceledEvents());

    // Anything but a checked button switches the integration off.
    pane.integrationEnabledCheckboxClicked(nullptr);
    EXPECT_EQ(preferences().calendarIntegrationEnabled(), std::optional<bool>(false));
}

TEST_F(CalendarPane, ChangesWhileHiddenWaitForTheNextShowing)
{
    show();
    pane.view()->hide();
    const int builds = pane.buildCount();
    source.setCalendars({});
    preferences().setCalendarIntegrationEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.buildCount(), builds);
    show();
    EXPECT_EQ(pane.buildCount(), builds + 1);
    EXPECT_TRUE(pane.allCheckboxes().isEmpty());
    EXPECT_TRUE(pane.integrationCheckbox()->isChecked());
}

TEST_F(CalendarPane, WithoutAccessTheButtonAsksOrSendsToSettings)
{
    struct Case {
        Status status;
        bool asks;
    };
    for (const Case &c : {Case{Status::notDetermined, true}, Case{Status::denied, false}, Case{Status::restricted, false},
                          Case{Status::writeOnly, false}}) {
        source.setAuthorizationStatus(c.status);
        int asked = 0;
        source.setAccessRequester([&](CalendarEventSource::AccessCompletion completion) {
            ++asked;
            completion(true, QStringLiteral("ignored"));
        });
        settingsOpened = 0;
        show();
        ASSERT_NE(pane.authorizeButton(), nullptr) << int(c.status);
        EXPECT_EQ(pane.integrationCheckbox(), nullptr);
        pane.authorizeButton()->click();
        EXPECT_EQ(asked, c.asks ? 1 : 0) << int(c.status);
        EXPECT_EQ(settingsOpened, c.asks ? 0 : 1) << int(c.status);
        pane.view()->hide();
    }
}

TEST_F(CalendarPane, GrantedAccessSwitchesTheIntegrationOnAndShowsTheCalendars)
{
    source.setAuthorizationStatus(Status::notDetermined);
    source.setAccessRequester([this](CalendarEventSource::AccessCompletion completion) {
        source.setAuthorizationStatus(Status::fullAccess);
        completion(true, QString());
    });
    show();
    pane.authorizeButton()->click();
    // The answer is written on the main queue.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(preferences().calendarIntegrationEnabled(), std::optional<bool>(true));
    ASSERT_NE(pane.integrationCheckbox(), nullptr);
    EXPECT_TRUE(pane.integrationCheckbox()->isChecked());
    EXPECT_EQ(pane.allCheckboxes().size(), 3);
}

TEST_F(CalendarPane, HelpOpensTheHelpPageWithoutQuery)
{
    show();
    pane.helpButton()->click();
    ASSERT_EQ(workspace.calls().size(), 1);
    EXPECT_EQ(workspace.calls().first().url.path(), QStringLiteral("/appHelp/calendarIntegration"));
    EXPECT_FALSE(workspace.calls().first().url.hasQuery());
}

} // namespace
