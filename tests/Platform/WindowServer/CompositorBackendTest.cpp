// The KWin and sway backends against the real compositors, started headless by the test: the front
// window follows the compositor's own focus changes and title changes, and nobody but the
// compositor can tell the backend which window is in front.
#include "WaylandTestDesktop.h"

#include "Platform/WindowServer/KWinWindowServer.h"
#include "Platform/WindowServer/SwayWindowServer.h"
#include "Platform/WindowServer/WindowServerChoice.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <signal.h>

using namespace Platform;
using VantryTest::TestWindow;
using VantryTest::waitFor;
using VantryTest::WaylandTestDesktop;

namespace {

// Two GTK windows on the compositor and a backend reading it.
class CompositorFixture : public ::testing::Test {
protected:
    // Windows are opened before the backend starts, so the backend has to learn of windows that
    // already exist, not only of new ones. The skip and assert macros return from this function
    // alone; that suffices because the SetUp overrides do nothing after calling it.
    void startWith(WaylandTestDesktop::Compositor compositor)
    {
        desktop = std::make_unique<WaylandTestDesktop>(compositor);
        if (const QString reason = desktop->start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        identity = std::make_unique<ApplicationIdentity>(QStringLiteral("/proc"), QStringList{qEnvironmentVariable("XDG_DATA_HOME")});
        notes = desktop->openWindow(QStringLiteral("org.example.TernNotes"), QStringLiteral("Shopping list"), QStringLiteral("Tern Notes"));
        ASSERT_TRUE(notes);
        shell = desktop->openWindow(QStringLiteral("org.example.HeronShell"), QStringLiteral("Build log"), QStringLiteral("Heron Shell"));
        ASSERT_TRUE(shell);
        if (compositor == WaylandTestDesktop::Compositor::KWin) {
            // The backend gets a bare pointer to the identity, which therefore has to outlive it.
            auto kwin = std::make_unique<KWinWindowServer>(QDBusConnection::sessionBus(), identity.get());
            ASSERT_TRUE(kwin->start());
            // The concrete pointer is taken before ownership moves to server. It gives tests the
            // calls the base type lacks, such as stop() or refusedCount(), and dies with server.
            kwinServer = kwin.get();
            server = std::move(kwin);
        } else {
            auto sway = std::make_unique<SwayWindowServer>(desktop->swaySocket(), identity.get());
            ASSERT_TRUE(sway->start());
            swayServer = sway.get();
            server = std::move(sway);
        }
    }

    void TearDown() override
    {
        // The backend is taken down while its compositor still runs; only then does the desktop
        // end. Both resets also work on null, which matters when SetUp stopped early.
        server.reset();
        desktop.reset();
    }

    bool frontIs(const QString &title, int timeoutMs = 10000)
    {
        // Focus and title changes reach the backend as messages some time after they were made, so
        // the answer is polled. No front window counts as not yet, and a timeout gives false.
        return waitFor(
            [&] {
                const auto front = server->frontmost();
                return front && front->window.name == title;
            },
            timeoutMs);
    }

    // Members are destroyed in reverse order, so server goes before the identity it points to even
    // without TearDown.
    std::unique_ptr<WaylandTestDesktop> desktop;
    std::unique_ptr<ApplicationIdentity> identity;
    std::unique_ptr<CompositorWindowServer> server;
    // startWith sets just one of these two. The other stays null, and the shared tests use
    // swayServer as the sign that they run on sway.
    KWinWindowServer *kwinServer = nullptr;
    SwayWindowServer *swayServer = nullptr;
    TestWindow *notes = nullptr;
    TestWindow *shell = nullptr;
};

class CompositorBackendTest : public CompositorFixture, public ::testing::WithParamInterface<WaylandTestDesktop::Compositor> {
protected:
    void SetUp() override { startWith(GetParam()); }
};

// For tests of what only the KWin backend has: a script loaded into the compositor and a D-Bus
// object that the script calls back.
class KWinBackendTest : public CompositorFixture {
protected:
    void SetUp() override { startWith(WaylandTestDesktop::Compositor::KWin); }
};

TEST_P(CompositorBackendTest, TheFrontWindowIsTheOneTheCompositorFocusesWithItsProcessAndApplication)
{
    // Going back to notes checks a window that was in front before, and leaves it in front for the
    // checks after the loop.
    for (TestWindow *window : {notes, shell, notes}) {
        ASSERT_TRUE(desktop->focus(window->title()));
        ASSERT_TRUE(frontIs(window->title())) << window->title().toStdString();
        const auto front = server->frontmost();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->window.ownerPID, window->pid());
        EXPECT_EQ(front->application.processIdentifier, window->pid());
        EXPECT_EQ(front->application.bundleIdentifier, window->appId());
        EXPECT_EQ(front->application.executablePath(), window->executable());
        EXPECT_TRUE(front->window.bounds && front->window.bounds->width() > 100) << "the window's geometry is known";
        EXPECT_TRUE(front->window.isOnScreen);
    }
    EXPECT_EQ(server->frontmost()->application.localizedName, "Tern Notes");
    EXPECT_FALSE(server->screens().isEmpty());
    EXPECT_EQ(server->screens().first().frame.size(), QSize(1280, 800));

