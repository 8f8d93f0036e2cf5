// Launching the main application: the order of the launch steps, the helper start, the first
// window, queued links and the delayed work.
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Shell/ClosableWindowController.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"
#include "Vantry/Shell/SampleCategories.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Mutations/SampleDataGenerator.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/Foundation/Bundle.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// Adds a look at the preferences window to the shell fixture, whose recorded calls and events the
// tests below compare.
class AppDelegateLaunch : public ShellTestFixture {
protected:
    // Searches the top-level widgets by object name, so a test can show that no preferences window
    // opened without asking the delegate for its preferences controller.
    static bool preferencesWindowVisible()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"PreferencesWindow" && w->isVisible())
                return true;
        return false;
    }
};

// A page that the later-launch and what's-new windows hand over.
class PageController final : public Platform::ViewController {
    Q_OBJECT
};

// Stands for the AI onboarding window. Q_OBJECT is needed twice over: qobject_cast has to
// recognise the type, and its class name appears in the logged event as
// "windowController(AIWindow)".
class AIWindow final : public ClosableWindowController {
    Q_OBJECT
};

} // namespace

// The recorded calls are compared as one complete list, so a step that is added, dropped or moved
// fails here. Links that arrive before the end of launching wait in a queue and run after the last
// step.
TEST_F(AppDelegateLaunch, RunsItsStepsInOrderAndQueuedWorkLast)
{
    markOnboardingCompleted();
    // The launch raises this by one, so the links below must see 6.
    setStoredRunCount(5);
    // Records the run count at the moment a link is handled. A link handled too early would show 5
    // instead of 6.
    services().links.handleFrameworkURL = [this](const QString &url) {
        calls << QStringLiteral("link:%1 runCount=%2")
                     .arg(url)
                     .arg(MainAppPreferences::sharedInstance().getInt(QStringLiteral("runCount")).value_or(-1));
        return true;
    };
    // The database must be open before launching for the sample data step to appear in the list;
    // without one that step is left out.
    openDatabase();
    delegate().awakeFromNib();
    delegate().handleGetURLEvent(QStringLiteral("vantry2://first"));
    delegate().handleGetURLEvent(QStringLiteral("vantry2://second"));
    // Both links are held, and the check below confirms that neither has reached its handler yet.
    EXPECT_EQ(delegate().pendingWorkAfterFinishLaunchingCount(), 2);
    EXPECT_EQ(callsStartingWith(QStringLiteral("link:")), QStringList());

    launch();

    const QStringList expected{
        QStringLiteral("activateLogging"),
        QStringLiteral("installDateRangeErrorLogger"),
        QStringLiteral("registerHelper"),
        QStringLiteral("generateSampleData"),
        QStringLiteral("migrateLoginItems"),
        QStringLiteral("runningHelpers"),
        QStringLiteral("startHelper"),
        QStringLiteral("activateRetentionHeartbeat"),
        // The first window: here the main window, which makes sure the sample entities exist.
        QStringLiteral("createSampleProjects"),
        QStringLiteral("createSampleFilters"),
        QStringLiteral("touchUpdateHandler"),
        QStringLiteral("updateLastLaunchedVersionNumbers"),
        QStringLiteral("link:vantry2://first runCount=6"),
        QStringLiteral("link:vantry2://second runCount=6"),
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(delegate().didFinishLaunching());
    // The queue has to be emptied as it is run, or the two links would still count as waiting.
    EXPECT_EQ(delegate().pendingWorkAfterFinishLaunchingCount(), 0);
    ASSERT_NE(delegate().mainWindowController(), nullptr);

    // Once launched, a link is handled at once.
    delegate().handleGetURLEvent(QStringLiteral("vantry2://third"));
    // After launching, the handler has run by the time the call returns, with no queue in between.
    EXPECT_EQ(calls.constLast(), QStringLiteral("link:vantry2://third runCount=6"));
}

// Launching comes first so that a wrongly accepted event would reach the handler at once instead
// of sitting in the queue. The number 42 could be converted to text, so the value's type has to be
// checked, not just whether it converts.
TEST_F(AppDelegateLaunch, GetURLEventWithoutTextIsIgnored)
{
    int handled = 0;
    services().links.handleFrameworkURL = [&](const QString &) { return ++handled > 0; };
    launch();
    delegate().handleGetURLEvent(QVariant());
    delegate().handleGetURLEvent(QVariant(42));
    EXPECT_EQ(handled, 0);
}

// Nothing is stored beforehand, so the launch counts as the first: the run count becomes 1, the
// first-launch date is written and the onboarding takes the place of the main window.
TEST_F(AppDelegateLaunch, FirstLaunchShowsTheOnboardingWithoutCloseButton)
{
    launch();

    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("initialOnboarding"));
    EXPECT_TRUE(onboarding->isCloseButtonHidden());
    // The controller's own flag is not enough; the window must also lack the hint from which the
    // window system draws the button.
    EXPECT_FALSE(onboarding->window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(onboarding->window()->isVisible());
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("AppDelegate.onboardingStarted")));
    EXPECT_TRUE(eventNames().contains(QStringLiteral("AppDelegate.FirstLaunch")));
    EXPECT_TRUE(eventsNamed(QStringLiteral("AppDelegate.onboardingStarted")).constFirst().isCritical());
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("runCount")), 1);
    EXPECT_TRUE(MainAppPreferences::sharedInstance().firstLaunchAt().has_value());
    // The two ways of reading the first-launch date must agree on the value just written.
    EXPECT_EQ(MainAppPreferences::sharedInstance().firstLaunchAt(), MainAppPreferences::sharedInstance().firstLaunchAtDirect());
}

