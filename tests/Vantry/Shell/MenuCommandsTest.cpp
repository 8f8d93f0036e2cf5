// The application menu's commands: web pages, support, onboarding-type windows and updates.
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/GetURLCommand.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/Packages/SoftwareUpdate/Updater.h"
#include "Frameworks/Packages/SoftwareUpdate/UserDriver.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

namespace {

// Takes the place of the driver that talks to the user: a check that finds nothing newer ends
// here, and the version it names is kept in shown.
class RecordingUserDriver final : public SoftwareUpdate::UserDriver {
public:
    void showUpdateNotFound(const QString &version) override { shown << version; }
    QStringList shown;
};

class MenuCommands : public ShellTestFixture {
protected:
    // The base SetUp installs a new set of services, so the updater, driver and site addresses can
    // only be put in after it. They have to be there before launch(), so that launching already
    // meets them.
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        updater = std::make_unique<SoftwareUpdate::Updater>(&driver, QStringLiteral("2.0.0"));
        services().updates.updater = [this] { return updater.get(); };
        services().updates.userDriver = [this] { return &driver; };
        services().site.siteAddress = QUrl(QStringLiteral("https://site.test"));
        services().site.baseHelpURL = QStringLiteral("https://site.test/help");
        // The space is deliberate: showQuickStartGuide() has to refuse this address, and
        // AnAddressThatDoesNotParseIsNotOpened depends on it.
        services().site.quickStartGuideURL = QStringLiteral("https://site.test/quick start");
        // With the onboarding marked as completed, no first-run window takes the one place for an
        // onboarding-type window, which some tests need to find free.
        markOnboardingCompleted();
        setStoredRunCount(9);
        launch();
    }

    // Picks the opened addresses out of the workspace's record, in order. They are fully encoded,
    // so a space or a non-ASCII character would show up as a percent escape in the comparison.
    QStringList openedURLs() const
    {
        QStringList urls;
        for (const auto &call : workspace.callsOf(Platform::RecordingWorkspace::Kind::Open))
            urls << call.url.toString(QUrl::FullyEncoded);
        return urls;
    }

    // The updater holds a pointer to the driver. Members are destroyed in reverse order, so
    // declaring the driver first lets it outlive the updater.
    RecordingUserDriver driver;
    std::unique_ptr<SoftwareUpdate::Updater> updater;
};

// One row of the table below. The name becomes part of the test's name, where gtest accepts only
// letters, digits and underscores; the command is called through a member pointer, so it can take
// no arguments.
struct WebCommandCase {
    const char *name;
    void (AppDelegate::*command)();
    QString expectedURL;
};

class WebCommands : public MenuCommands, public ::testing::WithParamInterface<WebCommandCase> { };

TEST_P(WebCommands, OpenTheirPage)
{
    (delegate().*GetParam().command)();
    // Comparing with a list of one also shows that neither launching nor the command opened a
    // further page.
    EXPECT_EQ(openedURLs(), QStringList{GetParam().expectedURL});
}

