// Quitting, becoming active and the spacing of database flush requests; menu validation.
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Frameworks/Packages/SoftwareUpdate/Updater.h"
#include "Frameworks/Packages/SoftwareUpdate/UserDriver.h"

#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QApplication>
#include <QCoreApplication>

using namespace std::chrono_literals;

namespace {

// Drives the application delegate through activation, quitting and menu validation, and watches
// the flush notifications it posts. An observer installed in SetUp stores the scheduler's time for
// each post, so tests count posts without waiting in real time. The flush spacing cases call the
// delegate directly, while the other tests go through launch() first. Stored settings, running
// helpers and replaced services have to be in place before launch(). Two parameterised suites
// build on the same fixture, one for sequences of timed steps and one for menu items.
class AppDelegateTermination : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // Has to equal the name the observer below registers for; otherwise posts would go
        // unrecorded and the counts would stay at zero.
        services().data.flushRequestedNotificationName = QStringLiteral("Test.FlushRequested");
        m_token = Platform::NotificationCenter::defaultCenter().addObserver(QStringLiteral("Test.FlushRequested"), nullptr,
                                                                            [this](const Platform::Notification &notification) {
                                                                                // Checked inside the observer, so any test that
                                                                                // causes a post also verifies that it carries
                                                                                // neither a sender nor user info.
                                                                                EXPECT_EQ(notification.object, nullptr);
                                                                                EXPECT_TRUE(notification.userInfo.isEmpty());
                                                                                // The scheduler's time, not the system's, which lets
                                                                                // a test compare the last entry with the delegate's
                                                                                // own record of its last request.
                                                                                flushPosts << scheduler.now();
                                                                            });
    }
    void TearDown() override
    {
        // The observer captures this fixture, and the default centre is not owned by it. Removing
        // the observer first keeps the base class's tear-down from adding posts and leaves no
        // callback pointing at a destroyed object.
        Platform::NotificationCenter::defaultCenter().removeObserver(m_token);
        ShellTestFixture::TearDown();
    }

    void becomeActive() { delegate().applicationDidBecomeActive(application()); }

    QList<QDateTime> flushPosts;

private:
    Platform::ObservationToken m_token;
};

struct FlushStep {
    enum Kind { becomeActive, mainWindowCreated, clockSetBack, terminate } kind;
    // How long after the previous step (for clockSetBack: how far the clock goes back).
    std::chrono::milliseconds after;
};

struct FlushCase {
    const char *name;
    QList<FlushStep> steps;
    // The total over all steps, not the number for the last one.
    int expectedPosts;
};

class FlushSpacing : public AppDelegateTermination, public ::testing::WithParamInterface<FlushCase> { };

// Becoming active posts if nothing was posted before or if at least 30 seconds have passed since
// the last post: a second activation after 29,999 ms leaves one post, after 30,000 ms it makes
// two. Creating the main window and terminating post regardless of the spacing, and their posts
// also restart it.
TEST_P(FlushSpacing, PostsAtMostEveryThirtySeconds)
{
    for (const FlushStep &step : GetParam().steps) {
        if (step.kind == FlushStep::clockSetBack) {
            // Here the duration is the size of the jump, not elapsed time, so the step must skip
            // advance() below. A value of 60,000 ms makes the clock read one minute earlier.
            scheduler.setWallClock(scheduler.now().addMSecs(-step.after.count()));
            continue;
        }
        advance(step.after);
        switch (step.kind) {
        case FlushStep::becomeActive:
            becomeActive();
            break;
        case FlushStep::mainWindowCreated:
            // Dropping the current controller first makes showMainWindow() create one, which is
            // the event this step stands for.
            delegate().setMainWindowController(nullptr);
            delegate().showMainWindow();
            break;
        case FlushStep::terminate:
            delegate().applicationWillTerminate(application());
            break;
        // Already handled before the switch; listed so that the switch names all kinds.
        case FlushStep::clockSetBack:
            break;
        }
    }
    EXPECT_EQ(flushPosts.size(), GetParam().expectedPosts);
    // constLast() needs a non-empty list, so a run without posts is reported by the count check
    // alone.
    if (!flushPosts.isEmpty()) {
        EXPECT_EQ(delegate().lastFlushRequestTime(), flushPosts.constLast());
    }
}