TEST_F(AppDelegateLaunch, LaterLaunchDoesNotLogTheFirstLaunchOrMoveTheFirstLaunchDate)
{
    markOnboardingCompleted();
    setStoredRunCount(7);
    // Thirty days before the test clock, so a date overwritten by this launch would differ clearly
    // from the stored one.
    const QDateTime earlier = scheduler.now().addDays(-30);
    MainAppPreferences::sharedInstance().setFirstLaunchAt(earlier);
    launch();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("AppDelegate.FirstLaunch")));
    EXPECT_EQ(MainAppPreferences::sharedInstance().firstLaunchAt(), earlier);
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("runCount")), 8);
}

// One row of the helper start table: which helpers run at launch, whether the login items were
// migrated, and the resulting calls.
struct HelperStartCase {
    const char *name;
    bool migrated;
    // An empty optional is a helper whose version could not be read; an empty list means that none
    // runs.
    QList<std::optional<QString>> versions; // of the running helpers, pids 101, 102, ...
    QStringList expectedCalls;              // terminate and start calls, in order
};

class HelperStart : public ShellTestFixture, public ::testing::WithParamInterface<HelperStartCase> { };

// A running helper of the current generation is left alone unless a migration took place. After a
// migration such helpers are ended and a new one is started.
TEST_P(HelperStart, StartsOrRestartsTheCurrentGeneration)
{
    const HelperStartCase &c = GetParam();
    markOnboardingCompleted();
    setStoredRunCount(5);
    migrationResult = c.migrated;
    // Process numbers follow the order of the versions, so "terminateHelper:103" in a row's
    // expectation means its third helper.
    qint64 pid = 101;
    for (const auto &version : c.versions)
        runningHelpers << runningHelper(pid++, version);
    launch();
    // Keeps the terminate and start calls in their recorded order and drops the other launch
    // steps, which this table does not judge.
    QStringList helperCalls;
    for (const QString &call : calls)
        if (call.startsWith(u"terminateHelper") || call == u"startHelper")
            helperCalls << call;
    EXPECT_EQ(helperCalls, c.expectedCalls);
}

