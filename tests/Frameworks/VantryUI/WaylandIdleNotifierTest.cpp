// The compositor's idle notifications, against the real compositors started headless by the test:
// KWin offers ext-idle-notify-v1 (and KDE's protocol), sway 1.7 only KDE's.
#include "Frameworks/VantryUI/SessionIdleTimeSource.h"
#include "Frameworks/VantryUI/WaylandIdleNotifier.h"
#include "tests/Platform/WindowServer/WaylandTestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using VantryTest::waitFor;
using VantryTest::WaylandTestDesktop;
using VantryUI::WaylandIdleNotifier;

namespace {

// Runs its tests once for each compositor, with a newly started desktop for every test, so
// stopping it in one test does not affect the next.
class WaylandIdleNotifierTest : public ::testing::TestWithParam<WaylandTestDesktop::Compositor> {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<WaylandTestDesktop>(GetParam());
        // start() returns an empty string on success and otherwise the reason. A compositor that
        // cannot be started skips the test instead of failing it.
        if (const QString reason = desktop->start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    std::unique_ptr<WaylandTestDesktop> desktop;
};

TEST_P(WaylandIdleNotifierTest, IdleOnceNoInputCameForTheThresholdAndPresentAtTheNextInput)
{
    WaylandIdleNotifier notifier;
    ASSERT_TRUE(notifier.open(desktop->waylandDisplay().toLocal8Bit()));
    EXPECT_EQ(notifier.protocol(), GetParam() == WaylandTestDesktop::Compositor::KWin ? WaylandIdleNotifier::Protocol::ExtIdleNotify
                                                                                      : WaylandIdleNotifier::Protocol::KdeIdle);
    const auto threshold = 1500ms;
    // Input right before the first question restarts the compositor's count, so the answer has to
    // be zero.
    ASSERT_TRUE(desktop->userActs());
    EXPECT_EQ(notifier.idleTime(threshold), 0ms) << "the compositor says nothing before the threshold";
    // idleTime() returns an optional. An empty one compares as less than any duration, so a
    // missing answer keeps the wait going and never passes as idle.
    ASSERT_TRUE(waitFor([&] { return notifier.idleTime(threshold) >= threshold; }, 20000));
    // The idle time grows from the threshold on.
    const auto first = *notifier.idleTime(threshold);
    // The condition never holds, so this is simply a pause of 300 ms in which the idle time can
    // grow.
    waitFor([] { return false; }, 300);
    EXPECT_GT(*notifier.idleTime(threshold), first);

    ASSERT_TRUE(desktop->userActs());
    EXPECT_TRUE(waitFor([&] { return notifier.idleTime(threshold) == 0ms; }, 10000)) << "input ends the idle time";
    EXPECT_TRUE(waitFor([&] { return notifier.idleTime(threshold) >= threshold; }, 20000)) << "and the count starts again";
}

TEST_P(WaylandIdleNotifierTest, ANewThresholdIsAskedForAfresh)
{
    WaylandIdleNotifier notifier;
    ASSERT_TRUE(notifier.open(desktop->waylandDisplay().toLocal8Bit()));
    // Half a second of idleness is reached first. Asking for 60 seconds must then give zero, not
    // the answer obtained for the shorter threshold.
    ASSERT_TRUE(waitFor([&] { return notifier.idleTime(500ms) >= 500ms; }, 20000));
    EXPECT_EQ(notifier.idleTime(60s), 0ms) << "not idle for a minute yet, whatever the shorter timeout said";
}

TEST_P(WaylandIdleNotifierTest, ALostCompositorEndsTheAnswers)
{
    WaylandIdleNotifier notifier;
    ASSERT_TRUE(notifier.open(desktop->waylandDisplay().toLocal8Bit()));
    // Tests that there is an answer at all; an idle time of zero passes. Without this, the missing
    // answer after stop() would prove nothing.
    ASSERT_TRUE(notifier.idleTime(10s));
    desktop->stop();
    EXPECT_TRUE(waitFor([&] { return !notifier.idleTime(10s).has_value(); }, 10000));
}

TEST_P(WaylandIdleNotifierTest, TheSessionsIdleTimeComesFromTheCompositorInAWaylandSession)
{
    // The session is described by environment variables, so they are set before the source is
    // created. DISPLAY is removed to leave no X11 display to ask.
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", desktop->waylandDisplay().toLocal8Bit());
    qputenv("XDG_SESSION_TYPE", "wayland");
    VantryUI::SessionIdleTimeSource source;
    EXPECT_EQ(source.idleTime(), 0ms);
    EXPECT_EQ(source.activeBackend(), GetParam() == WaylandTestDesktop::Compositor::KWin
                                          ? VantryUI::SessionIdleTimeSource::Backend::WaylandIdleNotify
                                          : VantryUI::SessionIdleTimeSource::Backend::WaylandKdeIdle);
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandIdleNotifierTest, VantryTest::everyCompositor(), VantryTest::compositorName);

TEST(WaylandIdleNotifierWithoutCompositorTest, OpensNothingWhereNoCompositorListens)
{
    WaylandIdleNotifier notifier;
    EXPECT_FALSE(notifier.open("/nonexistent/wayland-9"));
    EXPECT_EQ(notifier.protocol(), WaylandIdleNotifier::Protocol::None);
    // No compositor means no value, which callers can tell apart from an idle time of zero.
    EXPECT_FALSE(notifier.idleTime(1s));
}

} // namespace