    // Both processes own windows, the front one first.
    const auto windows = server->onScreenWindowsOfProcess(shell->pid());
    // The shell is behind notes here, so this also shows that a process's windows are listed
    // without being in front.
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1);
    EXPECT_EQ(windows->first().name, "Build log");
    EXPECT_EQ(server->runningApplicationsWithBundleIdentifier(QStringLiteral("org.example.HeronShell")).size(), 1);
    EXPECT_EQ(server->applicationForPid(notes->pid())->localizedName, "Tern Notes");
}

TEST_P(CompositorBackendTest, ATitleChangeInsideTheFrontWindowIsSeen)
{
    ASSERT_TRUE(desktop->focus(shell->title()));
    ASSERT_TRUE(frontIs(shell->title()));
    // Taken before the rename, to tell a renamed window from one that was forgotten and added
    // anew.
    const quint32 number = server->frontmostWindow()->windowNumber;
    shell->setTitle(QStringLiteral("Build log — 3 warnings"));
    ASSERT_TRUE(frontIs(QStringLiteral("Build log — 3 warnings")));
    EXPECT_EQ(server->frontmostWindow()->windowNumber, number) << "the same window, renamed";
    // Each test gets a fresh backend, so the count covers its whole life: start, focus change and
    // rename together may cost two tree requests at most.
    if (swayServer) {
        EXPECT_LE(swayServer->treeRequestCount(), 2) << "events, not a scan, keep the windows current";
    }
}

TEST_P(CompositorBackendTest, SamplesAskTheCompositorNothing)
{
    ASSERT_TRUE(desktop->focus(notes->title()));
    ASSERT_TRUE(frontIs(notes->title()));
    // The baseline is taken once the focus has settled. On KWin there is no such counter and the 0
    // is not used.
    const int trees = swayServer ? swayServer->treeRequestCount() : 0;
    for (int sample = 0; sample < 200; ++sample)
        ASSERT_TRUE(server->frontmost());
    if (swayServer) {
        EXPECT_EQ(swayServer->treeRequestCount(), trees);
    }
    EXPECT_EQ(server->windowCount(), 2);
}

TEST_P(CompositorBackendTest, AClosedWindowLeavesTheList)
{
    // With notes in front, the window that closes below is a background one.
    ASSERT_TRUE(desktop->focus(notes->title()));
    ASSERT_TRUE(frontIs(notes->title()));
    ASSERT_EQ(server->windowCount(), 2);
    // Read while the process is still alive; the number is needed again after its end to ask for
    // its windows.
    const qint64 pid = shell->pid();
    // Ending the process closes its window.
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return server->windowCount() == 1; })) << "the closed window is forgotten";
    EXPECT_TRUE(server->onScreenWindowsOfProcess(qint32(pid))->isEmpty());
}