// A helper of version 1.8.3 or of unknown version does not count as current, so a new one is
// started beside it. In the last row 101 (2024.3) and 103 (2.0.0) are ended, 102 (1.8.3) is left
// running, and the start comes after both ends.
INSTANTIATE_TEST_SUITE_P(AppDelegateLaunch, HelperStart,
                         ::testing::Values(HelperStartCase{"NoneRunning", false, {}, {QStringLiteral("startHelper")}},
                                           HelperStartCase{
                                               "OnlyFirstGeneration", false, {QStringLiteral("1.8.3")}, {QStringLiteral("startHelper")}},
                                           HelperStartCase{"CurrentGenerationRuns", false, {QStringLiteral("2024.3")}, {}},
                                           HelperStartCase{"VersionUnknown", false, {std::nullopt}, {QStringLiteral("startHelper")}},
                                           HelperStartCase{"MigratedWithNoneRunning", true, {}, {QStringLiteral("startHelper")}},
                                           HelperStartCase{"MigratedRestartsOnlyCurrentGeneration",
                                                           true,
                                                           {QStringLiteral("2024.3"), QStringLiteral("1.8.3"), QStringLiteral("2.0.0")},
                                                           {QStringLiteral("terminateHelper:101"), QStringLiteral("terminateHelper:103"),
                                                            QStringLiteral("startHelper")}}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// Of five helpers two remain. Number 2 has a path where no file exists, 3 has no path, and 4 has a
// version starting with "1.", the first generation. Number 5 stays because "10.1" starts with "1"
// but not with "1.", so the test has to include the dot.
TEST_F(AppDelegateLaunch, CurrentGenerationHelpersNeedAnExistingExecutableAndAVersion)
{
    runningHelpers << runningHelper(1, QStringLiteral("2.0.0"))
                   << VantryLegacy::RunningHelper{2, QStringLiteral("/nonexistent/VantryHelper"), QStringLiteral("2.0.0")}
                   << VantryLegacy::RunningHelper{3, QString(), QStringLiteral("2.0.0")} << runningHelper(4, QStringLiteral("1."))
                   << runningHelper(5, QStringLiteral("10.1"));
    QList<qint64> pids;
    for (const auto &helper : delegate().findCurrentGenerationHelpers())
        pids << helper.processIdentifier;
    EXPECT_EQ(pids, (QList<qint64>{1, 5}));
}

enum class FirstWindow { main, aiWindow, screenTimeOnboarding };

// One row of the first-window table: what is stored and available before the launch, and the
// window that should come up.
struct FirstWindowCase {
    const char *name;
    // The count before this launch adds its own one, so 1 stands for the second launch and 2 for
    // the third.
    qint64 storedRunCount;
    bool pendingIntegration;
    bool aiWindowAvailable;
    bool screenTimePageAvailable;
    FirstWindow expected;
};

class FirstWindowChoice : public ShellTestFixture, public ::testing::WithParamInterface<FirstWindowCase> { };

// The screen factories are replaced by ones that return a window or null as the row says. The
// resulting window is then checked together with the logged event, which names the route that led
// to it.
TEST_P(FirstWindowChoice, FollowsTheRunCount)
{
    const FirstWindowCase &c = GetParam();
    markOnboardingCompleted();
    setStoredRunCount(c.storedRunCount);
    services().screens.hasPendingResumableIntegration = [&] { return c.pendingIntegration; };
    services().screens.makeAIOnboardingWindowController = [&]() -> ClosableWindowController * {
        // Null means there is no such window to show; the launch must then go on to the main
        // window.
        return c.aiWindowAvailable ? new AIWindow : nullptr;
    };
    services().screens.makeScreenTimeOnboardingPage = [&](bool forWhatsNewScreen) -> Platform::ViewController * {
        // The later-launch route has to ask for the page in its own form, not in the one meant for
        // the what's-new screen.
        EXPECT_FALSE(forWhatsNewScreen);
        return c.screenTimePageAvailable ? new PageController : nullptr;
    };
    launch();

    // Logged when a what's-new or later-launch window is shown, so it must be absent when the main
    // window comes first.
    const auto shown = eventsNamed(QStringLiteral("AppDelegate_showWhatsNewController"));
    switch (c.expected) {
    case FirstWindow::main:
        EXPECT_NE(delegate().mainWindowController(), nullptr);
        EXPECT_EQ(delegate().onboardingController(), nullptr);
        EXPECT_TRUE(shown.isEmpty());
        break;
    case FirstWindow::aiWindow:
        EXPECT_EQ(delegate().mainWindowController(), nullptr);
        EXPECT_NE(qobject_cast<AIWindow *>(delegate().onboardingController()), nullptr);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.constFirst().attributes.value(QStringLiteral("invocationPoint")),
                  QStringLiteral("laterLaunch_AIOnboardingWindowController"));
        EXPECT_EQ(shown.constFirst().attributes.value(QStringLiteral("controller")), QStringLiteral("windowController(AIWindow)"));
        break;
    // The page comes inside the regular onboarding window as its single page. Unlike on the first
    // launch, the user may close it.
    case FirstWindow::screenTimeOnboarding: {
        EXPECT_EQ(delegate().mainWindowController(), nullptr);
        auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
        ASSERT_NE(onboarding, nullptr);
        EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("laterLaunch_screenTimeOnboardingController"));
        EXPECT_FALSE(onboarding->isCloseButtonHidden());
        EXPECT_EQ(onboarding->viewControllers().size(), 1);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.constFirst().attributes.value(QStringLiteral("controller")), QStringLiteral("pages([PageController])"));
        break;
    }
    }
}

