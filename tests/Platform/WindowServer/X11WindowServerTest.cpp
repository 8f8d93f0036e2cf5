// Runs on a display of its own (Xvfb without a window manager); the EWMH cases let the test
// client take the window manager's part.
#include "FakeProcesses.h"
#include "X11TestClient.h"

#include "Platform/WindowServer/ApplicationIdentity.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Platform/WindowServer/X11WindowServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

using namespace Platform;

namespace {

// Runs X11WindowServer against a live X display and checks what it reports about windows,
// applications, screens and workspace switches. The test client creates windows and writes
// properties over one connection, and the server under test, which is given no connection of the
// client's, reads them back through its own. That is why the tests sync the client between a
// change and the query that should show it. The fixture's fake data directories hold one desktop
// file, which turns the window class "Quarterly" into an application with an id, a name and an
// icon. Window manager behaviour is staged by switching the client into that role and writing the
// root properties a manager would keep.
class X11WindowServerTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so without a display no test
    // goes on to use a dead connection. The desktop file is written after the identity and the
    // server are constructed, but before a test asks for an application.
    void SetUp() override
    {
        ASSERT_TRUE(client.isConnected()) << "needs an X11 display (scripts/with-session --x11)";
        world.addDesktopFile(world.systemApplications(), "org.example.Quarterly.desktop",
                             "Name=Quarterly Reports\nExec=quarterly\nStartupWMClass=Quarterly\nIcon=quarterly\n");
    }

    // Looks one window up in the full list. The defaults keep unmapped and desktop windows in, so
    // an empty result then means the server does not list the window at all. A list that could not
    // be read gives the same empty result.
    std::optional<WindowInfo> listed(xcb_window_t window, bool onScreenOnly = false, bool excludeDesktop = false)
    {
        const auto windows = server.windowList(onScreenOnly, excludeDesktop);
        if (!windows)
            return std::nullopt;
        for (const WindowInfo &info : *windows) {
            if (info.windowNumber == window)
                return info;
        }
        return std::nullopt;
    }

    // Positions of the given windows in the front-to-back list, -1 for a window not listed.
    std::vector<qsizetype> positions(const std::vector<xcb_window_t> &windows, bool onScreenOnly = true)
    {
        // A list that cannot be read counts as empty, which makes each position -1 rather than
        // stopping the test. Desktop windows are left out in both modes.
        const QList<WindowInfo> list = server.windowList(onScreenOnly, true).value_or(QList<WindowInfo>{});
        std::vector<qsizetype> result;
        for (xcb_window_t window : windows) {
            // Results follow the order of the argument, not that of the list, so a caller can
            // compare them with a literal. For a list of C, A and the question {A, B, C} the
            // answer is {1, -1, 0}.
            qsizetype at = -1;
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list.at(i).windowNumber == window)
                    at = i;
            }
            result.push_back(at);
        }
        return result;
    }

    // The test client runs inside this process, so its windows are expected to be owned by this
    // pid, whatever they claim about themselves.
    const qint32 ownPid = qint32(getpid());
    X11TestClient client;
    FakeProcesses world;
    // Processes are looked up in the real /proc, because the windows belong to the running test,
    // while desktop files come from the fake directories and do not depend on what the machine has
    // installed.
    ApplicationIdentity identity{QStringLiteral("/proc"), world.dataDirs()};
    // Declared last because members are built in order of declaration: the identity needs the
    // world's directories and the server keeps to the identity's address. Destruction runs the
    // other way, so the server goes first.
    X11WindowServer server{&identity};
};

