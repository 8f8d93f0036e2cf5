/*
 * Tests the simulated window server, the switch of the process-wide backend, and the X11 window
 * server when there is no display. The simulated server's tests share a fixture with two
 * applications and five windows, which they read through the list filters, count calls on and make
 * fail. The X11 test changes the process's environment, so it saves the variables first and puts
 * them back at its end.
 */
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/ApplicationIdentity.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Platform/WindowServer/X11WindowServer.h"

#include <gtest/gtest.h>

using namespace Platform;
using Call = SimulatedWindowServer::Call;

namespace {

class SimulatedWindowServerTest : public ::testing::Test {
protected:
    // Each window is there for a different rule: 1 floats in front of the frontmost application's
    // normal window 2, 3 belongs to the other application, 4 is off screen, and 5 lies on the
    // desktop layer. Window 5's owner, 30, is not among the applications added.
    void SetUp() override
    {
        server.addApplication(SimulatedWindowServer::application(10, "com.google.Chrome", "Google Chrome"));
        server.addApplication(SimulatedWindowServer::application(20, "org.gnome.Terminal", "Terminal"));
        server.setFrontmostApplication(10);
        WindowInfo palette = SimulatedWindowServer::window(1, 10, QStringLiteral("Downloads"));
        palette.layer = WindowInfo::FloatingLayer;
        WindowInfo offscreen = SimulatedWindowServer::window(4, 20, QStringLiteral("Minimised"));
        offscreen.isOnScreen = false;
        WindowInfo desktop = SimulatedWindowServer::window(5, 30, std::nullopt, QRect(0, 0, 1440, 900));
        desktop.layer = WindowInfo::DesktopLayer;
        server.setWindows({palette, SimulatedWindowServer::window(2, 10, QStringLiteral("Inbox")),
                           SimulatedWindowServer::window(3, 20, QStringLiteral("bash")), offscreen, desktop});
    }

    // Reduces a list to its window numbers, so one comparison checks both which windows are in it
    // and their order.
    static QList<quint32> numbers(const QList<WindowInfo> &windows)
    {
        QList<quint32> result;
        for (const WindowInfo &window : windows)
            result.append(window.windowNumber);
        return result;
    }

    SimulatedWindowServer server;
};

TEST_F(SimulatedWindowServerTest, AnswersWhatWasSetUpFilteredLikeTheRealServer)
{
    EXPECT_EQ(server.frontmostApplication()->bundleIdentifier, "com.google.Chrome");
    EXPECT_TRUE(server.frontmostApplication()->isActive);
    // The frontmost application's normal window, not the palette in front of it.
    EXPECT_EQ(server.frontmostWindow()->windowNumber, 2u);
    // The first flag leaves out windows that are off screen, the second those on the desktop
    // layer. With both set, 4 and 5 drop out; without the first, 4 comes back; without the second,
    // 5 does.
    EXPECT_EQ(numbers(*server.windowList(true, true)), (QList<quint32>{1, 2, 3}));
    EXPECT_EQ(numbers(*server.windowList(false, true)), (QList<quint32>{1, 2, 3, 4}));
    EXPECT_EQ(numbers(*server.windowList(true, false)), (QList<quint32>{1, 2, 3, 5}));
    // Index 2 is window 3. The fixture gives it only the pid 20, which is the Terminal
    // application's.
    EXPECT_EQ(server.windowList(true, true)->at(2).ownerName, "Terminal");
    EXPECT_EQ(server.runningApplicationsWithBundleIdentifier("org.gnome.Terminal").size(), 1);
    EXPECT_FALSE(server.runningApplications().at(1).isActive);
    EXPECT_EQ(server.applicationForPid(20)->localizedName, "Terminal");
    EXPECT_FALSE(server.applicationForPid(99));

    // No application has pid -1, so nothing is frontmost, and without a frontmost application
    // there is no frontmost window either.
    server.setFrontmostApplication(-1);
    EXPECT_FALSE(server.frontmostApplication());
    EXPECT_FALSE(server.frontmostWindow());
}

TEST_F(SimulatedWindowServerTest, CountsCallsAndFailsOnRequest)
{
    server.resetCallCounts();
    server.frontmostApplication();
    server.windowList(true, true);
    server.windowList(true, true);
    EXPECT_EQ(server.callCount(Call::FrontmostApplication), 1);
    EXPECT_EQ(server.callCount(Call::WindowList), 2);
    EXPECT_EQ(server.callCount(Call::Screens), 0);
    EXPECT_EQ(server.totalCallCount(), 3);

    // A failing window list is an absent value, which differs from a list without windows, and the
    // other calls go on answering.
    server.setWindowListFails(true);
    EXPECT_FALSE(server.windowList(true, true));
    EXPECT_TRUE(server.frontmostApplication());

    server.setAvailable(false);
    EXPECT_FALSE(server.isAvailable());
    EXPECT_FALSE(server.frontmostApplication());
    EXPECT_TRUE(server.runningApplications().isEmpty());
    EXPECT_TRUE(server.screens().isEmpty());
}

TEST(WindowServerTest, AnInstalledBackendServesTheProcessUntilRemoved)
{
    SimulatedWindowServer simulated;
    // The backend is this very object and not a copy, so it has to be removed before the local
    // variable goes out of scope.
    WindowServer::setBackend(&simulated);
    EXPECT_EQ(&WindowServer::backend(), &simulated);
    WindowServer::setBackend(nullptr);
    EXPECT_NE(&WindowServer::backend(), &simulated);
}

TEST(X11WindowServerUnavailableTest, WithoutADisplayEveryCallAnswersNothingAndTheLogSaysSoOnce)
{
    // qgetenv answers a null array for an unset variable and an empty one for a variable set to
    // nothing; the restoring code at the end relies on that difference.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    // Makes the process look like one in a Wayland session, which the warning is expected to
    // mention.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    FakeScheduler clock;
    clock.install();
    LogCapture log;
    {
        // Declared before the server that holds a pointer to it, so it is destroyed after the
        // server.
        ApplicationIdentity identity(QStringLiteral("/proc"), {});
        X11WindowServer server(&identity);
        EXPECT_FALSE(server.isAvailable());
        EXPECT_FALSE(server.frontmostApplication());
        EXPECT_FALSE(server.frontmostWindow());
        EXPECT_FALSE(server.windowList(true, true));
        EXPECT_TRUE(server.runningApplications().isEmpty());
        EXPECT_TRUE(server.screens().isEmpty());
        // Thirty seconds pass on the fake clock without waiting. Asking again afterwards shows
        // that the answer stays the same and that no second warning is logged.
        clock.advance(std::chrono::seconds(30));
        EXPECT_FALSE(server.isAvailable());
    }
    qsizetype warnings = 0;
    for (const Log::Line &line : log.lines()) {
        // Only this category's warnings are counted, so messages from other parts cannot upset the
        // total.
        if (line.category == QLatin1String("vantry.windowserver") && line.type == QtWarningMsg)
            ++warnings;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Wayland"), QtWarningMsg));
    if (!display.isNull())
        qputenv("DISPLAY", display);
    if (wayland.isNull())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", wayland);
}

} // namespace