// The second launch offers the AI window and the third the screen time page; from the fourth on
// the main window comes first. A missing window is not replaced by the other launch's: on the
// second launch without an AI window the available screen time page stays unused. A pending
// integration leads straight to the main window in both cases.
INSTANTIATE_TEST_SUITE_P(AppDelegateLaunch, FirstWindowChoice,
                         ::testing::Values(FirstWindowCase{"SecondLaunchShowsTheAIWindow", 1, false, true, true, FirstWindow::aiWindow},
                                           FirstWindowCase{"SecondLaunchWithoutAIWindow", 1, false, false, true, FirstWindow::main},
                                           FirstWindowCase{"ThirdLaunchShowsScreenTime", 2, false, true, true,
                                                           FirstWindow::screenTimeOnboarding},
                                           FirstWindowCase{"ThirdLaunchWithoutPage", 2, false, true, false, FirstWindow::main},
                                           FirstWindowCase{"FourthLaunch", 3, false, true, true, FirstWindow::main},
                                           FirstWindowCase{"PendingIntegrationOnSecondLaunch", 1, true, true, true, FirstWindow::main},
                                           FirstWindowCase{"PendingIntegrationOnThirdLaunch", 2, true, true, true, FirstWindow::main}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// The stored count of 1 would bring up the AI window, so this sets the two routes against each
// other.
TEST_F(AppDelegateLaunch, WhatsNewPagesWinOverTheLaterLaunchWindows)
{
    markOnboardingCompleted();
    setStoredRunCount(1);
    // Shows that the AI factory is not even called, which is more than its window not being shown.
    bool aiAsked = false;
    services().screens.makeAIOnboardingWindowController = [&]() -> ClosableWindowController * {
        aiAsked = true;
        return new AIWindow;
    };
    services().screens.whatsNewController = [] {
        return std::optional(WhatsNewController{QList<Platform::ViewController *>{new PageController, new PageController}});
    };
    launch();
    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    EXPECT_EQ(onboarding->invocationPoint(), QStringLiteral("whatsNewScreenHandler_WhatsNewController"));
    EXPECT_EQ(onboarding->viewControllers().size(), 2);
    EXPECT_FALSE(onboarding->isCloseButtonHidden());
    EXPECT_FALSE(aiAsked);
    const auto shown = eventsNamed(QStringLiteral("AppDelegate_showWhatsNewController"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.constFirst().attributes.value(QStringLiteral("invocationPoint")),
              QStringLiteral("whatsNewScreenHandler_WhatsNewController"));
}

// Closing the window must both create the main window and clear the delegate's onboarding
// controller; a leftover one could block a later request for the onboarding.
TEST_F(AppDelegateLaunch, ClosingALaterLaunchWindowBringsUpTheMainWindow)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    services().screens.whatsNewController = [] {
        // The cast to the base pointer selects the single-window form of the value; the test above
        // uses the form with a list of pages.
        return std::optional(WhatsNewController{static_cast<ClosableWindowController *>(new AIWindow)});
    };
    launch();
    Platform::WindowController *window = delegate().onboardingController();
    ASSERT_NE(qobject_cast<AIWindow *>(window), nullptr);
    EXPECT_EQ(delegate().mainWindowController(), nullptr);

    // Closed directly, with no completion, because for such a window closing alone is enough to
    // move on.
    window->close();
    EXPECT_NE(delegate().mainWindowController(), nullptr);
    EXPECT_EQ(delegate().onboardingController(), nullptr);
    // The onboarding commands are possible again.
    delegate().showOnboarding();
    EXPECT_NE(qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController()), nullptr);
}

// Completing also closes the window, so the closed event comes first, then the completed one, and
// the main window follows both.
TEST_F(AppDelegateLaunch, CompletingTheFirstOnboardingShowsTheMainWindow)
{
    launch();
    auto *onboarding = qobject_cast<OnboardingWindowControllerV2 *>(delegate().onboardingController());
    ASSERT_NE(onboarding, nullptr);
    // Drops what the launch itself recorded, so the exact list below holds just the effects of
    // completing.
    events.clear();
    calls.clear();

    onboarding->complete();

    EXPECT_EQ(eventNames(),
              (QStringList{QStringLiteral("AppDelegate.initialOnboardingClosed"), QStringLiteral("AppDelegate.initialOnboardingCompleted"),
                           QStringLiteral("AppDelegate.showMainWindow")}));
    EXPECT_EQ(
        eventsNamed(QStringLiteral("AppDelegate.initialOnboardingClosed")).constFirst().attributes.value(QStringLiteral("invocationPoint")),
        QStringLiteral("initialOnboarding"));
    EXPECT_TRUE(MainAppPreferences::sharedInstance().onboardingHasCompleted());
    EXPECT_NE(delegate().mainWindowController(), nullptr);
    EXPECT_EQ(delegate().onboardingController(), nullptr);
}

// Closing without completing must not trap the user: the main window still appears, but completion
// stays unset in the preferences.
TEST_F(AppDelegateLaunch, AbandoningTheFirstOnboardingStillShowsTheMainWindow)
{
    launch();
    Platform::WindowController *onboarding = delegate().onboardingController();
    ASSERT_NE(onboarding, nullptr);
    events.clear();
    calls.clear();
    onboarding->close();
    // Looks at the first two events, the ones that tell abandoning from completing.
    EXPECT_EQ(eventNames().mid(0, 2), (QStringList{QStringLiteral("AppDelegate.initialOnboardingClosed"),
                                                   QStringLiteral("AppDelegate.initialOnboardingAbandoned")}));
    EXPECT_FALSE(MainAppPreferences::sharedInstance().onboardingHasCompleted());
    EXPECT_NE(delegate().mainWindowController(), nullptr);
}

// With completion already stored, closing logs neither a completed nor an abandoned onboarding.
// Opening it takes the main window away, and closing brings one back.
TEST_F(AppDelegateLaunch, OnboardingFromTheMenuAfterCompletionLogsNothingOnClose)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    delegate().showOnboarding();
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
    Platform::WindowController *onboarding = delegate().onboardingController();
    ASSERT_NE(onboarding, nullptr);
    events.clear();
    onboarding->close();
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("AppDelegate.showMainWindow")});
    EXPECT_NE(delegate().mainWindowController(), nullptr);
}

