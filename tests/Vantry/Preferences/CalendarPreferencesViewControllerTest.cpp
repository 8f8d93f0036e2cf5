// The Calendar pane: access, the integration switch, canceled events and the choice of calendars.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"

#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/Calendar/SimulatedCalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

using VantryLegacy::MainAppPreferences;
using VantryUI::CalendarEventSource;
using Mode = MainAppPreferences::CalendarSelectionMode;
using Status = CalendarEventSource::AuthorizationStatus;
using Availability = Platform::CalendarStore::Availability;

namespace {

// The pane is a member and so is constructed before SetUp() clears the preferences and fills the
// store. That works because the pane builds its contents at the first showing; reading them in the
// constructor would pick up what an earlier test left.
class CalendarPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        removeKeys(MainAppPreferences::sharedInstance(),
                   {QStringLiteral("calendarIntegrationEnabled"), QStringLiteral("calendarIntegrationExcludeCanceledEvents"),
                    QStringLiteral("calendarSelectionMode"), QStringLiteral("hiddenCalendarIdentifiers"),
                    QStringLiteral("includedCalendarIdentifiers")});
        store.answersAtOnce = true;
        // The three calendars cover different cases: a plain one, one without a colour, and one
        // whose title looks like markup. Their order is the row order that click() and the tests
        // count on.
        store.setCalendars({{QStringLiteral("A"), QStringLiteral("Work"), QStringLiteral("#ff0000")},
                            {QStringLiteral("B"), QStringLiteral("Home"), QString()},
                            {QStringLiteral("C"), QStringLiteral("<b>Holidays</b>"), QStringLiteral("#0000ff")}});
        // Records requests to open something, so the tests can check them in calls() without
        // starting a program.
        workspace.install();
    }
    void TearDown() override { pane.view()->hide(); }

    MainAppPreferences &preferences() { return MainAppPreferences::sharedInstance(); }
    // Also runs the queued work that follows the showing, so the contents can be checked right
    // after it.
    void show()
    {
        pane.view()->show();
        QCoreApplication::processEvents();
    }
    // Rows count from 0: A, B, C. The checkbox is fetched anew for each click, as the one from
    // before a rebuild may be gone.
    void click(int row) { pane.allCheckboxes().at(row).checkbox->click(); }

    // The source refers to the store and the pane to the source. Destruction runs in reverse
    // order, so each goes before what it uses.
    Platform::SimulatedCalendarStore store;
    CalendarEventSource source{store};
    CalendarPreferencesViewController pane{&source};
    Platform::RecordingWorkspace workspace;
};

TEST_F(CalendarPane, NothingIsBuiltOrWrittenBeforeTheFirstShowing)
{
    // Construction looks for the store only when it has not answered with access.
    EXPECT_EQ(store.refreshCount(), 0);
    EXPECT_EQ(pane.buildCount(), 0);
    show();
    EXPECT_EQ(pane.buildCount(), 1);
    ASSERT_EQ(pane.allCheckboxes().size(), 3);
    EXPECT_FALSE(pane.integrationCheckbox()->isChecked());
    for (const auto &pair : pane.allCheckboxes()) {
        // With nothing stored no calendar counts as hidden, so the rows are ticked, yet they stay
        // disabled while the integration is off.
        EXPECT_TRUE(pair.checkbox->isChecked());
        EXPECT_FALSE(pair.checkbox->isEnabled());
    }
    EXPECT_FALSE(pane.canceledEventsCheckbox()->isEnabled());
    // Showing the pane must not store a default: "never chosen" has to stay distinct from "off".
    EXPECT_FALSE(preferences().calendarIntegrationEnabled().has_value());
    // A calendar's title is shown as text, never as markup, after a bullet in its colour.
    const QStringList bullets{QStringLiteral("#ff0000"), QStringLiteral("#9e9e9e"), QStringLiteral("#0000ff")};
    // The second calendar has no colour of its own, so its bullet is expected in the fallback grey
    // #9e9e9e.
    for (int row = 0; row < 3; ++row) {
        auto *label = pane.allCheckboxes().at(row).checkbox->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains(QStringLiteral("color: ") + bullets.at(row))) << label->text().toStdString();
    }
    EXPECT_TRUE(pane.allCheckboxes().at(2).checkbox->findChild<QLabel *>()->text().contains(QStringLiteral("&lt;b&gt;Holidays&lt;/b&gt;")));
    // The accessible name is plain text, so it keeps the title unescaped, unlike the label.
    EXPECT_EQ(pane.allCheckboxes().at(2).checkbox->accessibleName(), QStringLiteral("<b>Holidays</b>"));
}

