// The answers a compositor's window server gives from what the compositor pushed.
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/CompositorWindowServer.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Fed by the test as a compositor would feed it.
class FedWindowServer final : public CompositorWindowServer {
public:
    using CompositorWindowServer::activateWindow;
    using CompositorWindowServer::CompositorWindowServer;
    using CompositorWindowServer::removeWindow;
    using CompositorWindowServer::replaceWindows;
    using CompositorWindowServer::setConnected;
    using CompositorWindowServer::setScreens;
    using CompositorWindowServer::updateWindow;
};

// Builds an ordinary window with both parts of its class set to the same application id. Layer,
// visibility and X11 number keep their defaults, and a test that needs others sets them on the
// result.
CompositorWindow window(const QString &id, const QString &title, qint32 pid, const QString &appId)
{
    CompositorWindow w;
    w.id = id;
    w.title = title;
    w.pid = pid;
    w.windowClass = {appId, appId};
    w.bounds = QRect(0, 0, 800, 600);
    return w;
}

// No compositor runs here. The tests push windows in by hand, move time with a fake scheduler and
// find application names in a temporary data directory, while processes are looked up in the real
// /proc.
class CompositorWindowServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        QDir().mkpath(data.filePath(QStringLiteral("applications")));
        // The file name without its suffix is the application id, so org.example.Notes resolves to
        // "Tern Notes". The other ids used in these tests have no entry in this directory.
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Notes.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Tern Notes\nExec=tern-notes\n");
        entry.close();
        // Installed before any window is pushed, so the wait after losing the active window runs
        // on advance() and not on real time.
        scheduler.install();
        server.setConnected(true);
    }

    // An absent list and an empty one both come out empty, so a test that cares about the
    // difference has to look at the optional itself.
    QList<QString> titles(const std::optional<QList<WindowInfo>> &windows) const
    {
        QList<QString> result;
        for (const WindowInfo &info : windows.value_or(QList<WindowInfo>()))
            result.append(info.name.value_or(QString()));
        return result;
    }

    // The order of declaration matters: identity is built from the path of data, and server from
    // the address of identity. Destruction runs the other way round.
    QTemporaryDir data;
    FakeScheduler scheduler;
    ApplicationIdentity identity{QStringLiteral("/proc"), {data.path()}};
    FedWindowServer server{&identity};
    // The test's own process is certain to be in /proc for as long as the test runs.
    const qint32 self = qint32(getpid());
};

TEST_F(CompositorWindowServerTest, TheActiveWindowIsFrontmostWithTheApplicationItsAppIdNames)
{
    server.replaceWindows({window("a", "Shopping list", self, "org.example.Notes"), window("b", "Terminal", self, "org.example.Shell")},
                          "a");
    const auto front = server.frontmost();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->window.name, "Shopping list");
    EXPECT_EQ(front->window.ownerPID, self);
    EXPECT_EQ(front->window.ownerName, "Tern Notes");
    EXPECT_TRUE(front->window.isOnScreen);
    EXPECT_EQ(front->application.bundleIdentifier, "org.example.Notes");
    EXPECT_EQ(front->application.localizedName, "Tern Notes");
    EXPECT_EQ(front->application.processIdentifier, self);
    EXPECT_TRUE(front->application.isActive);
    EXPECT_FALSE(server.frontmostWindowWithoutOwnerName()->ownerName);
    EXPECT_EQ(server.frontmostWindowWithoutOwnerName()->windowNumber, front->window.windowNumber);

    // Only the id is sent; the window itself is already known from the snapshot.
    server.activateWindow("b");
    EXPECT_EQ(server.frontmostWindow()->name, "Terminal");
    // An update with a known id replaces that window's details and leaves it active, so the new
    // title shows without another activation.
    server.updateWindow(window("b", "Terminal — make", self, "org.example.Shell"));
    EXPECT_EQ(server.frontmostWindow()->name, "Terminal — make");
}