// Covers two separate reasons for doing nothing. The first call finds a window and must leave the
// same object in place without an event or a service call.
TEST_F(AppDelegateLaunch, ShowMainWindowChangesNothingWhenOneExistsOrQuittingBegan)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    MainWindowController *first = delegate().mainWindowController();
    ASSERT_NE(first, nullptr);
    events.clear();
    calls.clear();
    delegate().showMainWindow();
    EXPECT_EQ(delegate().mainWindowController(), first);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    // Removes the existing window first, so that quitting is the remaining reason for showing
    // none.
    delegate().setMainWindowController(nullptr);
    delegate().applicationWillTerminate(application());
    // Ending the application may log events of its own, which would spoil the check for an empty
    // list.
    events.clear();
    delegate().showMainWindow();
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
    EXPECT_TRUE(events.isEmpty());
}

// The factory hands back a plain window controller that is not a MainWindowController. The
// delegate must end up with none instead of treating it as one.
TEST_F(AppDelegateLaunch, AMainWindowThatCannotBeMadeLeavesNone)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    services().screens.instantiateMainWindowController = []() -> Platform::WindowController * { return new Platform::WindowController; };
    launch();
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
}

TEST_F(AppDelegateLaunch, CentresTheOnboardingWindowByTheVisibleFrame)
{
    // Heights count upwards from the bottom, so the top edge is the bottom margin plus the window
    // height. Across: (1440 - 800) / 2 = 320. Up: 23 + (877 - 600) / 2 + 600 = 761.5, of which the
    // half is dropped.
    EXPECT_EQ(AppDelegate::centeredTopLeft(QRectF(0, 23, 1440, 877), QSizeF(800, 600)), QPointF(320, 761));
    // A frame that starts left of zero shifts the result with it: -100 + (1001 - 400) / 2 = 200.5
    // gives 200, and (501 - 300) / 2 + 300 = 400.5 gives 400.
    EXPECT_EQ(AppDelegate::centeredTopLeft(QRectF(-100, 0, 1001, 501), QSizeF(400, 300)), QPointF(200, 400));
}

