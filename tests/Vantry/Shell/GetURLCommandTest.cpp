// The vantry2:// dispatcher: what each link form does, and that other texts do nothing.
#include "ShellTestFixture.h"
#include "../Preferences/IntegrationTestRecords.h"

#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Shell/GetURLCommand.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/Foundation/Log.h"

#include <QSignalSpy>
#include <QTabBar>

using VantryLegacy::MainAppPreferences;

namespace {

// Adds the two steps these tests share: launching as far as a main window, and reading which
// preference pane is shown. The links themselves go straight to GetURLCommand::handleVantryURL(),
// and the tests look at the windows, the recorded events or the pending date range afterwards.
class GetURLCommandTest : public ShellTestFixture {
protected:
    // Tests that check links without a main window do not call this. Onboarding is marked as
    // completed before the launch so that the main window is what comes up.
    void launchToMainWindow()
    {
        markOnboardingCompleted();
        setStoredRunCount(9);
        launch();
        ASSERT_NE(delegate().mainWindowController(), nullptr);
    }

    QString currentPaneIdentifier()
    {
        // A controller that is not a preference pane gives an empty string. That can never equal
        // an expected identifier, since those begin with the prefix below.
        auto *pane = dynamic_cast<PreferencesWindow::PreferencePane *>(delegate().preferencesController().currentViewController());
        return pane ? pane->preferenceIdentifier() : QString();
    }
};

// Pane identifiers and toolbar item identifiers share this prefix, so the cases need only the part
// after it.
const QString kPrefix = QStringLiteral("info.norvaxel.Vantry2.preferences.");

struct PaneLinkCase {
    const char *name;
    QString link;
    QString expectedPane; // the pane name after the prefix; empty: the window stays on its pane
};

class PreferencePaneLinks : public GetURLCommandTest, public ::testing::WithParamInterface<PaneLinkCase> { };

TEST_P(PreferencePaneLinks, OpenThePaneTheyName)
{
    launchToMainWindow();
    // Start from a pane no link below names by itself, so "unchanged" is visible.
    delegate().showPreferences();
    // Index 5 has to be the pane whose identifier ends in "calendar", the name expected below when
    // a link changes nothing. If the order of the panes changes, this index must change with it.
    delegate().preferencesController().selectViewController(delegate().preferencesControllerPanes().at(5), false);

    GetURLCommand::handleVantryURL(GetParam().link);

    // The window was opened before the link, so this also checks that a link with an unknown pane
    // name does not close it.
    EXPECT_TRUE(delegate().preferencesController().window()->isVisible());
    const QString expected = GetParam().expectedPane.isEmpty() ? QStringLiteral("calendar") : GetParam().expectedPane;
    EXPECT_EQ(currentPaneIdentifier(), kPrefix + expected);
    // The toolbar must mark the same pane that is shown; the two are read separately because they
    // could come apart.
    EXPECT_EQ(delegate().preferencesController().selectedToolbarItemIdentifier(), kPrefix + expected);
}

// The names in links are a vocabulary of their own and not the pane identifiers. "ruleOrder" opens
// the pane "projectRuleOrder", yet "projectRuleOrder" itself is not accepted in a link. Two names
// may lead to one pane, as "tracking" and "menuItem" do, and case matters.
INSTANTIATE_TEST_SUITE_P(
    GetURLCommand, PreferencePaneLinks,
    ::testing::Values(
        PaneLinkCase{"General", QStringLiteral("vantry2://showPreferencePane/general"), QStringLiteral("general")},
        PaneLinkCase{"Tracking", QStringLiteral("vantry2://showPreferencePane/tracking"), QStringLiteral("menuItem")},
        PaneLinkCase{"MenuItem", QStringLiteral("vantry2://showPreferencePane/menuItem"), QStringLiteral("menuItem")},
        PaneLinkCase{"Advanced", QStringLiteral("vantry2://showPreferencePane/advanced"), QStringLiteral("advanced")},
        PaneLinkCase{"Billing", QStringLiteral("vantry2://showPreferencePane/billing"), QStringLiteral("billing")},
        PaneLinkCase{"RuleOrder", QStringLiteral("vantry2://showPreferencePane/ruleOrder"), QStringLiteral("projectRuleOrder")},
        PaneLinkCase{"AccessibilityOpensExclusions", QStringLiteral("vantry2://showPreferencePane/accessibility"),
                     QStringLiteral("exclusions")},
        PaneLinkCase{"Exclusions", QStringLiteral("vantry2://showPreferencePane/exclusions"), QStringLiteral("exclusions")},
        PaneLinkCase{"Sync", QStringLiteral("vantry2://showPreferencePane/sync"), QStringLiteral("sync")},
        PaneLinkCase{"Integrations", QStringLiteral("vantry2://showPreferencePane/integrations"), QStringLiteral("integrations")},
        PaneLinkCase{"ExtraComponentIgnored", QStringLiteral("vantry2://showPreferencePane/general/extra"), QStringLiteral("general")},
        PaneLinkCase{"CapitalLetterIsUnknown", QStringLiteral("vantry2://showPreferencePane/General"), QString()},
        PaneLinkCase{"NoPaneName", QStringLiteral("vantry2://showPreferencePane/"), QString()},
        PaneLinkCase{"InternalName", QStringLiteral("vantry2://showPreferencePane/projectRuleOrder"), QString()}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Without an expected kind, the link still has to open the integrations pane but must not show any
// integration in it.
struct IntegrationLinkCase {
    const char *name;
    QString link;
    std::optional<IntegrationDescriptor::Kind> expectedKind;
};

class IntegrationLinks : public GetURLCommandTest, public ::testing::WithParamInterface<IntegrationLinkCase> { };

TEST_P(IntegrationLinks, ShowOrStartTheNamedIntegration)
{
    // Opened before the launch and left without stored integrations, so a kind named by a link
    // cannot be one that is already configured.
    openDatabase();
    launchToMainWindow();
    GetURLCommand::handleVantryURL(GetParam().link);
    // The cast gives null when another pane is shown, so the assertion after it also proves that
    // the link switched to the integrations pane.
    auto *pane = qobject_cast<IntegrationsPreferencesViewController *>(delegate().preferencesController().currentViewController());
    ASSERT_NE(pane, nullptr);
    if (GetParam().expectedKind) {
        // Exactly one request reaches the pane. As nothing is stored, the pane must offer to add
        // the integration.
        ASSERT_EQ(pane->showMacManagedIntegrationCount(), 1);
        EXPECT_EQ(pane->shownIntegration(), IntegrationDescriptor(*GetParam().expectedKind));
        EXPECT_EQ(pane->presentation(), IntegrationsPreferencesViewController::Presentation::addingIntegration);
    } else {
        EXPECT_EQ(pane->showMacManagedIntegrationCount(), 0);
    }
}

// The kind is compared with its exact case: "com.apple.ScreenTime" is known and
// "com.apple.screentime" is not. An empty kind after the slash counts as none.
INSTANTIATE_TEST_SUITE_P(
    GetURLCommand, IntegrationLinks,
    ::testing::Values(IntegrationLinkCase{"ScreenTime", QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.ScreenTime"),
                                          IntegrationDescriptor::Kind::screenTime},
                      IntegrationLinkCase{"Reminders", QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.Reminders"),
                                          IntegrationDescriptor::Kind::reminders},
                      IntegrationLinkCase{"CallHistory", QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.CallHistory"),
                                          IntegrationDescriptor::Kind::callHistory},
                      IntegrationLinkCase{"LowerCaseKindIsUnknown",
                                          QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.screentime"), std::nullopt},
                      IntegrationLinkCase{"EmptyKind", QStringLiteral("vantry2://showPreferencePane/integrations/"), std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(GetURLCommandTest, AConfiguredIntegrationIsSelectedRatherThanAdded)
{
    // A Reminders integration is stored; the pane answers from the stored integrations.
    insertTestIntegration(openDatabase(), QStringLiteral("com.apple.Reminders"), QStringLiteral("Reminders"));
    // The integration is stored before the launch, so the pane can find it when the link arrives.
    launchToMainWindow();
    // Taken from the pane list before any link is handled; index 4 has to be the integrations
    // pane, and the cast turns a changed order into a clear failure.
    auto *pane = qobject_cast<IntegrationsPreferencesViewController *>(delegate().preferencesControllerPanes().at(4));
    ASSERT_NE(pane, nullptr);
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.Reminders"));
    EXPECT_EQ(pane->presentation(), IntegrationsPreferencesViewController::Presentation::configuredIntegration);
    EXPECT_TRUE(pane->requestedSetUps().isEmpty()) << "a configured kind is shown, not set up again";
    // Screen Time has no counterpart on this system: the add list shows it as unavailable.
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showPreferencePane/integrations/com.apple.ScreenTime"));
    // The same pane showed a configured integration a moment ago, so this also checks that it
    // leaves that state for a kind that is not stored.
    EXPECT_EQ(pane->presentation(), IntegrationsPreferencesViewController::Presentation::addingIntegration);
    EXPECT_TRUE(pane->requestedSetUps().isEmpty());
}

// The query is appended to the recap link as it stands, so it includes its own question mark or is
// empty. The expected values already contain the defaults for parts that are missing or refused.
struct RecapCase {
    const char *name;
    QString query;
    quint64 expectedUnit;
    qint64 expectedOffset;
};

class RecapLinks : public GetURLCommandTest, public ::testing::WithParamInterface<RecapCase> { };

TEST_P(RecapLinks, SetThePendingRangeFromTheQuery)
{
    // The default unit is one that no query below names, so a result of 8192 can only mean that
    // the unit was missing or refused.
    services().links.recapNotificationFrequencyUnit = [] { return quint64(8192); };
    GetURLCommand::handleVantryURL(services().links.showRecapURL + GetParam().query);
    // No main window has been launched here; the range is left waiting for the next one.
    const auto pending = PendingInitialDateRange::value();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->unit, GetParam().expectedUnit);
    EXPECT_EQ(pending->offset, GetParam().expectedOffset);
}

// Unit and offset fall back separately, to 8192 and -1: "?offset=+2" keeps the default unit but
// takes the offset 2. The two large numbers are 2^64 and 2^63, each one more than its type can
// hold, and they are refused instead of wrapped or clamped. The plus is read as a sign and not as
// an encoded space, since an offset with a space is refused. When a name occurs twice, its first
// value counts.
INSTANTIATE_TEST_SUITE_P(GetURLCommand, RecapLinks,
                         ::testing::Values(RecapCase{"NoQuery", QString(), 8192, -1},
                                           RecapCase{"UnitAndOffset", QStringLiteral("?unit=8&offset=-3"), 8, -3},
                                           RecapCase{"PlusSignedOffset", QStringLiteral("?offset=+2"), 8192, 2},
                                           RecapCase{"UnitNotANumber", QStringLiteral("?unit=abc"), 8192, -1},
                                           RecapCase{"NegativeUnit", QStringLiteral("?unit=-1"), 8192, -1},
                                           RecapCase{"UnknownCalendarUnitRefused", QStringLiteral("?unit=32"), 8192, -1},
                                           RecapCase{"HugeUnitRefused", QStringLiteral("?unit=18446744073709551616"), 8192, -1},
                                           RecapCase{"EmptyValues", QStringLiteral("?unit=&offset="), 8192, -1},
                                           RecapCase{"OffsetOutOfRange", QStringLiteral("?offset=9223372036854775808"), 8192, -1},
                                           RecapCase{"OffsetWithSpace", QStringLiteral("?offset=%201"), 8192, -1},
                                           RecapCase{"FirstItemCounts", QStringLiteral("?unit=4&unit=16&offset=1&offset=2"), 4, 1},
                                           RecapCase{"NamesAreExact", QStringLiteral("?Unit=4&OFFSET=5"), 8192, -1}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(GetURLCommandTest, RecapLinkMovesAnOpenMainWindowToo)
{
    // A shift other than zero, so the range below shows whether the link takes the preference into
    // account.
    MainAppPreferences::sharedInstance().setHourShift(4);
    launchToMainWindow();
    GetURLCommand::handleVantryURL(services().links.showRecapURL + QStringLiteral("?unit=16&offset=-2"));
    // Unit 16 in the link is the picker's Day, so "?unit=16&offset=-2" means the day two days ago,
    // with the hour shift of 4 carried in the range.
    EXPECT_EQ(delegate().mainWindowController()->dateRangePicker()->dateRange(),
              DateRangePicker::PickedDateRange::relative(-2, DateRangePicker::CalendarUnit::Day, 4));
}

TEST_F(GetURLCommandTest, ScreenTimeLinkShowsTodayInTheFirstGroupingMode)
{
    launchToMainWindow();
    MainWindowController *window = delegate().mainWindowController();
    // Layout, grouping mode and date range are first moved away from what the link should set, so
    // that each check below needs a real change.
    window->selectLayout(2);
    window->detailLayout().modeSegment()->setCurrentIndex(2);
    window->detailLayout().segmentSelected(nullptr);
    window->dateRangePicker()->setDateRange(DateRangePicker::PickedDateRange::relative(-5, DateRangePicker::CalendarUnit::Month));
    // Drops what the launch and the setup recorded, so the single selection event counted at the
    // end is the link's own.
    events.clear();

    GetURLCommand::handleVantryURL(services().links.presentScreenTimeURL);

    // Unit 16 is the day and offset 0 the current one. The pending range is set even though a
    // window is open and has been changed directly.
    EXPECT_EQ(PendingInitialDateRange::value(), (PendingInitialDateRange::Value{16, 0}));
    EXPECT_EQ(window->dateRangePicker()->dateRange(), DateRangePicker::PickedDateRange());
    EXPECT_EQ(window->currentLayoutIndex(), 0);
    EXPECT_EQ(window->detailLayout().activeGroupingMode(), 0);
    // The chosen mode is stored as well as shown, so the stored value has to follow the link too.
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("DetailLayout_selectedSection")), 0);
    // Resetting both the layout and the mode must not report the selection twice.
    EXPECT_EQ(eventsNamed(QStringLiteral("DetailLayout.controllerSelected")).size(), 1);
}

TEST_F(GetURLCommandTest, ScreenTimeLinkWithoutAWindowLeavesTodayForTheNextOne)
{
    // Nothing has been launched, so there is no window to change and the pending range is the only
    // effect to check.
    GetURLCommand::handleVantryURL(services().links.presentScreenTimeURL);
    EXPECT_EQ(PendingInitialDateRange::value(), (PendingInitialDateRange::Value{16, 0}));
    // Only the whole link counts.
    PendingInitialDateRange::resetForTesting();
    // The range left by the first link was cleared just before; otherwise it would still be there
    // and hide whether this longer link was ignored.
    GetURLCommand::handleVantryURL(services().links.presentScreenTimeURL + QStringLiteral("/later"));
    EXPECT_FALSE(PendingInitialDateRange::value().has_value());
}

TEST_F(GetURLCommandTest, EditTimeEntryLinkOpensTheEditorOfThatEntry)
{
    launchToMainWindow();
    MainWindowContentViewController *content = delegate().mainWindowController()->currentContentViewController();
    ASSERT_NE(content, nullptr);
    // The spy has to be connected before the link is handled, since it records only the signals
    // sent after that.
    QSignalSpy edits(content, &MainWindowContentViewController::editTaskActivityRequested);
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://editTimeEntry/4711"));
    ASSERT_EQ(edits.size(), 1);
    // The first argument of the only signal is the number from the link's path.
    EXPECT_EQ(edits.at(0).at(0).toLongLong(), 4711);
}

TEST_F(GetURLCommandTest, FrameworkHandledLinksGoNoFurther)
{
    QStringList offered;
    // Answering true means that the link has been dealt with, and the dispatcher must then stop.
    services().links.handleFrameworkURL = [&](const QString &link) {
        offered << link;
        return true;
    };
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showPreferencePane/general"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("vantry2://showPreferencePane/general")});
    // The same link opens the general pane in the cases above, so a window that stays hidden shows
    // that the dispatcher did not go on.
    EXPECT_FALSE(delegate().preferencesController().window()->isVisible());
}

TEST_F(GetURLCommandTest, EveryParsedLinkIsRecorded)
{
    // The host names no known action, which shows that recording does not depend on whether the
    // link does something.
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://somewhere/over/there?x=1"));
    const auto recorded = eventsNamed(QStringLiteral("GetURLCommand.handleGetURL"));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.constFirst().attributes.value(QStringLiteral("fullURL")), QStringLiteral("vantry2://somewhere/over/there?x=1"));
    EXPECT_EQ(recorded.constFirst().attributes.value(QStringLiteral("primaryAction")), QStringLiteral("somewhere"));
    // The link is split into its host as the primary action and its path as the sub-action. The
    // path keeps its leading slash and loses the query, which remains only in the full text.
    EXPECT_EQ(recorded.constFirst().attributes.value(QStringLiteral("subAction")), QStringLiteral("/over/there"));
    EXPECT_EQ(recorded.constFirst().samplingFrequency, VantryLegacy::SamplingFrequency::always);
    EXPECT_FALSE(recorded.constFirst().isCritical());
}

TEST_F(GetURLCommandTest, MalformedLinksDoNothingAndSayWhy)
{
    QStringList logged;
    // The handler is global and refers to a local list, so it has to be removed before the test
    // ends.
    Platform::Log::setCaptureHandler([&](const Platform::Log::Line &line) {
        // The launch below writes log lines too; keeping only the link category makes the count at
        // the end exact.
        if (line.category == u"vantry.links")
            logged << line.message;
    });
    int offered = 0;
    services().links.handleFrameworkURL = [&](const QString &) {
        ++offered;
        // Answering false would let a link go on to the dispatcher's own actions, so the checks
        // that nothing opened do not pass merely because this hook took the link.
        return false;
    };
    launchToMainWindow();
    // An upper-case scheme, a scheme without the two slashes, a foreign scheme and an empty text.
    // The first two name real actions, so only their form keeps them from working.
    const QStringList ignored{QStringLiteral("VANTRY2://showPreferencePane/general"), QStringLiteral("vantry2:showOnboarding"),
                              QStringLiteral("https://example.com"), QString()};
    for (const QString &text : ignored)
        GetURLCommand::handleVantryURL(text);
    Platform::Log::setCaptureHandler({});
    // Malformed texts are turned away before the framework is asked, so the hook never runs.
    EXPECT_EQ(offered, 0);
    EXPECT_TRUE(eventsNamed(QStringLiteral("GetURLCommand.handleGetURL")).isEmpty());
    EXPECT_EQ(delegate().onboardingController(), nullptr);
    EXPECT_FALSE(delegate().preferencesController().window()->isVisible());
    // One line for each refused text: four texts, four lines, the empty text included.
    EXPECT_EQ(logged.size(), ignored.size());
}

TEST_F(GetURLCommandTest, ALinkOfMegabytesLeavesOnlyItsBeginningInTheEventAndTheLog)
{
    QStringList logged;
    Platform::Log::setCaptureHandler([&](const Platform::Log::Line &line) {
        if (line.category == u"vantry.links")
            logged << line.message;
    });
    // Both texts are a little over two million characters long. The first parses and becomes an
    // event; the second has a space in its host, does not parse and can only reach the log.
    const QString parsed = QStringLiteral("vantry2://nowhere?title=") + QString(2'000'000, u'x');
    const QString unparsed = QStringLiteral("vantry2://bad host/") + QString(2'000'000, u'y');
    GetURLCommand::handleVantryURL(parsed);
    GetURLCommand::handleVantryURL(unparsed);
    Platform::Log::setCaptureHandler({});

    const auto recorded = eventsNamed(QStringLiteral("GetURLCommand.handleGetURL"));
    ASSERT_EQ(recorded.size(), 1);
    const QString fullURL = recorded.constFirst().attributes.value(QStringLiteral("fullURL")).toString();
    // The text is cut to exactly the maximum length, and the check of its beginning shows that the
    // end is what was dropped.
    EXPECT_EQ(fullURL.size(), VantryLegacy::AnalyticsWrapper::maximumAttributeTextLength);
    EXPECT_TRUE(fullURL.startsWith(QStringLiteral("vantry2://nowhere?title=xxx")));
    ASSERT_FALSE(logged.isEmpty());
    for (const QString &line : logged)
        EXPECT_LT(line.size(), 1024) << line.left(80).toStdString();
}

// The two links differ in their host, and both lead to onboarding. The second arrives while the
// window is open and must find the same controller instead of making another.
TEST_F(GetURLCommandTest, OnboardingLinkOpensOneOnboardingWindow)
{
    launchToMainWindow();
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showOnboardingNow"));
    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("showOnboardingAction"));
    EXPECT_FALSE(onboarding->isCloseButtonHidden());
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showOnboarding"));
    EXPECT_EQ(delegate().onboardingController(), onboarding);
}

TEST_F(GetURLCommandTest, SignInLinkOpensTheSignInPage)
{
    openDatabase();
    useSyncService(QStringLiteral("http://127.0.0.1:9"));
    QStringList contexts;
    // Replaces the real sign-in page with a plain controller and notes the context it was asked
    // for, so the test can count how often the page was made.
    services().screens.makeSyncLoginController = [&](VantryDatabase::SyncCoordinator *, const QString &context) {
        contexts << context;
        return new Platform::ViewController;
    };
    launchToMainWindow();
    GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showSyncLogin"));
    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    // The same text names the origin in two places: the onboarding window's invocation point and
    // the context given to the sign-in page.
    EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("GetURLCommand_showSyncLogin"));
    EXPECT_EQ(contexts, QStringList{QStringLiteral("GetURLCommand_showSyncLogin")});
    // The window holds the sign-in page alone, without further onboarding pages.
    EXPECT_EQ(onboarding->viewControllers().size(), 1);
}

TEST_F(GetURLCommandTest, ScriptingCommandRunsAtOnceEvenWhileLaunching)
{
    QStringList offered;
    services().links.handleFrameworkURL = [&](const QString &link) {
        offered << link;
        return true;
    };
    // There is no launch in this test, and the clock is not advanced. The link must therefore
    // reach the hook within this call.
    GetURLCommand::performDefaultImplementation(QStringLiteral("vantry2://now"));
    // An argument that is not a link text is ignored: the list checked below still holds only the
    // first link.
    GetURLCommand::performDefaultImplementation(QVariant(7));
    // Confirms that the program still counts as launching, so the link was not held back until the
    // launch had finished.
    EXPECT_FALSE(delegate().didFinishLaunching());
    EXPECT_EQ(offered, QStringList{QStringLiteral("vantry2://now")});
}

} // namespace
