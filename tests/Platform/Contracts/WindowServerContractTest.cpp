// What the tracker relies on in a window server, asked of the simulated backend and of X11 alike.
// The real side runs two Mousepad processes on the test's own display (Xvfb, no window manager):
// one with two windows, one with a single window; xdotool focuses, raises, moves and sizes them,
// and the test writes their title properties as a client would. The simulated side holds windows
// of the same shape. Where the two answer differently, tests against the simulation would pass
// for code that fails on the desktop.
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/X11WindowServer.h"

#include "../WindowServer/X11TestClient.h"
#include "ContractSides.h"
#include "DesktopPrograms.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Platform;

namespace {

// The three windows, however they were made: first and second belong to one process, third to
// another.
struct Windows {
    quint32 first = 0;
    quint32 second = 0;
    quint32 third = 0;
    qint32 firstPid = -1;
    qint32 thirdPid = -1;
};

class Desk {
public:
    virtual ~Desk() = default;
    // Empty when the windows are up; else why not.
    virtual QString start(Windows *windows) = 0;
    virtual WindowServerBackend &server() = 0;

    // The window gets the input focus (without a window manager that makes it active).
    virtual void focus(quint32 window) = 0;
    virtual void raise(quint32 window) = 0;
    virtual void setGeometry(quint32 window, const QRect &geometry) = 0;
    // Maps or unmaps the window (a minimised window is unmapped too).
    virtual void setMapped(quint32 window, bool mapped) = 0;
    // Sets _NET_WM_NAME and WM_NAME to title, or removes both.
    virtual void setTitle(quint32 window, const std::optional<QString> &title) = 0;
    // Whether condition holds once the window server had its time.
    virtual bool settles(const std::function<bool()> &condition) = 0;
};

class SimulatedDesk final : public Desk {
public:
    QString start(Windows *windows) override
    {
        sim.addApplication(SimulatedWindowServer::application(4101, QStringLiteral("org.xfce.mousepad"), QStringLiteral("Mousepad")));
        sim.addApplication(SimulatedWindowServer::application(4102, QStringLiteral("org.xfce.mousepad"), QStringLiteral("Mousepad")));
        list = {SimulatedWindowServer::window(0x201, 4102, QStringLiteral("gamma.txt - Mousepad"), QRect(0, 0, 640, 480)),
                SimulatedWindowServer::window(0x102, 4101, QStringLiteral("beta.txt - Mousepad"), QRect(0, 0, 640, 480)),
                SimulatedWindowServer::window(0x101, 4101, QStringLiteral("alpha.txt - Mousepad"), QRect(0, 0, 640, 480))};
        sim.setWindows(list);
        *windows = {0x101, 0x102, 0x201, 4101, 4102};
        return {};
    }
    WindowServerBackend &server() override { return sim; }

    void focus(quint32 window) override { sim.focusWindow(window); }
    void raise(quint32 window) override
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).windowNumber == window) {
                list.move(i, 0);
                break;
            }
        }
        sim.setWindows(list);
    }
    void setGeometry(quint32 window, const QRect &geometry) override
    {
        change(window, [&](WindowInfo &info) { info.bounds = geometry; });
    }
    void setMapped(quint32 window, bool mapped) override
    {
        change(window, [&](WindowInfo &info) { info.isOnScreen = mapped; });
    }
    void setTitle(quint32 window, const std::optional<QString> &title) override
    {
        change(window, [&](WindowInfo &info) { info.name = title; });
    }
    bool settles(const std::function<bool()> &condition) override { return condition(); }

private:
    void change(quint32 window, const std::function<void(WindowInfo &)> &edit)
    {
        for (WindowInfo &info : list) {
            if (info.windowNumber == window)
                edit(info);
        }
        sim.setWindows(list);
    }

    SimulatedWindowServer sim;
    QList<WindowInfo> list;
};