TEST_F(AppDelegateLaunch, SampleEntitiesAreLookedForBeforeTheyAreCreated)
{
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    // Writes the sample data before launching, so the launch finds sample projects and a filter
    // already in the database.
    db.generateSampleDataIfNeeded(
        [this](VantryDatabase::DatabaseMutator &m) { VantryDatabase::SampleDataGenerator::generate(m, scheduler.now()); });
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    // The sample data has sample projects and a sample filter, so neither is created again.
    EXPECT_TRUE(callsStartingWith(QStringLiteral("createSample")).isEmpty());
    // Finding the entities sets the same flags as creating them, so a later main window does not
    // search again.
    EXPECT_TRUE(SampleCategories::sampleProjectsCreated);
    EXPECT_TRUE(SampleCategories::sampleFiltersCreated);
    // Sample content is no action of the user, so nothing of it may be left for the Undo command.
    EXPECT_FALSE(db.undoManager().canUndo());
}

// Starts from the same database as the test above, where the entities exist. The one difference is
// the preference, so the create calls come from the skipped search.
TEST_F(AppDelegateLaunch, SkippingTheSearchCreatesBothKindsOfSampleEntities)
{
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    db.generateSampleDataIfNeeded(
        [this](VantryDatabase::DatabaseMutator &m) { VantryDatabase::SampleDataGenerator::generate(m, scheduler.now()); });
    // Set to true, this makes the launch go without the search and create both kinds.
    MainAppPreferences::sharedInstance().set(true, QStringLiteral("AppDelegate.searchForExistingSampleEntities"));
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    EXPECT_EQ(callsStartingWith(QStringLiteral("createSample")),
              (QStringList{QStringLiteral("createSampleProjects"), QStringLiteral("createSampleFilters")}));
}

// An exception in one of the writes must not stop the launch or the other write: the filters are
// still created and flagged, while the projects stay unflagged and are tried again.
TEST_F(AppDelegateLaunch, AFailedSampleWriteIsTriedAgainWithTheNextMainWindow)
{
    openDatabase();
    int attempts = 0;
    services().data.createSampleProjects = [&](VantryDatabase::DatabaseMutator &) {
        // Fails on the first attempt and succeeds from the second on.
        if (++attempts == 1)
            throw std::runtime_error("disk full");
    };
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(SampleCategories::sampleProjectsCreated);
    EXPECT_TRUE(SampleCategories::sampleFiltersCreated);

    // Without this the next call would find the existing window and return early, and no second
    // attempt would take place.
    delegate().setMainWindowController(nullptr);
    delegate().showMainWindow();
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(SampleCategories::sampleProjectsCreated);
}