// No selection mode is stored here, so this also shows that hiding is the default mode.
TEST_F(CalendarPane, HiddenModeStoresTheCalendarsThatAreOff)
{
    // Set before the showing, because click() on a disabled checkbox does nothing.
    preferences().setCalendarIntegrationEnabled(true);
    show();
    click(1);
    EXPECT_EQ(preferences().hiddenCalendarIdentifiers(), QStringList{QStringLiteral("B")});
    click(1);
    EXPECT_TRUE(preferences().hiddenCalendarIdentifiers().isEmpty());
    // After the last calendar is ticked again the key stays, with an empty list. The key of the
    // other mode is never written.
    EXPECT_TRUE(preferences().getStringArray(QStringLiteral("hiddenCalendarIdentifiers")).has_value());
    EXPECT_FALSE(preferences().getStringArray(QStringLiteral("includedCalendarIdentifiers")).has_value());
}

TEST_F(CalendarPane, IncludedModeStoresTheCalendarsThatAreOnInRowOrder)
{
    preferences().setCalendarIntegrationEnabled(true);
    preferences().setCalendarSelectionMode(Mode::onlyIncluded);
    // This identifier matches no calendar in the store, so all three rows start unticked.
    preferences().setIncludedCalendarIdentifiers({QStringLiteral("gone")});
    show();
    for (const auto &pair : pane.allCheckboxes())
        EXPECT_FALSE(pair.checkbox->isChecked());
    // A calendar that is gone stays stored through rebuilds, until the next click.
    store.setCalendars(store.calendars());
    EXPECT_EQ(preferences().includedCalendarIdentifiers(), QStringList{QStringLiteral("gone")});
    click(2);
    // A click writes the list anew from the ticked rows, so "gone" drops out, having no row.
    EXPECT_EQ(preferences().includedCalendarIdentifiers(), QStringList{QStringLiteral("C")});
    click(0);
    // C was clicked before A but the list is A, C: it follows the rows, not the order of the
    // clicks.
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
    // The exact number of rebuilds is left open. The checks after this fetch the checkboxes again,
    // as those from before the click belong to the earlier build.
    EXPECT_GT(pane.buildCount(), builds);
    EXPECT_TRUE(pane.integrationCheckbox()->isChecked());
    for (const auto &pair : pane.allCheckboxes())
        EXPECT_TRUE(pair.checkbox->isEnabled());
    EXPECT_TRUE(pane.canceledEventsCheckbox()->isEnabled());

    pane.canceledEventsCheckbox()->click();
    // Canceled events are excluded by default, so the first click turns the exclusion off.
    EXPECT_FALSE(preferences().calendarIntegrationExcludeCanceledEvents());

    // Anything but a checked button switches the integration off.
    pane.integrationEnabledCheckboxClicked(nullptr);
    EXPECT_EQ(preferences().calendarIntegrationEnabled(), std::optional<bool>(false));
}

// Both the store and the preferences change while the pane is hidden. The count stays the same
// until the showing and then rises by exactly one, so the two changes share one build.
TEST_F(CalendarPane, ChangesWhileHiddenWaitForTheNextShowing)
{
    show();
    pane.view()->hide();
    const int builds = pane.buildCount();
    store.setCalendars({});
    preferences().setCalendarIntegrationEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.buildCount(), builds);
    show();
    EXPECT_EQ(pane.buildCount(), builds + 1);
    // An empty calendar list still leaves the integration checkbox in place: having access and
    // having calendars are separate matters.
    EXPECT_TRUE(pane.allCheckboxes().isEmpty());
    EXPECT_TRUE(pane.integrationCheckbox()->isChecked());
}