INSTANTIATE_TEST_SUITE_P(
    MenuCommands, WebCommands,
    ::testing::Values(WebCommandCase{"Website", &AppDelegate::openWebsite,
                                     QStringLiteral("https://site.test/?utm_source=app&utm_campaign=openWebsite&utm_medium=link")},
                      WebCommandCase{"Help", &AppDelegate::showHelp,
                                     QStringLiteral("https://site.test/help?utm_source=app&utm_campaign=showHelp&utm_medium=link")},
                      WebCommandCase{"WebAppHelp", &AppDelegate::showWebAppHelp, QStringLiteral("https://site.test/appHelp/webApp")},
                      WebCommandCase{"WebAPIHelp", &AppDelegate::showWebAPIHelp, QStringLiteral("https://site.test/appHelp/webAPI")},
                      WebCommandCase{"ZapierHelp", &AppDelegate::showZapierHelp, QStringLiteral("https://site.test/appHelp/zapier")}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Nothing may reach the workspace, neither from a configured address nor from text handed straight
// to openURLString(). A null string is refused like any other text that is no address.
TEST_F(MenuCommands, AnAddressThatDoesNotParseIsNotOpened)
{
    delegate().showQuickStartGuide();
    AppDelegate::openURLString(QStringLiteral("not a url"));
    AppDelegate::openURLString(QString());
    EXPECT_TRUE(openedURLs().isEmpty());
}

// The counts run on through the whole test, so each of the three requests is judged by what it
// adds to them.
TEST_F(MenuCommands, ContactingSupportChecksForUpdatesFirstUnlessToldNotTo)
{
    delegate().contactSupport();
    EXPECT_EQ(updater->backgroundCheckCount(), 1);
    EXPECT_EQ(callsStartingWith(QStringLiteral("createSupportRequest")).size(), 1);
    EXPECT_EQ(eventsNamed(QStringLiteral("AppDelegate.createSupportRequest")).size(), 1);

    // With this preference set, the check count stays at 1 while the support request and its usage
    // event both rise to 2.
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("AppDelegate.doNotCheckForUpdatesWhenContactingSupport"));
    delegate().contactSupport();
    EXPECT_EQ(updater->backgroundCheckCount(), 1);
    EXPECT_EQ(callsStartingWith(QStringLiteral("createSupportRequest")).size(), 2);
    EXPECT_EQ(eventsNamed(QStringLiteral("AppDelegate.createSupportRequest")).size(), 2);

    // The preference is removed again so that a check is wanted once more and the command really
    // meets the null updater. Left set, it would skip the check and hide that case. The third
    // request must still go out.
    services().updates.updater = [] { return static_cast<SoftwareUpdate::Updater *>(nullptr); };
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(
        QStringLiteral("AppDelegate.doNotCheckForUpdatesWhenContactingSupport"));
    delegate().contactSupport();
    EXPECT_EQ(callsStartingWith(QStringLiteral("createSupportRequest")).size(), 3);
}

TEST_F(MenuCommands, CheckingForUpdatesTellsTheUserThereIsNone)
{
    delegate().checkForUpdates();
    EXPECT_EQ(updater->userInitiatedCheckCount(), 1);
    // The version shown is the running one, 2.0.0, which the updater was built with in SetUp.
    EXPECT_EQ(driver.shown, QStringList{QStringLiteral("2.0.0")});
    // Without an updater the command has nothing to ask, so the driver hears nothing more and its
    // list stays at one entry.
    services().updates.updater = [] { return static_cast<SoftwareUpdate::Updater *>(nullptr); };
    delegate().checkForUpdates();
    EXPECT_EQ(driver.shown.size(), 1);
}

TEST_F(MenuCommands, OnlyOneOnboardingTypeWindowAtATime)
{
    // Signing in needs a database and a usable service address. With both present, only the window
    // that is already open can be what holds back the commands further down.
    openDatabase();
    useSyncService(QStringLiteral("http://127.0.0.1:9"));
    delegate().showNewsletterSignupForm();
    auto *newsletter = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(newsletter, nullptr);
    EXPECT_EQ(newsletter->invocationPoint(), QStringLiteral("showNewsletterSignupFormAction"));
    EXPECT_EQ(newsletter->viewControllers().size(), 1);
    EXPECT_FALSE(newsletter->isCloseButtonHidden());

    // All three requests are dropped while the newsletter window is open. Comparing the pointer
    // shows that it was not replaced either.
    delegate().showOnboarding();
    delegate().showSyncLoginForm();
    delegate().showSyncLoginScreen(QStringLiteral("SyncPreferencesController"));
    EXPECT_EQ(delegate().onboardingController(), newsletter);

    // Closing frees the place at once, without a turn of the event loop, so the next command can
    // open its own window.
    newsletter->close();
    EXPECT_EQ(delegate().onboardingController(), nullptr);
    delegate().showSyncLoginForm();
    auto *signIn = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->invocationPoint(), QStringLiteral("showSyncLoginFormAction"));
}