// The clock is moved by hand to 499 ms and then one more, which pins the delay at exactly 500 ms.
// The integration returned by the set-up decides what the preferences open on.
TEST_F(AppDelegateLaunch, ResumesAPendingIntegrationSetUpHalfASecondLater)
{
    openDatabase();
    markOnboardingCompleted();
    setStoredRunCount(9);
    int processed = 0;
    services().screens.processResumableIntegrationSetup = [&](VantryDatabase::PotentiallyMutableDatabase &) {
        ++processed;
        return IntegrationDescriptor::fromRawValue(QStringLiteral("com.apple.CallHistory"));
    };
    launch();
    advance(499ms);
    EXPECT_EQ(processed, 0);
    advance(1ms);
    EXPECT_EQ(processed, 1);
    auto &preferences = delegate().preferencesController();
    EXPECT_TRUE(preferences.window()->isVisible());
    auto *pane = qobject_cast<IntegrationsPreferencesViewController *>(preferences.currentViewController());
    ASSERT_NE(pane, nullptr);
    // The raw value returned above has to arrive as the call history kind, already in the state of
    // being added, not just selected in the list.
    EXPECT_EQ(pane->shownIntegration(), IntegrationDescriptor(IntegrationDescriptor::Kind::callHistory));
    EXPECT_EQ(pane->presentation(), IntegrationsPreferencesViewController::Presentation::addingIntegration);
}

// The exception is thrown from delayed work, so it must be caught there; the count shows that the
// step ran and that the closed preferences are a result of the failure.
TEST_F(AppDelegateLaunch, AFailedIntegrationResumeOpensNothing)
{
    openDatabase();
    markOnboardingCompleted();
    setStoredRunCount(9);
    int processed = 0;
    // The return type is written out because a body that ends in a throw would be deduced as void,
    // which does not fit the service's signature.
    services().screens.processResumableIntegrationSetup =
        [&](VantryDatabase::PotentiallyMutableDatabase &) -> std::optional<IntegrationDescriptor> {
        ++processed;
        throw std::runtime_error("network gone");
    };
    launch();
    advance(500ms);
    EXPECT_EQ(processed, 1);
    EXPECT_FALSE(preferencesWindowVisible());
}

// No database is opened here, so the steps that need one are left out: neither the resume nor the
// sample data runs.
TEST_F(AppDelegateLaunch, WithoutADatabaseNoIntegrationResumeIsTried)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    int processed = 0;
    services().screens.processResumableIntegrationSetup = [&](VantryDatabase::PotentiallyMutableDatabase &) {
        ++processed;
        return IntegrationDescriptor::fromRawValue(QStringLiteral("com.apple.Reminders"));
    };
    launch();
    // Twice the resume delay, so a call that was scheduled would have come due.
    advance(1s);
    EXPECT_EQ(processed, 0);
    EXPECT_FALSE(preferencesWindowVisible());
    EXPECT_FALSE(calls.contains(QStringLiteral("generateSampleData")));
}