TEST_F(CalendarPane, WithoutAStoreThePaneSaysWhyAndTheButtonLooksAgain)
{
    const QString reason = QStringLiteral("No calendar store runs on this desktop.");
    struct Case {
        const char *what;
        Availability before;
        bool storeComesUp;
        // No value means that the click must leave the preference unwritten. That is expected
        // where the store was already known to be unavailable and still is; a first answer is
        // written as true or false.
        std::optional<bool> integration; // afterwards
        bool authorizedList;
        // Whether the pane notes that it looked again. This is checked only in the cases where
        // access is still missing.
        bool note;
    };
    const Case cases[] = {
        {"not answered yet, then there", Availability::unknown, true, true, true, false},
        {"not answered yet, then none", Availability::unknown, false, false, false, true},
        {"none, then started", Availability::unavailable, true, true, true, false},
        {"none, still none", Availability::unavailable, false, std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        // The cases share one preferences instance. The third stores true, and without this
        // removal the fourth would find that value where it expects none.
        preferences().removeObject(QStringLiteral("calendarIntegrationEnabled"));
        store.setAvailability(c.before, c.before == Availability::unavailable ? reason : QString());
        // Replaced for each case: it decides what the store answers when the button makes it look
        // again. A reason goes only with the unavailable state.
        store.onRefresh = [&] {
            if (c.storeComesUp)
                store.setAvailability(Availability::available);
            else
                store.setAvailability(Availability::unavailable, reason);
        };
        // The pane was hidden at the end of the previous case, so this showing builds it for the
        // new availability.
        show();
        ASSERT_NE(pane.authorizeButton(), nullptr) << c.what;
        EXPECT_EQ(pane.integrationCheckbox(), nullptr) << c.what;
        // Compares two truth values: the reason must appear if the store is known to be
        // unavailable, and must not while it has not answered.
        EXPECT_EQ(pane.accessExplainer()->text().contains(reason), c.before == Availability::unavailable) << c.what;
        // Counted after the showing, so that only the look caused by the click is measured.
        const int refreshes = store.refreshCount();
        pane.authorizeButton()->click();
        // Two rounds, because the answer is handled on the main queue and work queued during the
        // first round may need the second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(store.refreshCount(), refreshes + 1) << c.what;
        EXPECT_EQ(preferences().calendarIntegrationEnabled(), c.integration) << c.what;
        EXPECT_EQ(pane.integrationCheckbox() != nullptr, c.authorizedList) << c.what;
        if (!c.authorizedList) {
            EXPECT_TRUE(pane.accessExplainer()->text().contains(reason)) << c.what;
            EXPECT_EQ(pane.checkedAgainNote() != nullptr, c.note) << c.what;
        }
        EXPECT_TRUE(workspace.calls().isEmpty()) << "no settings pane to open: " << c.what;
        pane.view()->hide();
    }
}

TEST_F(CalendarPane, GrantedAccessSwitchesTheIntegrationOnAndShowsTheCalendars)
{
    // The other tests start with access already there. Going back to unknown brings up the access
    // list with its button.
    store.setAvailability(Availability::unknown);
    store.onRefresh = [this] { store.setAvailability(Availability::available); };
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

TEST_F(CalendarPane, TheAccountsExplainerLinksToOnlineAccountsOnlyWhereTheDesktopHasThem)
{
    // The user's own applications folder, one of the places where a desktop looks for installed
    // .desktop files.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    const QString desktopFile = applications + QStringLiteral("/gnome-online-accounts-panel.desktop");
    // Clears what an interrupted run may have left, so the first half starts without the panel.
    QFile::remove(desktopFile);
    show();
    ASSERT_NE(pane.accountsExplainer(), nullptr);
    EXPECT_FALSE(pane.accountsExplainer()->text().contains(QStringLiteral("](")));
    EXPECT_FALSE(pane.accountsExplainer()->text().contains(QStringLiteral("System Settings")));
    // Hidden and shown again after the file is written, so that the pane looks for the panel once
    // more.
    pane.view()->hide();

    ASSERT_TRUE(QDir().mkpath(applications));
    QFile file(desktopFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Online Accounts\nExec=true\n");
    file.close();
    show();
    const QString text = pane.accountsExplainer()->text();
    // The label's text is in Markdown, where "](" joins a link's title to its target. That is why
    // the first half takes its absence to mean that there is no link.
    ASSERT_TRUE(text.contains(QStringLiteral("](vantry-settings:online-accounts)"))) << text.toStdString();
    // Sends the label's signal in place of a mouse click on the link. The desktop file's name
    // alone, without a folder, is what must reach the workspace.
    Q_EMIT pane.accountsExplainer()->linkActivated(QStringLiteral("vantry-settings:online-accounts"));
    ASSERT_EQ(workspace.calls().size(), 1);
    EXPECT_EQ(workspace.calls().first().path, QStringLiteral("gnome-online-accounts-panel.desktop"));
    // The file lies outside the fixture, so it has to be removed or later tests would find an
    // Online Accounts panel.
    QFile::remove(desktopFile);
}

TEST_F(CalendarPane, HelpOpensTheHelpPageWithoutQuery)
{
    show();
    pane.helpButton()->click();
    ASSERT_EQ(workspace.calls().size(), 1);
    // Only the path and the missing query are fixed here, so the test does not depend on the host
    // of the help pages.
    EXPECT_EQ(workspace.calls().first().url.path(), QStringLiteral("/appHelp/calendarIntegration"));
    EXPECT_FALSE(workspace.calls().first().url.hasQuery());
}

} // namespace