// Take the last post at second 0 and the clock set back to -60. Activations after 45, 44 and 1
// seconds read -15, 29 and 30, so only the third posts, giving two in all. With terminate one
// second after the jump, a post is made at -59 and becomes the new reference; the activation at
// -29 is exactly 30 seconds later and posts too, giving three.
INSTANTIATE_TEST_SUITE_P(
    AppDelegateTermination, FlushSpacing,
    ::testing::Values(
        FlushCase{"FirstRequestAlwaysPosts", {{FlushStep::becomeActive, 0ms}}, 1},
        FlushCase{"TwiceWithinThirtySeconds", {{FlushStep::becomeActive, 0ms}, {FlushStep::becomeActive, 29'999ms}}, 1},
        FlushCase{"ExactlyThirtySecondsLater", {{FlushStep::becomeActive, 0ms}, {FlushStep::becomeActive, 30'000ms}}, 2},
        FlushCase{"MainWindowRestartsTheSpacing",
                  {{FlushStep::mainWindowCreated, 0ms}, {FlushStep::becomeActive, 10'000ms}, {FlushStep::becomeActive, 21'000ms}},
                  2},
        FlushCase{"MainWindowIgnoresTheSpacing", {{FlushStep::becomeActive, 0ms}, {FlushStep::mainWindowCreated, 1'000ms}}, 2},
        FlushCase{"ClockSetBackHoldsSpacedRequests",
                  {{FlushStep::becomeActive, 0ms},
                   {FlushStep::clockSetBack, 60'000ms},
                   {FlushStep::becomeActive, 45'000ms},
                   {FlushStep::becomeActive, 44'000ms},
                   {FlushStep::becomeActive, 1'000ms}},
                  2},
        FlushCase{"ClockSetBackDoesNotHoldUnspacedPosts",
                  {{FlushStep::becomeActive, 0ms},
                   {FlushStep::clockSetBack, 60'000ms},
                   {FlushStep::terminate, 1'000ms},
                   {FlushStep::becomeActive, 30'000ms}},
                  3},
        FlushCase{"QuittingPostsOnceMore", {{FlushStep::becomeActive, 0ms}, {FlushStep::terminate, 1'000ms}}, 2}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(AppDelegateTermination, QuittingDuringTheFirstOnboardingQuitsAtOnce)
{
    // The onboarding is not marked as completed here, so launching opens it instead of the main
    // window.
    launch();
    ASSERT_NE(delegate().onboardingController(), nullptr);
    // Drops what the launch recorded, so that constFirst() below is the first event of quitting.
    events.clear();
    calls.clear();

    application().terminate();

    // Usage events are already on disk: nothing is left to wait for.
    EXPECT_EQ(application().phase(), Platform::Application::Phase::Terminated);
    EXPECT_TRUE(delegate().isTerminating());
    EXPECT_EQ(delegate().onboardingController(), nullptr);
    // The onboarding is gone and no main window took its place: abandoning it by quitting must not
    // continue as if it had been finished.
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.constFirst().name, QStringLiteral("AppDelegate.terminatingDuringOnboarding"));
    EXPECT_TRUE(events.constFirst().isCritical());
    EXPECT_TRUE(eventNames().contains(QStringLiteral("AppDelegate.initialOnboardingAbandoned")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("AppDelegate.showMainWindow")));
}

TEST_F(AppDelegateTermination, QuittingAfterTheOnboardingQuitsAtOnceWithAFinalFlush)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    becomeActive();
    advance(1s);
    // Only the difference matters, so posts made by launching or activating do not disturb the
    // check. Quitting comes one second later, well within the 30 second spacing, which shows that
    // the final flush is not held back.
    const int before = int(flushPosts.size());
    application().terminate();
    EXPECT_EQ(application().phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(flushPosts.size(), before + 1);
    EXPECT_TRUE(delegate().isTerminating());
    EXPECT_FALSE(eventNames().contains(QStringLiteral("AppDelegate.terminatingDuringOnboarding")));
}

TEST_F(AppDelegateTermination, ClosingTheLastWindowQuits)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    EXPECT_TRUE(delegate().applicationShouldTerminateAfterLastWindowClosed(application()));
    EXPECT_TRUE(delegate().applicationSupportsSecureRestorableState(application()));
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    delegate().mainWindowController()->close();
    // Qt tells of the last window only from inside its event loop; this is that notice.
    application().lastWindowDidClose();
    EXPECT_EQ(application().phase(), Platform::Application::Phase::Terminated);
}

TEST_F(AppDelegateTermination, OpeningTheOnboardingFromTheMenuDoesNotQuit)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    launch();
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    delegate().showOnboarding();
    EXPECT_EQ(application().phase(), Platform::Application::Phase::Running);
    // Opening the onboarding replaces the main window. Its controller is gone, yet the application
    // keeps running, unlike when the user closes the last window.
    EXPECT_EQ(delegate().mainWindowController(), nullptr);
}

// A user driver that remembers what it was told.
class RecordingUserDriver final : public SoftwareUpdate::UserDriver {
public:
    void showUpdateNotFound(const QString &) override { ++shown; }
    int shown = 0;
};

struct ValidationCase {
    const char *name;
    QString action;
    // One entry for each running helper; an empty list means that none runs.
    QList<std::optional<QString>> helperVersions;
    bool onboardingOpen;
    bool hasUpdater;
    bool hasUserDriver;
    bool expectedEnabled;
    // The item starts out hidden, so true means that validation did not reveal it.
    bool expectedHidden;
};

class MenuValidation : public AppDelegateTermination, public ::testing::WithParamInterface<ValidationCase> { };

TEST_P(MenuValidation, EnablesAndShowsItemsByTheApplicationsState)
{
    const ValidationCase &c = GetParam();
    markOnboardingCompleted();
    setStoredRunCount(9);
    // Counts up from 10 so that several helpers in one case would get different process ids.
    qint64 pid = 10;
    for (const auto &version : c.helperVersions)
        runningHelpers << runningHelper(pid++, version);
    // Declared before the updater that receives its address, and therefore destroyed after it.
    RecordingUserDriver driver;
    SoftwareUpdate::Updater updater(&driver, QStringLiteral("2.0.0"));
    // Updater and user driver can be absent independently, and the effects differ: without an
    // updater the update item is shown but disabled, without a user driver it stays enabled but
    // hidden.
    services().updates.updater = [&]() -> SoftwareUpdate::Updater * { return c.hasUpdater ? &updater : nullptr; };
    services().updates.userDriver = [&]() -> SoftwareUpdate::UserDriver * { return c.hasUserDriver ? &driver : nullptr; };
    launch();
    if (c.onboardingOpen)
        delegate().showOnboarding();

    Platform::MenuItem item(QStringLiteral("Item"), c.action);
    // Starting hidden makes revealing observable. With a visible item, a case expecting it to be
    // shown would pass even if validation never touched it.
    item.setHidden(true);
    EXPECT_EQ(delegate().validateMenuItem(item), c.expectedEnabled);
    EXPECT_EQ(item.isHidden(), c.expectedHidden);
}

// A running helper of version 1.8.3 leaves the start item enabled, while 2024.3 disables it. An
// open onboarding disables both the onboarding and the newsletter items. The last case has an open
// onboarding and neither updater nor driver, yet an unrelated action stays enabled and its
// visibility is left alone.
INSTANTIATE_TEST_SUITE_P(
    AppDelegateTermination, MenuValidation,
    ::testing::Values(
        ValidationCase{"NoAction", QString(), {}, false, true, true, true, true},
        ValidationCase{"StartHelperWithNoneRunning", QStringLiteral("startHelper:"), {}, false, true, true, true, true},
        ValidationCase{
            "StartHelperWithFirstGeneration", QStringLiteral("startHelper:"), {QStringLiteral("1.8.3")}, false, true, true, true, true},
        ValidationCase{
            "StartHelperWithCurrentGeneration", QStringLiteral("startHelper:"), {QStringLiteral("2024.3")}, false, true, true, false, true},
        ValidationCase{"CheckForUpdates", QStringLiteral("checkForUpdates:"), {}, false, true, true, true, false},
        ValidationCase{"CheckForUpdatesWithoutUpdater", QStringLiteral("checkForUpdates:"), {}, false, false, true, false, false},
        ValidationCase{"CheckForUpdatesWithoutUserDriver", QStringLiteral("checkForUpdates:"), {}, false, true, false, true, true},
        ValidationCase{"OnboardingWhileNoneOpen", QStringLiteral("showOnboarding:"), {}, false, true, true, true, true},
        ValidationCase{"OnboardingWhileOneOpen", QStringLiteral("showOnboarding:"), {}, true, true, true, false, true},
        ValidationCase{"NewsletterWhileOneOpen", QStringLiteral("showNewsletterSignupForm:"), {}, true, true, true, false, true},
        ValidationCase{"WebAppHelpIsShown", QStringLiteral("showWebAppHelp:"), {}, false, true, true, true, false},
        ValidationCase{"WebAPIHelpIsShown", QStringLiteral("showWebAPIHelp:"), {}, false, true, true, true, false},
        ValidationCase{"ZapierHelpIsShown", QStringLiteral("showZapierHelp:"), {}, false, true, true, true, false},
        ValidationCase{"OtherAction", QStringLiteral("showPreferences:"), {}, true, false, false, true, true}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(AppDelegateTermination, TheMainMenuIsValidatedByTheDelegate)
{
    markOnboardingCompleted();
    setStoredRunCount(9);
    // Version 2.0.0 already counts as the current generation, so the start item has to be refused
    // while this helper runs.
    runningHelpers << runningHelper(7, QStringLiteral("2.0.0"));
    launch();
    std::shared_ptr<Platform::Menu> menu = delegate().mainMenu();
    std::shared_ptr<Platform::MenuItem> startItem;
    // Finds the item by its action name one level down, so a changed title or position does not
    // break the test. If several matched, the last would be used.
    for (const auto &top : menu->items())
        if (top->submenu())
            for (const auto &item : top->submenu()->items())
                if (item->actionName() == u"startHelper:")
                    startItem = item;
    ASSERT_TRUE(startItem);
    // Removes calls recorded during launch; a startHelper entry from there would make the checks
    // below misleading.
    calls.clear();
    // A refused item reports false and its action does not run, so both the result and the
    // recorded calls are checked.
    EXPECT_FALSE(startItem->trigger());
    EXPECT_FALSE(calls.contains(QStringLiteral("startHelper")));
    // The same item is triggered again without a new launch or a rebuilt menu, so its state has to
    // be worked out anew at the trigger and not kept from the first attempt.
    runningHelpers.clear();
    EXPECT_TRUE(startItem->trigger());
    EXPECT_TRUE(calls.contains(QStringLiteral("startHelper")));
}

} // namespace