TEST_F(AppDelegateLaunch, InAppNotificationCheckStartsFiveSecondsAfterLaunch)
{
    Platform::Bundle bundle(QStringLiteral("Vantry"), QStringLiteral("info.norvaxel.Vantry2"));
    // The main bundle is shared by the whole process, so a copy is kept and put back at the end.
    const Platform::Bundle previous = Platform::Bundle::main();
    Platform::Bundle::setMain(bundle);
    markOnboardingCompleted();
    setStoredRunCount(9);
    services().updates.notificationsBaseURL = QStringLiteral("https://updates.test/notifications/");
    // Supplies the parts of the list's address: a file name and two version values, the second of
    // them absent.
    services().updates.prepareInAppNotificationCheck = [](const QString &identifier) {
        EXPECT_EQ(identifier, QStringLiteral("info.norvaxel.Vantry2"));
        return MainApplicationServices::InAppNotificationInputs{
            QStringLiteral("main"), std::pair(std::optional(QStringLiteral("2.0 beta&x")), std::optional<QString>())};
    };
    launch();
    // One millisecond short of the delay, so nothing may have been requested yet.
    advance(4999ms);
    EXPECT_TRUE(callsStartingWith(QStringLiteral("notificationsList:")).isEmpty());
    advance(1ms);
    // The timer starts work that goes on through the main queue, so the request is waited for
    // instead of expected at once.
    EXPECT_TRUE(waitForMainQueue([this] { return !callsStartingWith(QStringLiteral("notificationsList:")).isEmpty(); }));
    // The address is the base, the file name and ".plist", followed by the two values. In the
    // first, the space becomes %20 and the ampersand %26, since a bare ampersand would start a new
    // parameter; the absent value is written as "nil".
    EXPECT_EQ(callsStartingWith(QStringLiteral("notificationsList:")),
              QStringList{QStringLiteral("notificationsList:https://updates.test/notifications/main.plist?n=2.0%20beta%26x&o=nil")});
    EXPECT_TRUE(calls.contains(QStringLiteral("checkForNotifications")));
    Platform::Bundle::setMain(previous);
}

TEST_F(AppDelegateLaunch, NoInAppNotificationCheckWhenSwitchedOff)
{
    Platform::Bundle::setMain(Platform::Bundle(QStringLiteral("Vantry"), QStringLiteral("info.norvaxel.Vantry2")));
    MainAppPreferences::sharedInstance().setInAppNotificationsEnabled(false);
    markOnboardingCompleted();
    launch();
    // Twice the usual delay, and the pending work is run afterwards too, so a check that was
    // merely late would still show up.
    advance(10s);
    scheduler.runPending();
    EXPECT_FALSE(calls.contains(QStringLiteral("checkForNotifications")));
}

#include "AppDelegateLaunchTest.moc"

// Uses the fixture with scripted alerts, because the user's notice about the restored settings is
// part of what is checked.
class AppDelegateDamagedPreferences : public ShellWithAlertsTestFixture { };

TEST_F(AppDelegateDamagedPreferences, ADamagedSettingsFileTakesThePreviousStartsCopyAndSaysSoOnce)
{
    markOnboardingCompleted();
    setStoredRunCount(5);
    // The copy has to be taken while the settings file is still whole; made after the damage it
    // would hold nothing to restore.
    ASSERT_TRUE(VantryLegacy::PreferencesHolder::backUpDefaultsDomain(MainAppPreferences::defaultsDomainName));
    {
        // The file lives in its own block so that it is flushed and closed before the settings are
        // read again.
        QFile file(MainAppPreferences::sharedInstance().defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // JSON cut off in the middle of a key, as a write that was interrupted would leave it.
        file.write("{\"runCount\": 5, \"onboardingHas");
    }
    // Confirms the precondition: without recognised damage the launch would have no reason to turn
    // to the copy.
    ASSERT_TRUE(MainAppPreferences::sharedInstance().defaults().isDamaged());

    delegate().awakeFromNib();
    launch();

    // The settings of the previous start hold: no second onboarding.
    EXPECT_EQ(delegate().onboardingController(), nullptr);
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    EXPECT_TRUE(MainAppPreferences::sharedInstance().onboardingHasCompleted());
    // The copy's 5 plus this launch. Settings started afresh would give 1 here.
    EXPECT_EQ(MainAppPreferences::sharedInstance().getInt(QStringLiteral("runCount")), 6);
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Your settings were restored"));
    EXPECT_TRUE(alerts.last().asSheet);

    // The restored file is sound: nothing more to say at the next start.
    alerts.completePendingSheets();
    // Repeats the start-up step on the restored file. The count staying at 1 shows that the notice
    // belongs to the damage and does not come with every start.
    delegate().awakeFromNib();
    EXPECT_EQ(alerts.presentedCount(), 1);
}