TEST_F(KWinBackendTest, TheScriptIsUnloadedWhenTheBackendStops)
{
    // Asks KWin itself instead of the backend. An error reply also reads as false, so the check
    // before stop() is needed to show that the question gets a real answer.
    const auto loaded = [] {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                              QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        message << KWinWindowServer::scriptName;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    };
    EXPECT_TRUE(loaded());
    kwinServer->stop();
    EXPECT_FALSE(loaded());
    EXPECT_FALSE(kwinServer->isAvailable());
    // A directory that does not exist lists as empty too, so the check holds whether or not the
    // folder itself remains.
    EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Vantry")).entryList({QStringLiteral("*.js")}).isEmpty())
        << "the script's file goes too";
    // A tracker that died left its script behind; the next one replaces it.
    ASSERT_TRUE(kwinServer->start());
    // The first backend is running again, so its script is loaded under the shared scriptName when
    // the second starts. That name being taken must not make start() fail.
    KWinWindowServer second(QDBusConnection::sessionBus(), identity.get());
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(desktop->focus(shell->title()));
    // Asks the second backend, so this passes only if its own script reports the focus.
    EXPECT_TRUE(waitFor([&] {
        const auto front = second.frontmostWindow();
        return front && front->name == shell->title();
    }));
}

TEST_F(KWinBackendTest, OnlyKWinItselfCanReportWindows)
{
    ASSERT_TRUE(desktop->focus(notes->title()));
    ASSERT_TRUE(frontIs(notes->title()));
    // Another program of the session calls the callback object with a window of its making.
    const QJsonObject forged{{"event", "activated"},
                             {"window", QJsonObject{{"id", "{forged}"}, {"caption", "Bank statement"}, {"pid", 1}, {"kind", "normal"}}}};
    // The call goes to the unique name of the connection the backend uses, at its real path and
    // interface, so nothing but the sender differs from a genuine report.
    QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), kwinServer->callbackPath(),
                                                       KWinWindowServer::callbackInterface, QStringLiteral("Event"));
    call << QString::fromUtf8(QJsonDocument(forged).toJson(QJsonDocument::Compact));
    // A separate connection has a unique bus name of its own, and that name is what the receiver
    // sees as the sender.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger"));
    ASSERT_TRUE(other.isConnected());
    // The callback object lives in this same process. BlockWithGui keeps the event loop turning
    // during the wait, so the call can be handled and answered.
    const QDBusMessage reply = other.call(call, QDBus::BlockWithGui, 5000);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(kwinServer->refusedCount(), 1);
    EXPECT_EQ(server->frontmostWindow()->name, notes->title());
    // Qt keeps a named connection open until it is disconnected by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
}

TEST_P(CompositorBackendTest, TheChoiceStartsThisCompositorsBackendForItsSession)
{
    const QProcessEnvironment environment = desktop->sessionEnvironment();
    // The session is described from the desktop's own environment and the names now on the bus, so
    // the choice depends on the compositor under test and not on the machine running it.
    WindowServerSession session;
    session.sessionType = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    session.currentDesktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    session.waylandDisplay = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    session.swaySocket = environment.value(QStringLiteral("SWAYSOCK"));
    for (const QString &name : QDBusConnection::sessionBus().interface()->registeredServiceNames().value())
        session.busNames.insert(name);
    // From here kwinServer and swayServer point to a deleted object and must not be used;
    // TearDown's later reset finds null.
    server.reset(); // one KWin script of ours at a time
    const auto choice = WindowServerChoice::start(session);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->kind, GetParam() == WaylandTestDesktop::Compositor::KWin ? WindowServerKind::KWinScript : WindowServerKind::SwayIpc);
    ASSERT_TRUE(desktop->focus(shell->title()));
    EXPECT_TRUE(waitFor([&] {
        const auto front = choice->backend->frontmostWindow();
        return front && front->name == shell->title();
    }));
}

// Runs each TEST_P once per compositor, with compositorName supplying the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Compositors, CompositorBackendTest, VantryTest::everyCompositor(), VantryTest::compositorName);

} // namespace