TEST_F(X11WindowServerTest, FrontmostIsTheFocusedTopLevelWindowWithoutAWindowManager)
{
    // Three windows give the focus somewhere to go: two top-level ones and a field inside the
    // first. The report alone gets a class and a pid, since its application is checked in detail
    // below.
    const xcb_window_t report = client.createMapped(QRect(10, 20, 640, 480));
    client.setNetName(report, QStringLiteral("Quarterly report — Edited"));
    client.setPid(report, uint32_t(ownPid));
    client.setClass(report, "quarterly", "Quarterly");
    const xcb_window_t budget = client.createMapped(QRect(100, 100, 300, 200));
    client.setNetName(budget, QStringLiteral("Budget"));
    const xcb_window_t field = client.createMapped(QRect(5, 5, 50, 20), report);
    ASSERT_TRUE(server.isAvailable());

    client.focus(report);
    client.sync();
    auto front = server.frontmostWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->windowNumber, report);
    EXPECT_EQ(front->name, QStringLiteral("Quarterly report — Edited"));
    EXPECT_EQ(front->ownerPID, ownPid);
    // The owner's name is the Name entry of the desktop file, reached through its StartupWMClass,
    // and not the class or the name of the test executable.
    EXPECT_EQ(front->ownerName, "Quarterly Reports");
    EXPECT_EQ(front->bounds, QRect(10, 20, 640, 480));
    EXPECT_TRUE(front->isOnScreen);

    const auto application = server.frontmostApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->processIdentifier, ownPid);
    EXPECT_EQ(application->bundleIdentifier, "org.example.Quarterly");
    EXPECT_EQ(application->localizedName, "Quarterly Reports");
    EXPECT_EQ(application->iconName, "quarterly");
    EXPECT_TRUE(application->isActive);
    EXPECT_EQ(application->executablePath(), QFileInfo("/proc/self/exe").symLinkTarget());

    // Read together, window and application are the separate answers; the check that compares
    // only the window leaves its owner's name out.
    const auto both = server.frontmost();
    ASSERT_TRUE(both);
    EXPECT_EQ(both->window, *front);
    EXPECT_EQ(both->application, *application);
    // The owner's name is the one field this variant leaves empty. Copying it over from the full
    // answer and then comparing whole values proves that the rest agrees.
    auto bare = server.frontmostWindowWithoutOwnerName();
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->ownerName);
    bare->ownerName = front->ownerName;
    EXPECT_EQ(*bare, *front);

    // One process's windows are the on-screen list narrowed to it, front to back, without the
    // owner's name; a process without windows has none.
    QList<WindowInfo> expected = server.windowList(true, true).value_or(QList<WindowInfo>{});
    // The expected answer is built from the general list, so the narrowed query is held to the
    // same windows, order and fields as the broad one.
    expected.removeIf([&](const WindowInfo &window) { return window.ownerPID != ownPid; });
    for (WindowInfo &window : expected)
        window.ownerName.reset();
    // Without this check two empty lists would compare equal and the comparison below would prove
    // nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(server.onScreenWindowsOfProcess(ownPid), expected);
    // No windows is a valid answer, not a failure: the result must hold an empty list. An optional
    // without a value would not compare equal to one.
    EXPECT_EQ(server.onScreenWindowsOfProcess(ownPid + 1'000'000), QList<WindowInfo>{});

    // Another window focused afterwards is the new front.
    client.focus(budget);
    client.sync();
    EXPECT_EQ(server.frontmostWindow()->name, "Budget");

    // Focus inside a window belongs to its top-level window.
    client.focus(field);
    client.sync();
    EXPECT_EQ(server.frontmostWindow()->windowNumber, report);

    // PointerRoot is a focus mode, not a window: keys then go to whatever is under the pointer. No
    // window can be called frontmost, so all three queries must come back empty.
    client.focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    client.sync();
    EXPECT_FALSE(server.frontmostWindow());
    EXPECT_FALSE(server.frontmostApplication());
    EXPECT_FALSE(server.frontmost());
}