// Without a service address (the default) every way to the sign-in screen says in an alert on
// the window it came from that sync is unavailable, and leaves the windows as they were.
class SignInWithoutAService : public ShellWithAlertsTestFixture {
protected:
    // The database is open, so a missing or unusable service address is what remains to stop the
    // sign-in.
    void SetUp() override
    {
        ShellWithAlertsTestFixture::SetUp();
        markOnboardingCompleted();
        setStoredRunCount(9);
        launch();
        openDatabase();
    }
};

TEST_F(SignInWithoutAService, SaysSyncIsUnavailableAndClosesNothing)
{
    struct Case {
        const char *name;
        QString address;
        QString reason;
        std::function<void(AppDelegate &)> request;
    };
    const Case cases[] = {
        {"menu, no address", QString(), QStringLiteral("No sync service is configured."), [](AppDelegate &d) { d.showSyncLoginForm(); }},
        {"link, no address", QString(), QStringLiteral("No sync service is configured."),
         [](AppDelegate &) { GetURLCommand::handleVantryURL(QStringLiteral("vantry2://showSyncLogin")); }},
        {"account pane, address not usable", QStringLiteral("ftp://sync.test"),
         QStringLiteral("The sync service address is not a valid http or https address."),
         [](AppDelegate &d) { d.showSyncLoginScreen(QStringLiteral("SyncPreferencesController")); }},
    };
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    QWidget *mainWindow = delegate().mainWindowController()->window();
    // The window has to be visible from the start, as the loop checks after each refusal that it
    // still is.
    mainWindow->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useSyncService(c.address);
        // The alerts add up over the cases, so each case looks for exactly one more than before.
        const int before = alerts.presentedCount();
        c.request(delegate());
        EXPECT_EQ(delegate().onboardingController(), nullptr) << "the sign-in window opened";
        ASSERT_NE(delegate().mainWindowController(), nullptr) << "the main window closed";
        EXPECT_TRUE(delegate().mainWindowController()->window()->isVisible());
        ASSERT_EQ(alerts.presentedCount(), before + 1);
        EXPECT_EQ(alerts.last().messageText, QStringLiteral("Sync is unavailable"));
        EXPECT_EQ(alerts.last().informativeText, c.reason);
        EXPECT_TRUE(alerts.last().asSheet);
        // Ends the sheet so that the next case finds the main window without one.
        alerts.completePendingSheets();
    }
}

TEST_F(MenuCommands, SignInNeedsADatabase)
{
    // openDatabase() has not been called, so the database service hands out null and no window may
    // appear.
    delegate().showSyncLoginForm();
    EXPECT_EQ(delegate().onboardingController(), nullptr);
}

TEST_F(MenuCommands, PreferencesAndAboutAndHelper)
{
    delegate().showPreferences();
    EXPECT_TRUE(delegate().preferencesController().window()->isVisible());
    delegate().showAboutPanel();
    EXPECT_TRUE(calls.contains(QStringLiteral("showAboutWindow")));
    // Launching has already recorded calls of its own. Clearing them allows the next comparison to
    // cover the whole list.
    calls.clear();
    delegate().startHelper();
    EXPECT_EQ(calls, QStringList{QStringLiteral("startHelper")});
}

TEST_F(MenuCommands, OpenedFilesGoToTheBackupImport)
{
    // Both paths arrive in a single call, which the fixture records joined by a comma. The .txt
    // file is passed on as well: nothing is sorted out by extension before the import.
    application().openFiles({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.vantrysbackup")});
    EXPECT_EQ(callsStartingWith(QStringLiteral("importBackupFiles:")),
              QStringList{QStringLiteral("importBackupFiles:/tmp/a.txt,/tmp/b.vantrysbackup")});
}

} // namespace