TEST_F(CompositorWindowServerTest, ABriefMomentWithoutAnActiveWindowIsTheSwitchNotTheDesktop)
{
    server.replaceWindows({window("a", "One", self, "org.example.Notes"), window("b", "Two", self, "org.example.Notes")}, "a");
    // An empty id says that no window is active. The last one is still reported until switchGap
    // has passed.
    server.activateWindow({});
    EXPECT_EQ(server.frontmostWindow()->name, "One") << "the switch is under way";
    // One millisecond short of the gap is the last moment at which the old window must still be
    // given.
    scheduler.advance(CompositorWindowServer::switchGap - 1ms);
    EXPECT_EQ(server.frontmostWindow()->name, "One");
    server.activateWindow("b");
    EXPECT_EQ(server.frontmostWindow()->name, "Two");

    server.activateWindow({});
    // This time no window becomes active within the gap, and at its full length the answer turns
    // empty.
    scheduler.advance(CompositorWindowServer::switchGap);
    EXPECT_FALSE(server.frontmost()) << "no window has been active for a while: the desktop is in front";

    // A window that went meanwhile is not brought back.
    server.activateWindow("a");
    // The clock is not moved here, so the gap alone would still report window a. Its removal has
    // to end that at once, and b, though still known, does not take its place.
    server.activateWindow({});
    server.removeWindow("a");
    EXPECT_FALSE(server.frontmost());
}

TEST_F(CompositorWindowServerTest, WindowNumbersStayPutAndNeverEqualAnX11WindowsUnlessTheWindowIsOne)
{
    CompositorWindow x11 = window("x", "xterm", self, {});
    x11.x11Window = 0x00400007;
    server.replaceWindows({window("a", "One", self, "org.example.Notes"), x11}, "a");
    const quint32 one = server.frontmostWindow()->windowNumber;
    // X11 resource ids leave the top three bits clear, so numbers from 0x80000000 up cannot
    // collide with one.
    EXPECT_GE(one, 0x80000000u);
    server.activateWindow("x");
    // A window that has an X11 number is reported under exactly that number.
    EXPECT_EQ(server.frontmostWindow()->windowNumber, 0x00400007u);
    // This snapshot drops x, adds c and renames a. The id alone ties a to its earlier number, and
    // c must get a different one.
    server.replaceWindows({window("a", "One again", self, "org.example.Notes"), window("c", "Three", self, "org.example.Notes")}, "a");
    EXPECT_EQ(server.frontmostWindow()->windowNumber, one) << "a window keeps its number through a new snapshot";
    server.activateWindow("c");
    EXPECT_NE(server.frontmostWindow()->windowNumber, one);
}

TEST_F(CompositorWindowServerTest, TheListRunsFromTheMostRecentlyActiveAndFiltersLikeTheX11One)
{
    CompositorWindow hidden = window("h", "Minimised", self, "org.example.Notes");
    hidden.isOnScreen = false;
    CompositorWindow panel = window("p", "Panel", self, "org.example.Panel");
    panel.layer = WindowInfo::DockLayer;
    CompositorWindow desktop = window("d", "Desktop", self, "org.example.Desktop");
    desktop.layer = WindowInfo::DesktopLayer;
    // The snapshot holds two normal windows, a minimised one, a dock and a desktop, so each filter
    // has something to drop.
    server.replaceWindows(
        {window("a", "One", self, "org.example.Notes"), window("b", "Two", self, "org.example.Notes"), hidden, panel, desktop}, "a");
    server.activateWindow("b");
    // Two was activated last and One before it, so they lead. The three that were never active
    // follow in the order of the snapshot.
    EXPECT_EQ(titles(server.windowList(false, false)), (QList<QString>{"Two", "One", "Minimised", "Panel", "Desktop"}));
    // With both flags set, the minimised window and the desktop drop out while the dock stays,
    // which leaves three of the five.
    EXPECT_EQ(titles(server.windowList(true, true)), (QList<QString>{"Two", "One", "Panel"}));
    EXPECT_EQ(titles(server.onScreenWindowsOfProcess(self)), (QList<QString>{"Two", "One", "Panel"}));
    EXPECT_EQ(server.windowList(true, true)->first().ownerName, "Tern Notes");
    EXPECT_FALSE(server.onScreenWindowsOfProcess(self)->first().ownerName) << "the sampler's list names no owners";
    EXPECT_TRUE(titles(server.onScreenWindowsOfProcess(self + 100000)).isEmpty());
}