// The window in front is read again on every sample; what changed of it since the last read
// (its title, geometry, state) must show, with a window manager and without one.
TEST_F(X11WindowServerTest, TheFrontWindowReadAgainShowsWhatChangedSinceTheLastRead)
{
    // Both passes run the same steps on fresh windows. Only the source of the front window
    // differs: the input focus in the first pass, the manager's active window in the second.
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        const xcb_window_t report = client.createMapped(QRect(10, 20, 640, 480));
        client.setNetName(report, QStringLiteral("Draft"));
        client.setClass(report, "quarterly", "Quarterly");
        const xcb_window_t field = client.createMapped(QRect(5, 5, 50, 20), report);
        const xcb_window_t other = client.createMapped(QRect(100, 100, 300, 200));
        client.setNetName(other, QStringLiteral("Other"));
        // The manager names the client window active, whichever of its windows has the focus.
        const auto bringToFront = [&](xcb_window_t window, xcb_window_t focus = XCB_WINDOW_NONE) {
            // The focus defaults to the window itself. Passing a child puts the focus there while
            // the manager's property still names the top-level window, as happens when a text
            // field inside a window is focused.
            client.focus(focus ? focus : window);
            if (managed)
                client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {window});
            client.sync();
        };
        client.actAsWindowManager(managed);
        bringToFront(report);
        ASSERT_EQ(server.frontmost()->application.bundleIdentifier, "org.example.Quarterly");

        struct Step {
            const char *what;
            std::function<void()> change;
            std::function<void(const WindowInfo &)> check;
        };
        // The steps build on each other, so their order matters. "back again" expects "Net title",
        // for instance, because an earlier step wrote that title and no later one replaced it.
        const Step steps[] = {
            {"nothing changed", [] {}, [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Draft"); }},
            {"retitled", [&] { client.setNetName(report, QStringLiteral("Quarterly report")); },
             [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Quarterly report"); }},
            {"only WM_NAME left",
             [&] {
                 // With the newer property gone the title must fall back to WM_NAME. A reader that
                 // kept the old _NET_WM_NAME value would still answer "Quarterly report" here.
                 client.deleteProperty(report, "_NET_WM_NAME");
                 client.setBytes(report, "WM_NAME", "STRING", "Legacy title");
             },
             [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Legacy title"); }},
            {"_NET_WM_NAME back", [&] { client.setNetName(report, QStringLiteral("Net title")); },
             [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Net title"); }},
            {"moved and resized",
             [&] {
                 // X reads configure values in the order of the mask bits, lowest first: x, y,
                 // width, height. The order in this array therefore has to match, whatever the
                 // order in which the flags are written.
                 const uint32_t values[] = {30, 40, 800, 600};
                 xcb_configure_window(client.connection(), report,
                                      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                      values);
             },
             [&](const WindowInfo &w) { EXPECT_EQ(w.bounds, QRect(30, 40, 800, 600)); }},
            {"full screen", [&] { client.setAtoms(report, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"}); },
             [&](const WindowInfo &w) {
                 EXPECT_TRUE(w.isFullScreen);
                 EXPECT_TRUE(w.isOnScreen);
             }},
            {"minimised", [&] { client.setAtoms(report, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"}); },
             [&](const WindowInfo &w) {
                 // The window is still mapped at this point. The hidden state alone takes it off
                 // screen, and because setting the property replaces the earlier list, full screen
                 // ends with it.
                 EXPECT_FALSE(w.isFullScreen);
                 EXPECT_FALSE(w.isOnScreen);
             }},
            {"focus inside it",
             [&] {
                 // The hidden state has to go first, otherwise the window would still count as
                 // minimised and the on-screen check below would fail.
                 client.deleteProperty(report, "_NET_WM_STATE");
                 bringToFront(report, field);
             },
             [&](const WindowInfo &w) {
                 EXPECT_EQ(w.windowNumber, report);
                 EXPECT_TRUE(w.isOnScreen);
             }},
            {"another window", [&] { bringToFront(other); }, [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Other"); }},
            {"back again", [&] { bringToFront(report); }, [&](const WindowInfo &w) { EXPECT_EQ(w.name, "Net title"); }},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            client.sync();
            const auto front = server.frontmostWindow();
            ASSERT_TRUE(front);
            step.check(*front);
            // A second read of an unchanged window answers the same, and so does the check
            // that leaves the owner's name out.
            auto again = server.frontmostWindowWithoutOwnerName();
            // This read comes with no change in between, so it also covers an answer the server
            // may have kept from the read just above.
            ASSERT_TRUE(again);
            again->ownerName = front->ownerName;
            EXPECT_EQ(*again, *front);
        }

        // Gone while in front; a manager that has not caught up yet still names it active,
        // which counts no more.
        client.destroy(report);
        // The focus is moved explicitly because destroying the focused window leaves it to the X
        // server where the focus goes. In the managed pass _NET_ACTIVE_WINDOW is left naming the
        // destroyed window on purpose.
        client.focus(other);
        client.sync();
        ASSERT_TRUE(server.frontmostWindow());
        EXPECT_EQ(server.frontmostWindow()->windowNumber, other);
        // Puts the display back to having no manager and no leftover windows, so the next pass
        // starts from the same state as the first.
        client.actAsWindowManager(false);
        client.destroy(other);
        client.sync();
    }
}

// Each sample asks for the windows of the front process; those of other processes are left
// out, and the process's windows that come, go or change show at the next call, whether the
// list comes from the root's children or from a manager's stacking list (where it is kept
// between changes the server tells of).
TEST_F(X11WindowServerTest, TheWindowsOfOneProcessAreItsOwnAsTheyChange)
{
    // A separate program is needed because every window the test client makes belongs to this
    // process. Only a window of another pid can show that the query leaves other processes out.
    QProcess message;
    message.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("200x80+300+300"), QStringLiteral("Elsewhere")});
    ASSERT_TRUE(message.waitForStarted()) << "needs xmessage (x11-utils)";
    const qint32 otherPid = qint32(message.processId());
    // The reference answer: the full on-screen list filtered by pid, with owner names removed as
    // the narrow query does. It is computed afresh at each call, so it follows the changes made by
    // the steps.
    const auto windowsOf = [&](qint32 pid) {
        QList<WindowInfo> expected = server.windowList(true, true).value_or(QList<WindowInfo>{});
        expected.removeIf([&](const WindowInfo &window) { return window.ownerPID != pid; });
        for (WindowInfo &window : expected)
            window.ownerName.reset();
        return expected;
    };
    // A started process has not necessarily mapped its window yet, so the list is polled for up to
    // ten seconds before its first entry is taken.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !windowsOf(otherPid).isEmpty(); }, 10000));
    const xcb_window_t elsewhere = windowsOf(otherPid).first().windowNumber;

    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        // Bottom to top, as a manager keeps it.
        std::vector<xcb_window_t> stacking{elsewhere};
        // Writes the manager's stacking list, and does nothing in the unmanaged pass, where the
        // order comes from the root's children. Steps that add, raise or destroy a window update
        // the vector first and then publish it.
        const auto publish = [&] {
            if (managed)
                client.setCardinals(client.root(), "_NET_CLIENT_LIST_STACKING", "WINDOW", stacking);
        };
        client.actAsWindowManager(managed);
        const xcb_window_t first = client.createMapped(QRect(0, 0, 300, 200));
        client.setNetName(first, QStringLiteral("First"));
        stacking.push_back(first);
        publish();
        client.sync();
        struct Step {
            const char *what;
            std::function<void()> change;
        };
        // Lives outside the steps because the lambdas capture it by reference: the step "a new
        // window" fills it in, and the later steps that minimise, show and destroy that window
        // read it.
        xcb_window_t second = XCB_WINDOW_NONE;
        const Step steps[] = {
            {"as they are", [] {}},
            {"asked again", [] {}},
            {"a new window",
             [&] {
                 second = client.createMapped(QRect(20, 20, 300, 200));
                 client.setNetName(second, QStringLiteral("Second"));
                 stacking.push_back(second);
                 publish();
             }},
            {"retitled", [&] { client.setNetName(first, QStringLiteral("First, renamed")); }},
            {"raised",
             [&] {
                 // Taking the window out and appending it moves it to the top, since the list runs
                 // bottom to top: {elsewhere, first, second} becomes {elsewhere, second, first}.
                 // The answer, front to back, then starts with the first window.
                 std::erase(stacking, first);
                 stacking.push_back(first);
                 publish();
             }},
            {"minimised", [&] { client.setAtoms(second, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"}); }},
            {"shown again", [&] { client.deleteProperty(second, "_NET_WM_STATE"); }},
            {"unmapped", [&] { client.unmap(first); }},
            {"mapped again", [&] { client.map(first); }},
            {"destroyed",
             [&] {
                 client.destroy(second);
                 std::erase(stacking, second);
                 publish();
             }},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            client.sync();
            // The order of pids is deliberate. Asking twice for the same process covers a repeated
            // question, and going to the other process and back shows that an answer for one pid
            // is not handed out for another.
            for (const qint32 pid : {ownPid, ownPid, otherPid, ownPid})
                EXPECT_EQ(server.onScreenWindowsOfProcess(pid), windowsOf(pid)) << pid;
        }
        const QList<WindowInfo> own = server.onScreenWindowsOfProcess(ownPid).value_or(QList<WindowInfo>{});
        EXPECT_TRUE(std::none_of(own.cbegin(), own.cend(), [&](const WindowInfo &window) { return window.ownerPID == otherPid; }));
        client.destroy(first);
        // A stacking list left on the root would still name windows that no longer exist, so it is
        // removed together with the manager role.
        client.deleteProperty(client.root(), "_NET_CLIENT_LIST_STACKING");
        client.actAsWindowManager(false);
        client.sync();
    }
    // The wait lets the killed program end before its QProcess is destroyed.
    message.kill();
    message.waitForFinished();
}

// A sample asks each second for the front window, the screens and the front process's
// windows. While the server tells of no change to what an answer was read from, the answer is
// kept instead of asked again; a change shows at the next read, and what the server does not
// tell (a frame moved without a word to its client) shows once the answer is ten seconds old.
TEST_F(X11WindowServerTest, AnswersAreKeptUntilTheServerTellsOfAChange)
{
    // Time is driven by hand in this test, so the ten-second age limit can be reached in the last
    // step without waiting for it.
    FakeScheduler clock;
    clock.install();
    client.actAsWindowManager(true);
    client.setCardinals(client.root(), "_NET_WORKAREA", "CARDINAL", {0, 30, 1280, 770});
    // The report sits inside a frame, as under a real manager, so its position on the root is the
    // sum of both offsets: (100 + 0, 100 + 20) gives (100, 120). The step that moves only the
    // frame depends on this nesting.
    const xcb_window_t frame = client.createMapped(QRect(100, 100, 640, 480));
    const xcb_window_t report = client.createMapped(QRect(0, 20, 640, 460), frame);
    // A WM_STATE of 1, the normal state, is what a manager writes on a client window. It tells the
    // client apart from the frame around it.
    client.setCardinals(report, "WM_STATE", "WM_STATE", {1, 0});
    client.setNetName(report, QStringLiteral("Draft"));
    client.setClass(report, "quarterly", "Quarterly");
    const xcb_window_t notes = client.createMapped(QRect(700, 0, 300, 300));
    client.setNetName(notes, QStringLiteral("Notes"));
    // Bottom to top, so the report starts in front of the notes.
    std::vector<xcb_window_t> stacking{notes, report};
    const auto publish = [&] { client.setCardinals(client.root(), "_NET_CLIENT_LIST_STACKING", "WINDOW", stacking); };
    publish();
    client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {report});
    client.sync();

    struct Answers {
        std::optional<WindowServerBackend::Frontmost> front;
        QList<Screen> screens;
        std::optional<QList<WindowInfo>> windows;
    };
    const auto sample = [&] {
        // Braced initialisation evaluates its parts from left to right, so the three queries run
        // in the order front, screens, windows.
        Answers answers{server.frontmost(), server.screens(), server.onScreenWindowsOfProcess(ownPid)};
        // What the sample checks last, whether the window is still the one in front.
        EXPECT_EQ(server.frontmostWindowWithoutOwnerName()->windowNumber, answers.front->window.windowNumber);
        return answers;
    };
    const auto titles = [](const Answers &answers) {
        QStringList names;
        for (const WindowInfo &window : answers.windows.value_or(QList<WindowInfo>{}))
            names.append(window.name.value_or(QString()));
        return names;
    };
    // Two samples before anything is counted let the first answers be read and kept. Otherwise the
    // step "nothing" would be charged for the initial reads.
    sample();
    sample();

    struct Step {
        const char *what;
        std::function<void()> change;
        // Which of the three answers are read from the server again (front, screens, windows).
        int reads;
        std::function<void(const Answers &)> check;
    };
    // The counts follow from where a change is seen. A title or size of the report concerns the
    // front window and the window list, which makes 2. A root property that is watched makes all
    // three answers stale, which makes 3, even when only the work area changed.
    const Step steps[] = {
        {"nothing", [] {}, 0, [&](const Answers &a) { EXPECT_EQ(a.front->window.name, "Draft"); }},
        {"a property no answer is read from", [&] { client.setCardinals(report, "_NET_WM_USER_TIME", "CARDINAL", {42}); }, 0,
         [&](const Answers &a) { EXPECT_EQ(a.front->application.bundleIdentifier, "org.example.Quarterly"); }},
        {"retitled", [&] { client.setNetName(report, QStringLiteral("Quarterly report")); }, 2,
         [&](const Answers &a) {
             EXPECT_EQ(a.front->window.name, "Quarterly report");
             EXPECT_EQ(titles(a), QStringList({"Quarterly report", "Notes"}));
         }},
        {"resized",
         [&] {
             const uint32_t size[] = {600, 400};
             xcb_configure_window(client.connection(), report, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
         },
         2, [&](const Answers &a) { EXPECT_EQ(a.front->window.bounds, QRect(100, 120, 600, 400)); }},
        {"another window in front",
         [&] {
             // The list turns from {notes, report} into {report, notes}, which puts the notes on
             // top. The active window is a property of its own, so it is written as well.
             std::erase(stacking, notes);
             stacking.push_back(notes);
             publish();
             client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {notes});
         },
         3,
         [&](const Answers &a) {
             EXPECT_EQ(a.front->window.name, "Notes");
             EXPECT_EQ(titles(a), QStringList({"Notes", "Quarterly report"}));
         }},
        {"a new work area",
         [&] {
             client.setCardinals(client.root(), "_NET_WORKAREA", "CARDINAL", {0, 0, 1280, 760});
         },
         3, [&](const Answers &a) { EXPECT_EQ(a.screens.first().visibleFrame, QRect(0, 0, 1280, 760)); }},
        {"back again", [&] { client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {report}); }, 3,
         [&](const Answers &a) { EXPECT_EQ(a.front->window.name, "Quarterly report"); }},
        {"its frame moved, which the server tells only the frame's watchers",
         [&] {
             // Moves the frame and not the report, so the report's position relative to its parent
             // stays (0, 20) and its bounds on the root become (200, 170). The kept answer still
             // says (100, 120), and the new one appears only after the clock has advanced.
             const uint32_t position[] = {200, 150};
             xcb_configure_window(client.connection(), frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
         },
         0, [&](const Answers &a) { EXPECT_EQ(a.front->window.bounds, QRect(100, 120, 600, 400)); }},
        {"ten seconds later", [&] { clock.advance(std::chrono::seconds(10)); }, 3,
         [&](const Answers &a) { EXPECT_EQ(a.front->window.bounds, QRect(200, 170, 600, 400)); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        client.sync();
        // Taken after the change and the sync but before the sample, so the difference counts only
        // the reads that this sample causes, including its closing check of the front window.
        const quint64 before = server.serverReadCount();
        const Answers answers = sample();
        step.check(answers);
        // A change is read once; the sample after it asks nothing again.
        const quint64 reads = server.serverReadCount() - before;
        EXPECT_EQ(reads, quint64(step.reads));
        // The count must stay where it was: the first sample has already taken in the change, and
        // nothing has happened since to make the answers stale.
        sample();
        EXPECT_EQ(server.serverReadCount() - before, reads);
    }
}

TEST_F(X11WindowServerTest, TitlesComeFromNetWmNameElseWmNameInItsEncoding)
{
    // A missing value means the property is not set at all, while an empty string means it is set
    // but empty. The title keeps the same distinction: a window with neither property has no
    // title, not an empty one.
    struct Case {
        std::optional<QString> netName;
        QByteArray type;
        std::optional<QByteArray> wmName;
        std::optional<QString> title;
    };
    const Case cases[] = {
        {QStringLiteral("Ünïcödé — title"), {}, std::nullopt, QStringLiteral("Ünïcödé — title")},
        {QStringLiteral("Net name wins"), "STRING", QByteArray("Old name"), QStringLiteral("Net name wins")},
        {std::nullopt, "STRING", QByteArray("Caf\xe9"), QStringLiteral("Café")},
        {std::nullopt, "UTF8_STRING", QByteArray("Caf\xc3\xa9"), QStringLiteral("Café")},
        {std::nullopt, "COMPOUND_TEXT", QByteArray("Caf\xe9 \x1b%G\xe2\x80\x94\x1b%@ done"), QStringLiteral("Café — done")},
        // An empty _NET_WM_NAME gives way to WM_NAME, and stays the title without one.
        {QString(), "STRING", QByteArray("Legacy"), QStringLiteral("Legacy")},
        {QString(), {}, std::nullopt, QString()},
        {std::nullopt, {}, std::nullopt, std::nullopt},
    };
    // All windows are created first and listed after a single sync. The index ties each window to
    // its case and is what the trace prints on a failure.
    std::vector<xcb_window_t> windows;
    for (const Case &c : cases) {
        const xcb_window_t window = client.createMapped(QRect(0, 0, 100, 100));
        if (c.netName)
            client.setNetName(window, *c.netName);
        if (c.wmName)
            client.setBytes(window, "WM_NAME", c.type, *c.wmName);
        windows.push_back(window);
    }
    client.sync();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto info = listed(windows[i]);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, cases[i].title);
    }
}

TEST_F(X11WindowServerTest, WindowListRunsFrontToBackWithLayersAndVisibility)
{
    // New windows are stacked above their older siblings, so order of creation gives the order
    // back to front. The last window is created but never mapped, so it must be missing from the
    // on-screen list.
    const xcb_window_t back = client.createMapped(QRect(0, 0, 400, 300));
    const xcb_window_t middle = client.createMapped(QRect(50, 60, 400, 300));
    const xcb_window_t front = client.createMapped(QRect(100, 120, 400, 300));
    const xcb_window_t hidden = client.create(QRect(0, 0, 400, 300));
    client.sync();
    EXPECT_EQ(positions({front, middle, back, hidden}), (std::vector<qsizetype>{0, 1, 2, -1}));

    client.raise(back);
    client.sync();
    const auto order = positions({back, front, middle});
    // Only the relative order is checked. Raising the back window turns front, middle, back into
    // back, front, middle.
    EXPECT_LT(order[0], order[1]);
    EXPECT_LT(order[1], order[2]);

    // Every window, on screen or not.
    const auto unmapped = listed(hidden);
    ASSERT_TRUE(unmapped);
    EXPECT_FALSE(unmapped->isOnScreen);
    EXPECT_EQ(listed(middle)->bounds, QRect(50, 60, 400, 300));

    struct Case {
        // Window types are listed in order of preference. The override case shows that a first
        // type which does not decide the layer gives way to the next, here the tooltip, which
        // lands on the help layer.
        QList<QByteArray> types;
        QList<QByteArray> states;
        bool overrideRedirect;
        int layer;
    };
    const Case cases[] = {
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {}, false, WindowInfo::NormalLayer},
        {{}, {}, false, WindowInfo::NormalLayer},
        {{"_NET_WM_WINDOW_TYPE_DOCK"}, {}, false, WindowInfo::DockLayer},
        {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, false, WindowInfo::FloatingLayer},
        {{"_NET_WM_WINDOW_TYPE_DIALOG"}, {"_NET_WM_STATE_MODAL"}, false, WindowInfo::ModalPanelLayer},
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, false, WindowInfo::FloatingLayer},
        {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_TOOLTIP"}, {}, false, WindowInfo::HelpLayer},
        {{}, {}, true, WindowInfo::PopUpMenuLayer},
        {{"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, {}, false, WindowInfo::StatusLayer},
    };
    std::vector<xcb_window_t> typed;
    for (const Case &c : cases) {
        // Type and state are set before the window is mapped. Override-redirect is a window
        // attribute and not a property, so it is passed at creation; with no type given, it alone
        // puts the window on the pop-up menu layer.
        const xcb_window_t window = client.create(QRect(0, 0, 10, 10), XCB_WINDOW_NONE, c.overrideRedirect);
        if (!c.types.isEmpty())
            client.setAtoms(window, "_NET_WM_WINDOW_TYPE", c.types);
        if (!c.states.isEmpty())
            client.setAtoms(window, "_NET_WM_STATE", c.states);
        client.map(window);
        typed.push_back(window);
    }
    client.sync();
    for (std::size_t i = 0; i < typed.size(); ++i)
        EXPECT_EQ(listed(typed[i])->layer, cases[i].layer) << i;

    const xcb_window_t desktop = client.createMapped(QRect(0, 0, 1280, 800));
    client.setAtoms(desktop, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    const xcb_window_t translucent = client.createMapped(QRect(0, 0, 10, 10));
    // Opacity is a 32-bit fraction of full: 0x7fffffff divided by 0xffffffff is just under 0.5,
    // hence the tolerance. A window without the property counts as fully opaque, which the last
    // check confirms.
    client.setCardinals(translucent, "_NET_WM_WINDOW_OPACITY", "CARDINAL", {0x7fffffffu});
    client.sync();
    EXPECT_TRUE(listed(desktop, true, false));
    EXPECT_FALSE(listed(desktop, true, true));
    EXPECT_NEAR(listed(translucent)->alpha, 0.5, 0.001);
    EXPECT_DOUBLE_EQ(listed(front)->alpha, 1.0);
}

TEST_F(X11WindowServerTest, TheServerNamesTheProcessEvenWhenTheWindowClaimsAnother)
{
    // A sandboxed client writes a pid of its own namespace; the server knows the connection's.
    const xcb_window_t claimed = client.createMapped(QRect(0, 0, 10, 10));
    client.setPid(claimed, 1);
    // The second window sets no pid at all, so its owner can only come from what the server knows
    // of the connection.
    const xcb_window_t silent = client.createMapped(QRect(0, 0, 10, 10));
    client.sync();
    EXPECT_EQ(listed(claimed)->ownerPID, ownPid);
    EXPECT_EQ(listed(silent)->ownerPID, ownPid);
}

TEST_F(X11WindowServerTest, AWindowManagersActiveWindowAndStackingListCountWhileItRuns)
{
    const xcb_window_t focused = client.createMapped(QRect(0, 0, 300, 300));
    const xcb_window_t active = client.createMapped(QRect(0, 0, 300, 300));
    client.setNetName(active, QStringLiteral("Active one"));
    const xcb_window_t otherDesktop = client.createMapped(QRect(0, 0, 300, 300));
    const xcb_window_t minimised = client.createMapped(QRect(0, 0, 300, 300));
    const xcb_window_t unmanaged = client.createMapped(QRect(0, 0, 300, 300));
    client.setCardinals(active, "_NET_WM_DESKTOP", "CARDINAL", {0});
    client.setCardinals(otherDesktop, "_NET_WM_DESKTOP", "CARDINAL", {1});
    client.setAtoms(minimised, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"});
    // The focus goes to a different window than the one later named active, so each check below
    // can tell which of the two sources was used.
    client.focus(focused);

    client.actAsWindowManager(true);
    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {0});
    // Bottom to top, as the manager keeps it.
    client.setCardinals(client.root(), "_NET_CLIENT_LIST_STACKING", "WINDOW", {minimised, otherDesktop, active, focused});
    client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {active});
    client.setCardinals(client.root(), "_NET_WORKAREA", "CARDINAL", {0, 30, 1280, 770});
    client.sync();

    EXPECT_EQ(server.frontmostWindow()->windowNumber, active);
    EXPECT_EQ(server.frontmostApplication()->processIdentifier, ownPid);
    // The answer is the manager's list turned round: focused, active, otherDesktop, minimised
    // become 0 to 3. The unmanaged window is mapped but not in that list, so it is not reported
    // even when off-screen windows are asked for.
    EXPECT_EQ(positions({focused, active, otherDesktop, minimised, unmanaged}, false), (std::vector<qsizetype>{0, 1, 2, 3, -1}));
    // On screen, the window on desktop 1 drops out because the current desktop is 0, and the
    // minimised one because of its hidden state. The focused window names no desktop and stays in.
    EXPECT_EQ(positions({focused, active, otherDesktop, minimised}, true), (std::vector<qsizetype>{0, 1, -1, -1}));
    ASSERT_FALSE(server.screens().isEmpty());
    EXPECT_EQ(server.screens().first().visibleFrame, QRect(0, 30, 1280, 770));

    // No active window: the focus decides.
    client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {0});
    client.sync();
    EXPECT_EQ(server.frontmostWindow()->windowNumber, focused);

    // Once the manager is gone its root properties are stale and count no more.
    client.setCardinals(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", {active});
    client.actAsWindowManager(false);
    client.sync();
    EXPECT_EQ(server.frontmostWindow()->windowNumber, focused);
    // With the manager gone the list comes from the root's children again, so the window the
    // manager never listed is back. Only its presence is checked, not its place.
    EXPECT_GE(positions({unmanaged}, true)[0], 0);
    EXPECT_EQ(server.screens().first().visibleFrame, server.screens().first().frame);
}

TEST_F(X11WindowServerTest, AManagerWithoutAClientListShowsTheClientsInsideItsFrames)
{
    client.actAsWindowManager(true);
    // Two levels of decoration surround the client, so the search has to go deeper than the
    // frame's direct children. The client's position adds up over all of them: 100 + 0 + 5 and 100
    // + 0 + 25 give (105, 125).
    const xcb_window_t frame = client.createMapped(QRect(100, 100, 410, 330));
    const xcb_window_t decoration = client.createMapped(QRect(0, 0, 410, 330), frame);
    const xcb_window_t inner = client.createMapped(QRect(5, 25, 400, 300), decoration);
    // This property marks the client window, and the title and the bounds are expected from the
    // window that carries it. The frame, the decoration and the control inside do not have it.
    client.setCardinals(inner, "WM_STATE", "WM_STATE", {1, 0});
    client.setNetName(inner, QStringLiteral("Inside a frame"));
    const xcb_window_t control = client.createMapped(QRect(10, 10, 40, 20), inner);
    const xcb_window_t bare = client.createMapped(QRect(0, 0, 50, 50));
    // The focus starts below the client, in a control, and moves to the frame above it later. The
    // answer must be the same client from both directions.
    client.focus(control);
    client.sync();

    const auto framed = listed(inner, true);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->name, "Inside a frame");
    EXPECT_EQ(framed->bounds, QRect(105, 125, 400, 300));
    EXPECT_FALSE(listed(frame));
    // A root child without a client inside stays in the list as it is.
    EXPECT_TRUE(listed(bare, true));
    EXPECT_EQ(server.frontmostWindow()->windowNumber, inner);
    // The manager focusing its frame still means the client inside.
    client.focus(frame);
    client.sync();
    EXPECT_EQ(server.frontmostWindow()->windowNumber, inner);
}

TEST_F(X11WindowServerTest, RunningApplicationsAreTheProcessesOwningWindows)
{
    const xcb_window_t window = client.createMapped(QRect(0, 0, 300, 300));
    client.setClass(window, "quarterly", "Quarterly");
    client.focus(window);
    client.sync();

    const QList<RunningApplication> applications = server.runningApplications();
    // One entry is searched for by pid instead of comparing the whole list, so windows of other
    // processes on the display do not disturb the test.
    const auto own = std::find_if(applications.begin(), applications.end(),
                                  [&](const RunningApplication &application) { return application.processIdentifier == ownPid; });
    ASSERT_NE(own, applications.end());
    EXPECT_TRUE(own->isActive);
    EXPECT_FALSE(own->isHidden);
    EXPECT_EQ(own->activationPolicy, RunningApplication::ActivationPolicy::Regular);
    EXPECT_EQ(server.applicationForPid(ownPid)->processIdentifier, ownPid);
    // Pid 0 names no application, so the lookup must answer with nothing.
    EXPECT_FALSE(server.applicationForPid(0));
}

TEST_F(X11WindowServerTest, ScreensComeFromTheServerWithTheDesktopScale)
{
    QList<Screen> screens = server.screens();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens.first().frame, QRect(0, 0, 1280, 800));
    // Nobody reserves a work area when no manager runs, so the visible frame is the whole screen.
    EXPECT_EQ(screens.first().visibleFrame, screens.first().frame);
    EXPECT_DOUBLE_EQ(screens.first().scale, 1.0);

    // The scale is Xft.dpi relative to 96, so 192 gives 2.0. The line before it checks that the
    // right entry is picked out of several, and the second read checks that the earlier scale of
    // 1.0 is not kept.
    client.setRootText("RESOURCE_MANAGER", "Xft.antialias:\t1\nXft.dpi:\t192\n");
    client.sync();
    EXPECT_DOUBLE_EQ(server.screens().first().scale, 2.0);
}

} // namespace

TEST_F(X11WindowServerTest, AWorkspaceSwitchIsPostedOnceTheServerObservesThem)
{
    // A current workspace is set before observing begins, so the first write that counts is a real
    // change from 0 to 1.
    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {0});
    client.sync();
    int posted = 0;
    QObject owner;
    WindowServer::notificationCenter().addObserver(WindowServer::activeSpaceDidChangeNotification, &owner,
                                                   [&posted](const Notification &) { ++posted; });
    server.observeActiveSpaceChanges();
    server.observeActiveSpaceChanges(); // a second call observes nothing twice

    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {1});
    client.sync();
    // The notification is waited for because the sync only settles the test client's requests; the
    // server under test learns of the change on its own connection afterwards.
    ASSERT_TRUE(VantryTest::waitFor([&posted] { return posted >= 1; }, 5000));
    // Exactly one, although observation was requested twice: a second registration would have
    // shown up as a second notification.
    EXPECT_EQ(posted, 1);

    // A manager writing the same workspace again is no switch: two more switches make exactly
    // two more notifications.
    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {1});
    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {2});
    client.sync();
    ASSERT_TRUE(VantryTest::waitFor([&posted] { return posted >= 2; }, 5000));
    client.setCardinals(client.root(), "_NET_CURRENT_DESKTOP", "CARDINAL", {0});
    client.sync();
    ASSERT_TRUE(VantryTest::waitFor([&posted] { return posted >= 3; }, 5000));
    // The total stands for the switches 0 to 1, 1 to 2 and 2 to 0. The repeated write of 1 adds
    // nothing.
    EXPECT_EQ(posted, 3);
}