class X11Desk final : public Desk {
public:
    QString start(Windows *windows) override
    {
        if (!client.isConnected())
            return QStringLiteral("needs an X11 display (scripts/with-session --x11)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("xdotool is not installed");
        const QDir folder(programs.folder());
        for (const char *name : {"alpha.txt", "beta.txt", "gamma.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write("text\n") < 0)
                return QStringLiteral("cannot write the documents");
        }
        QProcess *two = programs.start(QStringLiteral("mousepad"),
                                       {QStringLiteral("--disable-server"), QStringLiteral("--opening-mode=window"),
                                        folder.filePath(QStringLiteral("alpha.txt")), folder.filePath(QStringLiteral("beta.txt"))});
        QProcess *one = programs.start(QStringLiteral("mousepad"),
                                       {QStringLiteral("--disable-server"), folder.filePath(QStringLiteral("gamma.txt"))});
        if (!two || !one)
            return QStringLiteral("mousepad did not start");
        windows->firstPid = qint32(two->processId());
        windows->thirdPid = qint32(one->processId());
        const bool up = VantryTest::waitFor([&] {
            *windows = {0, 0, 0, windows->firstPid, windows->thirdPid};
            for (const WindowInfo &info : x11.windowList(true, true).value_or(QList<WindowInfo>{})) {
                const QString name = info.name.value_or(QString());
                if (info.ownerPID == windows->firstPid && name.contains(QLatin1String("alpha.txt")))
                    windows->first = info.windowNumber;
                else if (info.ownerPID == windows->firstPid && name.contains(QLatin1String("beta.txt")))
                    windows->second = info.windowNumber;
                else if (info.ownerPID == windows->thirdPid && name.contains(QLatin1String("gamma.txt")))
                    windows->third = info.windowNumber;
            }
            return windows->first && windows->second && windows->third;
        });
        if (!up)
            return QStringLiteral("the Mousepad windows did not appear: ") + programs.log(QStringLiteral("mousepad"));
        return {};
    }
    WindowServerBackend &server() override { return x11; }

    void focus(quint32 window) override { xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id(window)}); }
    void raise(quint32 window) override { xdotool({QStringLiteral("windowraise"), id(window)}); }
    void setGeometry(quint32 window, const QRect &geometry) override
    {
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id(window), QString::number(geometry.x()),
                 QString::number(geometry.y())});
        xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), id(window), QString::number(geometry.width()),
                 QString::number(geometry.height())});
    }
    void setMapped(quint32 window, bool mapped) override
    {
        xdotool({mapped ? QStringLiteral("windowmap") : QStringLiteral("windowunmap"), QStringLiteral("--sync"), id(window)});
    }
    void setTitle(quint32 window, const std::optional<QString> &title) override
    {
        if (title) {
            client.setNetName(window, *title);
            client.setBytes(window, "WM_NAME", "STRING", title->toLatin1());
        } else {
            client.deleteProperty(window, "_NET_WM_NAME");
            client.deleteProperty(window, "WM_NAME");
        }
        client.sync();
    }
    bool settles(const std::function<bool()> &condition) override { return VantryTest::waitFor(condition, 10000); }

private:
    static QString id(quint32 window) { return QString::number(window); }
    static void xdotool(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(10000);
    }

    X11TestClient client;
    DesktopPrograms programs;
    X11WindowServer x11;
};

enum class Backend { Simulated, X11 };

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Simulated ? "Simulated" : "X11";
}

using Desks = ContractSides<Backend, Desk, Windows>;

class WindowServerContractTest : public ::testing::TestWithParam<Backend> {
protected:
    static void TearDownTestSuite() { Desks::clear(); }

    void SetUp() override
    {
        auto &state = Desks::side(GetParam(), [this]() -> std::unique_ptr<Desk> {
            if (GetParam() == Backend::Simulated)
                return std::make_unique<SimulatedDesk>();
            return std::make_unique<X11Desk>();
        });
        if (!state.skipReason.isEmpty())
            GTEST_SKIP() << state.skipReason.toStdString();
        desk = state.side.get();
        w = state.built;
        ASSERT_TRUE(server().isAvailable());
    }

    WindowServerBackend &server() { return desk->server(); }

    std::optional<WindowInfo> listed(quint32 window, bool onScreenOnly = true)
    {
        for (const WindowInfo &info : server().windowList(onScreenOnly, true).value_or(QList<WindowInfo>{})) {
            if (info.windowNumber == window)
                return info;
        }
        return std::nullopt;
    }
    // Where window stands in the front-to-back list of on-screen windows; -1 when it is not there.
    qsizetype position(quint32 window)
    {
        const QList<WindowInfo> list = server().windowList(true, true).value_or(QList<WindowInfo>{});
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).windowNumber == window)
                return i;
        }
        return -1;
    }
    bool isFront(quint32 window)
    {
        const auto front = server().frontmostWindow();
        return front && front->windowNumber == window;
    }

    Desk *desk = nullptr;
    Windows w;
};

