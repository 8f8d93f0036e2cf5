/*
 * Drives an Application through launching, running and terminating, and compares the order of the
 * delegate's calls with what each phase allows. The fixture joins one Application to a delegate
 * that logs each hook by a short name, and most checks compare that log. Some tests call the
 * application's methods directly, while others let run() turn the event loop and act from zero
 * timers or a raised SIGTERM. The last tests cover the translation between Qt's keyboard modifiers
 * and the program's own flags.
 */
#include "Platform/AppKit/Application.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <functional>

using namespace Platform;

namespace {

// Logs every hook it hears, and answers termination as told.
class LoggingDelegate : public ApplicationDelegate {
public:
    QStringList log;
    // Read when the termination question is asked, so a test can change it between two calls of
    // terminate().
    TerminateReply reply = TerminateReply::TerminateNow;
    bool terminateAfterLastWindow = false;
    // The two functions run inside their hook, which lets a test act while the application is
    // still waiting for the hook to return. Left empty, they are skipped.
    std::function<void(Application &)> onDidFinish;
    std::function<void(Application &)> onShouldTerminate;

    void applicationWillFinishLaunching(Application &) override { log << "willFinish"; }
    void applicationDidFinishLaunching(Application &app) override
    {
        log << "didFinish";
        if (onDidFinish)
            onDidFinish(app);
    }
    TerminateReply applicationShouldTerminate(Application &app) override
    {
        // Logged before the function runs, so whatever the function sets off appears after this
        // entry.
        log << "shouldTerminate";
        if (onShouldTerminate)
            onShouldTerminate(app);
        return reply;
    }
    void applicationWillTerminate(Application &) override { log << "willTerminate"; }
    void applicationWillEndSession(Application &) override { log << "willEndSession"; }
    void applicationDidBecomeActive(Application &) override { log << "active"; }
    void applicationDidResignActive(Application &) override { log << "resign"; }
    bool applicationShouldTerminateAfterLastWindowClosed(Application &) override
    {
        log << "lastWindow?";
        return terminateAfterLastWindow;
    }
    void applicationOpenURLs(Application &, const QList<QUrl> &urls) override
    {
        for (const QUrl &url : urls)
            log << "url:" + url.toString();
    }
    bool applicationOpenFile(Application &, const QString &path) override
    {
        log << "file:" + path;
        return true;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.setDelegate(&delegate);
        Application::setShared(&app);
    }
    // The application is a member and dies after TearDown(), so the shared pointer is cleared here
    // while it is still valid.
    void TearDown() override { Application::setShared(nullptr); }