TEST_F(CompositorWindowServerTest, RunningApplicationsAreTheProcessesBehindTheWindows)
{
    // Process 1 exists on any running Linux system, which gives the list a second process besides
    // the test's own.
    CompositorWindow panel = window("p", "Panel", 1, "org.example.Panel");
    panel.layer = WindowInfo::DockLayer;
    CompositorWindow minimised = window("m", "Away", self, "org.example.Notes");
    minimised.isOnScreen = false;
    // Each window belongs to a different process, so two windows make two applications. The one
    // whose only window is a dock counts as an accessory.
    server.replaceWindows({window("a", "One", self, "org.example.Notes"), panel}, "a");
    const QList<RunningApplication> running = server.runningApplications();
    ASSERT_EQ(running.size(), 2);
    EXPECT_EQ(running[0].processIdentifier, self);
    EXPECT_TRUE(running[0].isActive);
    EXPECT_EQ(running[0].activationPolicy, RunningApplication::ActivationPolicy::Regular);
    EXPECT_EQ(running[1].activationPolicy, RunningApplication::ActivationPolicy::Accessory);
    EXPECT_FALSE(running[1].isActive);
    EXPECT_EQ(server.applicationForPid(self)->bundleIdentifier, "org.example.Notes");
    EXPECT_EQ(server.runningApplicationsWithBundleIdentifier("org.example.Notes").size(), 1);

    // The process now has no window but a minimised one, and that makes its application hidden.
    server.replaceWindows({minimised}, {});
    EXPECT_TRUE(server.runningApplications().first().isHidden);
}

TEST_F(CompositorWindowServerTest, AnXWaylandWindowWithoutAProcessIsAskedOfX11OnceAndKeepsTheAnswer)
{
    auto x11 = std::make_unique<SimulatedWindowServer>();
    // Kept before ownership moves into the server below, so the test can still count the calls
    // made to the simulated X11.
    SimulatedWindowServer *simulated = x11.get();
    // The same number, 0x00600003, is given to the compositor's window below; it is the link by
    // which the process is found.
    simulated->setWindows({SimulatedWindowServer::window(0x00600003, self, QStringLiteral("xterm"))});
    FedWindowServer withX11(&identity, std::move(x11));
    withX11.setConnected(true);
    // A pid of -1 stands for a compositor that named no process.
    CompositorWindow xterm = window("x", "xterm", -1, {});
    xterm.x11Window = 0x00600003;
    withX11.replaceWindows({xterm}, "x");
    EXPECT_EQ(withX11.frontmostWindow()->ownerPID, self);
    const int asked = simulated->callCount(SimulatedWindowServer::Call::WindowList);
    EXPECT_EQ(asked, 1);
    xterm.title = QStringLiteral("xterm — vim");
    // The update carries pid -1 again, so the process reported next has to come from the
    // remembered answer.
    withX11.updateWindow(xterm);
    EXPECT_EQ(withX11.frontmostWindow()->ownerPID, self);
    EXPECT_EQ(withX11.frontmostWindow()->name, "xterm — vim");
    EXPECT_EQ(simulated->callCount(SimulatedWindowServer::Call::WindowList), asked) << "X11 is not asked per title change";

    // A Wayland window is never X11's to answer.
    withX11.updateWindow(window("w", "Notes", -1, "org.example.Notes"));
    // This window also lacks a process but has no X11 number, so -1 is passed on and the call
    // count stays where it was.
    withX11.activateWindow("w");
    EXPECT_EQ(withX11.frontmostWindow()->ownerPID, -1);
    EXPECT_EQ(simulated->callCount(SimulatedWindowServer::Call::WindowList), asked);
}

TEST_F(CompositorWindowServerTest, WithoutTheCompositorNothingIsKnown)
{
    server.replaceWindows({window("a", "One", self, "org.example.Notes")}, "a");
    server.setScreens({Screen{QRect(0, 0, 1280, 800), QRect(0, 30, 1280, 770), 2.0}});
    EXPECT_TRUE(server.isAvailable());
    EXPECT_EQ(server.screens().size(), 1);
    // Losing the compositor drops the windows. Calls that return an optional then give nullopt,
    // meaning unknown, while the application list is simply empty.
    server.setConnected(false);
    EXPECT_FALSE(server.isAvailable());
    EXPECT_FALSE(server.frontmost());
    EXPECT_FALSE(server.windowList(false, false));
    EXPECT_TRUE(server.runningApplications().isEmpty());
    // The connection alone brings nothing back: the earlier windows are gone until replaceWindows
    // is called again.
    server.setConnected(true);
    EXPECT_FALSE(server.frontmost()) << "the windows come back with the compositor's next snapshot";
}

} // namespace