TEST_P(WindowServerContractTest, TheFocusedWindowIsInFrontAndItsProcessIsTheActiveApplication)
{
    // The first window lies above the second, so only the focus can make the second the front.
    desk->raise(w.second);
    desk->raise(w.first);
    desk->focus(w.second);
    ASSERT_TRUE(desk->settles([&] { return isFront(w.second); }));

    const auto front = server().frontmostWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->ownerPID, w.firstPid);
    EXPECT_TRUE(front->isOnScreen);
    EXPECT_EQ(front->layer, WindowInfo::NormalLayer);
    const auto entry = listed(w.second);
    ASSERT_TRUE(entry);
    EXPECT_EQ(front->name, entry->name) << "the front window reads as its entry in the list does";
    EXPECT_EQ(front->ownerName, entry->ownerName);
    EXPECT_EQ(front->bounds, entry->bounds);
    EXPECT_LT(position(w.first), position(w.second)) << "focus leaves the stacking alone";

    const auto application = server().frontmostApplication();
    ASSERT_TRUE(application);
    EXPECT_EQ(application->processIdentifier, w.firstPid);
    EXPECT_TRUE(application->isActive);

    const struct {
        qint32 pid;
        bool active;
    } processes[] = {{w.firstPid, true}, {w.thirdPid, false}};
    const QList<RunningApplication> running = server().runningApplications();
    for (const auto &process : processes) {
        SCOPED_TRACE(process.pid);
        const auto found = std::find_if(running.begin(), running.end(),
                                        [&](const RunningApplication &a) { return a.processIdentifier == process.pid; });
        ASSERT_NE(found, running.end()) << "every process with a window runs";
        EXPECT_EQ(found->isActive, process.active);
        const auto byPid = server().applicationForPid(process.pid);
        ASSERT_TRUE(byPid);
        EXPECT_EQ(byPid->isActive, process.active);
    }
    EXPECT_EQ(std::count_if(running.begin(), running.end(), [](const RunningApplication &a) { return a.processIdentifier == 0; }), 0);

    // The other process's window focused: it and its process are in front.
    desk->focus(w.third);
    ASSERT_TRUE(desk->settles([&] { return isFront(w.third); }));
    EXPECT_EQ(server().frontmostApplication()->processIdentifier, w.thirdPid);
    EXPECT_EQ(server().frontmostWindow()->ownerPID, w.thirdPid);
}

TEST_P(WindowServerContractTest, TheListRunsFromFrontToBackAsWindowsAreRaised)
{
    const struct {
        quint32 raised;
        quint32 before;
        quint32 behind;
    } steps[] = {
        {w.first, w.first, w.third},
        {w.third, w.third, w.first},
        {w.second, w.second, w.third},
        {w.first, w.first, w.second},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.raised);
        desk->raise(step.raised);
        ASSERT_TRUE(desk->settles([&] { return position(step.raised) == 0; }));
        EXPECT_LT(position(step.before), position(step.behind));
    }
    // Every window of both processes is listed once.
    for (quint32 window : {w.first, w.second, w.third})
        EXPECT_GE(position(window), 0);
}

TEST_P(WindowServerContractTest, BoundsAreTheWindowsOwnGeometryOnTheRoot)
{
    const QRect geometries[] = {QRect(40, 50, 500, 400), QRect(300, 120, 620, 380)};
    for (const QRect &geometry : geometries) {
        desk->setGeometry(w.third, geometry);
        EXPECT_TRUE(desk->settles([&] { return listed(w.third) && listed(w.third)->bounds == geometry; }))
            << "listed as " << (listed(w.third) && listed(w.third)->bounds ? listed(w.third)->bounds->x() : -1);
        desk->focus(w.third);
        ASSERT_TRUE(desk->settles([&] { return isFront(w.third); }));
        EXPECT_EQ(server().frontmostWindow()->bounds, geometry);
    }
}

TEST_P(WindowServerContractTest, AMissingTitleIsAbsentAndAnEmptyOneIsEmpty)
{
    desk->focus(w.first);
    ASSERT_TRUE(desk->settles([&] { return isFront(w.first); }));
    const struct {
        const char *what;
        std::optional<QString> title;
    } cases[] = {
        {"a title", QStringLiteral("Quarterly report – draft")},
        {"an empty title", QString()},
        {"no title", std::nullopt},
        {"a title again", QStringLiteral("Budget")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        desk->setTitle(w.first, c.title);
        EXPECT_TRUE(desk->settles([&] { return listed(w.first) && listed(w.first)->name == c.title; }));
        const auto front = server().frontmostWindow();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->name.has_value(), c.title.has_value());
        EXPECT_EQ(front->name, c.title);
    }
}

TEST_P(WindowServerContractTest, AnUnmappedWindowLeavesTheOnScreenListOnly)
{
    desk->setMapped(w.second, false);
    ASSERT_TRUE(desk->settles([&] { return !listed(w.second); }));
    const auto all = listed(w.second, false);
    ASSERT_TRUE(all) << "the full list still has it";
    EXPECT_FALSE(all->isOnScreen);
    EXPECT_EQ(all->ownerPID, w.firstPid);
    EXPECT_TRUE(listed(w.first)) << "the other window of its process stays";

    desk->setMapped(w.second, true);
    ASSERT_TRUE(desk->settles([&] { return listed(w.second).has_value(); }));
    EXPECT_TRUE(listed(w.second)->isOnScreen);
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowServerContractTest, ::testing::Values(Backend::Simulated, Backend::X11), backendName);

} // namespace