    Application app;
    LoggingDelegate delegate;
};

TEST_F(ApplicationTest, LaunchTellsWillThenDidAndDeliversEarlyOpenRequestsBetween)
{
    // Requests made before launching are held back. They are delivered between the two launch
    // hooks, files before URLs, although the URL was asked for first here.
    app.openURLs({QUrl("vantry2://open/recap")});
    app.openFiles({"/tmp/a.vantrysbackup"});
    EXPECT_TRUE(delegate.log.isEmpty());

    app.finishLaunching();
    EXPECT_EQ(delegate.log, QStringList({"willFinish", "file:/tmp/a.vantrysbackup", "url:vantry2://open/recap", "didFinish"}));
    EXPECT_EQ(app.phase(), Application::Phase::Running);

    // Once launched, requests go straight to the delegate; launching never repeats.
    app.openURLs({QUrl("vantry2://later")});
    app.finishLaunching();
    // Skips the four launch entries. Only the later URL is left, which shows that the second
    // finishLaunching() called no hook.
    EXPECT_EQ(delegate.log.mid(4), QStringList({"url:vantry2://later"}));
}

TEST_F(ApplicationTest, TerminateNowTellsWillTerminateOnce)
{
    app.finishLaunching();
    delegate.log.clear();
    app.terminate();
    // The application has already terminated, so the second call neither asks nor tells the
    // delegate again.
    app.terminate();
    EXPECT_EQ(delegate.log, QStringList({"shouldTerminate", "willTerminate"}));
    EXPECT_EQ(app.phase(), Application::Phase::Terminated);
}

TEST_F(ApplicationTest, TerminateCancelKeepsRunningAndCanBeAskedAgain)
{
    app.finishLaunching();
    delegate.log.clear();
    delegate.reply = TerminateReply::TerminateCancel;
    app.terminate();
    // A refusal returns the application to Running, which is what allows the next terminate() to
    // ask afresh.
    EXPECT_EQ(app.phase(), Application::Phase::Running);
    delegate.reply = TerminateReply::TerminateNow;
    app.terminate();
    EXPECT_EQ(delegate.log, QStringList({"shouldTerminate", "shouldTerminate", "willTerminate"}));
}

TEST_F(ApplicationTest, TerminateLaterWaitsForThePositiveReply)
{
    app.finishLaunching();
    delegate.log.clear();
    delegate.reply = TerminateReply::TerminateLater;
    app.terminate();
    EXPECT_EQ(app.phase(), Application::Phase::AwaitingTerminationReply);
    // A second request while waiting is not a second question.
    app.terminate();
    EXPECT_EQ(delegate.log, QStringList({"shouldTerminate"}));

    app.replyToApplicationShouldTerminate(true);
    // The first reply settled the question, so this one adds no second "willTerminate".
    app.replyToApplicationShouldTerminate(true);
    EXPECT_EQ(delegate.log, QStringList({"shouldTerminate", "willTerminate"}));
    EXPECT_EQ(app.phase(), Application::Phase::Terminated);
}

TEST_F(ApplicationTest, TerminateLaterWithNegativeReplyCancels)
{
    app.finishLaunching();
    delegate.reply = TerminateReply::TerminateLater;
    app.terminate();
    app.replyToApplicationShouldTerminate(false);
    EXPECT_EQ(app.phase(), Application::Phase::Running);
    EXPECT_FALSE(delegate.log.contains("willTerminate"));

    // A stray reply without a pending question does nothing.
    app.replyToApplicationShouldTerminate(true);
    EXPECT_EQ(app.phase(), Application::Phase::Running);
}

TEST_F(ApplicationTest, ReplyGivenInsideShouldTerminateIsHonoured)
{
    app.finishLaunching();
    delegate.reply = TerminateReply::TerminateLater;
    // The reply arrives before the delegate has returned TerminateLater. It must not be lost, or
    // the application would wait for an answer that was already given.
    delegate.onShouldTerminate = [](Application &a) { a.replyToApplicationShouldTerminate(true); };
    app.terminate();
    EXPECT_EQ(app.phase(), Application::Phase::Terminated);
    EXPECT_EQ(delegate.log.count("willTerminate"), 1);
}

TEST_F(ApplicationTest, RunLeavesTheEventLoopAfterAnOrderlyTermination)
{
    delegate.reply = TerminateReply::TerminateLater;
    // The timer puts terminate() off until the loop runs, after the launch hook has returned. The
    // application is the timer's context object, so the call is dropped if the application is
    // gone.
    delegate.onDidFinish = [](Application &a) { QTimer::singleShot(0, &a, [&a] { a.terminate(); }); };
    delegate.onShouldTerminate = [](Application &a) { QTimer::singleShot(0, &a, [&a] { a.replyToApplicationShouldTerminate(true); }); };
    // run() does the launching itself, so finishLaunching() is not called first, and it returns
    // once the delayed reply has ended the program.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(delegate.log, QStringList({"willFinish", "didFinish", "shouldTerminate", "willTerminate"}));
}

TEST_F(ApplicationTest, QuittingBehindItsBackStillTellsWillTerminateOnce)
{
    // Quitting through Qt passes by terminate(), so the delegate is not asked, but it still hears
    // that the program ends.
    delegate.onDidFinish = [](Application &a) { QTimer::singleShot(0, &a, [] { QCoreApplication::quit(); }); };
    app.run();
    EXPECT_EQ(delegate.log.count("willTerminate"), 1);
    EXPECT_FALSE(delegate.log.contains("shouldTerminate"));
}

TEST_F(ApplicationTest, ActivationChangesReachTheDelegateOnce)
{
    app.applicationStateDidChange(Qt::ApplicationActive);
    app.applicationStateDidChange(Qt::ApplicationActive);
    app.applicationStateDidChange(Qt::ApplicationInactive);
    // Hidden after Inactive is no change, as both mean not active. Four states thus give two
    // entries.
    app.applicationStateDidChange(Qt::ApplicationHidden);
    EXPECT_EQ(delegate.log, QStringList({"active", "resign"}));
    EXPECT_FALSE(app.isActive());
}

TEST_F(ApplicationTest, LastWindowClosedTerminatesOnlyWhenTheDelegateSaysSo)
{
    app.finishLaunching();
    delegate.log.clear();
    app.lastWindowDidClose();
    // The delegate is asked each time the last window closes; its false answer means that no
    // termination question follows.
    EXPECT_EQ(delegate.log, QStringList({"lastWindow?"}));
    delegate.terminateAfterLastWindow = true;
    app.lastWindowDidClose();
    EXPECT_EQ(delegate.log, QStringList({"lastWindow?", "lastWindow?", "shouldTerminate", "willTerminate"}));
}

TEST_F(ApplicationTest, TerminationSignalTakesTheOrderlyPath)
{
    app.finishLaunching();
    delegate.log.clear();
    // Must come before raise(), since the default action of SIGTERM would end the test process.
    app.installTerminationSignalHandlers();
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The signal only starts the termination; the event loop has to turn before the phase changes,
    // hence the wait.
    ASSERT_TRUE(VantryTest::waitFor([&] { return app.phase() == Application::Phase::Terminated; }));
    EXPECT_EQ(delegate.log, QStringList({"shouldTerminate", "willTerminate"}));
}

// A SIGTERM that comes while the program still starts (before the loop runs) is not lost, and
// it ends the program once the loop runs instead of killing it on the spot.
TEST_F(ApplicationTest, ATerminationSignalBeforeTheLoopRunsEndsItOnceItRuns)
{
    app.installTerminationSignalHandlers();
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The signal has arrived but changed nothing yet. run() below still goes through both launch
    // hooks before it asks to terminate.
    EXPECT_EQ(app.phase(), Application::Phase::NotLaunched);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(delegate.log, QStringList({"willFinish", "didFinish", "shouldTerminate", "willTerminate"}));
}

// A logout through the session manager asks for what must be kept; the program itself goes on
// until the session ends it.
TEST_F(ApplicationTest, TheSessionEndingAsksTheDelegateToKeepItsDataOnly)
{
    app.sessionWillEnd();
    EXPECT_TRUE(delegate.log.isEmpty()) << "nothing to keep before launching";
    app.finishLaunching();
    delegate.log.clear();
    app.sessionWillEnd();
    EXPECT_EQ(delegate.log, QStringList({"willEndSession"}));
    // Unlike terminate(), the end of the session asks no question and leaves the phase alone.
    EXPECT_EQ(app.phase(), Application::Phase::Running);
}

TEST(ModifierFlagsTest, CtrlCountsAsCommandAndControlAndAltAsOption)
{
    struct Case {
        Qt::KeyboardModifiers qt;
        ModifierFlags ours;
    };
    const Case cases[] = {
        {Qt::NoModifier, {}},
        {Qt::ShiftModifier, ModifierFlag::Shift},
        {Qt::ControlModifier, ModifierFlag::Command | ModifierFlag::Control},
        {Qt::AltModifier, ModifierFlag::Option},
        {Qt::ShiftModifier | Qt::AltModifier, ModifierFlag::Shift | ModifierFlag::Option},
        // The Super key has no part in the system's shortcuts.
        {Qt::MetaModifier, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modifierFlagsFromQt(c.qt), c.ours) << int(c.qt);
    }
    // Ctrl stands for both Command and Control, so the way back maps either of the two to Ctrl.
    EXPECT_EQ(qtModifiersFromFlags(ModifierFlag::Command), Qt::ControlModifier);
    EXPECT_EQ(qtModifiersFromFlags(ModifierFlag::Control), Qt::ControlModifier);
    EXPECT_EQ(qtModifiersFromFlags(ModifierFlag::Alt | ModifierFlag::Shift), Qt::AltModifier | Qt::ShiftModifier);
}

TEST(ModifierFlagsTest, OverrideStandsInForTheKeyboard)
{
    Application::setModifierFlagsOverride(ModifierFlags(ModifierFlag::Option));
    EXPECT_EQ(Application::currentModifierFlags(), ModifierFlags(ModifierFlag::Option));
    // The override is static and would carry over into later tests, so it is removed here. The
    // next line then reads the actual keyboard and expects no modifier to be held.
    Application::setModifierFlagsOverride(std::nullopt);
    EXPECT_EQ(Application::currentModifierFlags(), ModifierFlags());
}

} // namespace
