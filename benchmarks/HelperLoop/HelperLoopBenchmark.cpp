// The helper's whole loop, once a second, with its real backends: the sampler and extractor on
// the X11 display in DISPLAY (an Xvfb for a clean figure), call detection with its
// power-assertion snapshot from the sound server and the login manager, and the activity writer
// on a database of its own. The figure that matters is the CPU time per sample, of all the
// process's threads (the database writes on its own):
//
//   scripts/with-session --dbus --x11 -- build/release/benchmarks/HelperLoopBenchmark
//
// - BM_HelperLoopOnX11: one window of this process in front, nothing changing, no window
//   manager; the sample alone, called directly.
// - BM_HelperSessionOnX11/steady and /changes: what a user's session costs, a second of it per
//   iteration on the fake clock (the engine's own tick and every other timer that comes due, the
//   main queue, the status item with a running timer). Two terminal windows, each of a process
//   of its own, under a small window manager played by this process; with changes, the front
//   window is retitled every 3 s and the other one activated every 5 s. The window manager's
//   own work is not counted.
#include "VantryHelper/CallDetection/RunningCallDetector.h"
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoExtractorServiceClient.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/InfoLoggerExtractor.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Frameworks/VantryUI/StatusItemInfoProvider.h"
#include "Frameworks/VantryUI/StatusItemPresenter.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/ProgramIdentity.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Platform/WindowServer/X11WindowServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AtSpiTestBus.h"
#include "DesktopPrograms.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <unistd.h>

namespace {

class RealExtractor final : public VantryUI::InfoLoggerExtractor {
public:
    std::shared_ptr<VantryUI::VQActivity> getCurrentActivity() override { return VQInfoExtractor::currentActivity(); }
    void callInfoExtractorFor(VantryUI::VQActivity &activity) override { VQInfoExtractor::callInfoExtractorForActivity(activity); }
    bool isStillInFront(const VantryUI::VQActivity &activity) override { return VQInfoExtractor::isStillInFront(activity); }
    void forgetSample(const VantryUI::VQActivity &activity) override { VQInfoExtractor::forgetSample(activity); }
    void relaunchWithDelay(double, const QVariantMap &) override { }
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    auto *reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void setText(xcb_connection_t *connection, xcb_window_t window, const char *property, const char *type, const QByteArray &text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, property), internAtom(connection, type), 8,
                        uint32_t(text.size()), text.constData());
}

void roundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A mapped window of this process with a title, holding the input focus.
class FrontWindow {
public:
    FrontWindow()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 10, 10, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, 0, nullptr);
        setText(m_connection, m_window, "_NET_WM_NAME", "UTF8_STRING", QStringLiteral("Quarterly report \u2014 Edited").toUtf8());
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, internAtom(m_connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        xcb_map_window(m_connection, m_window);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_screen->root, internAtom(m_connection, "_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &m_window);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        roundTrip(m_connection);
        m_ready = true;
    }
    ~FrontWindow()
    {
        if (m_ready) {
            xcb_delete_property(m_connection, m_screen->root, internAtom(m_connection, "_NET_ACTIVE_WINDOW"));
            xcb_destroy_window(m_connection, m_window);
        }
        xcb_disconnect(m_connection);
    }
    bool isReady() const { return m_ready; }

private:
    xcb_connection_t *m_connection = nullptr;
    const xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = 0;
    bool m_ready = false;
};

// What a terminal process does for its window: made with a class, a title and its pid, mapped,
// then held until the benchmark closes the pipe. Runs as "HelperLoopBenchmark --hold-window".
int holdWindow(const char *title)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 900, 600, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    setText(connection, window, "WM_CLASS", "STRING", QByteArray("example-terminal\0ExampleTerminal\0", 34));
    setText(connection, window, "_NET_WM_NAME", "UTF8_STRING", QByteArray(title));
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection, window);
    roundTrip(connection);
    std::printf("%u\n", window);
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    xcb_disconnect(connection);
    return 0;
}

// The part of a window manager the helper reads (EWMH, no frames): it maps the windows that
// ask, keeps the stacking list, activates a window by raising and focusing it and naming it
// in _NET_ACTIVE_WINDOW.
class WindowManager {
public:
    WindowManager()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
        m_managing = !error;
        std::free(error);
        const uint32_t desktop = 0;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, internAtom(m_connection, "_NET_CURRENT_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
        roundTrip(m_connection);
    }
    ~WindowManager()
    {
        if (m_managing) {
            for (const char *name : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP"})
                xcb_delete_property(m_connection, m_root, internAtom(m_connection, name));
            const uint32_t none = 0;
            xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &none);
            roundTrip(m_connection);
        }
        xcb_disconnect(m_connection);
    }
    bool isManaging() const { return m_managing; }
    const std::vector<xcb_window_t> &windows() const { return m_stacking; }

    // Maps what asks to be mapped until `count` windows are managed.
    bool manage(std::size_t count)
    {
        while (m_stacking.size() < count) {
            xcb_flush(m_connection);
            xcb_generic_event_t *event = xcb_wait_for_event(m_connection);
            if (!event)
                return false;
            if ((event->response_type & 0x7f) == XCB_MAP_REQUEST) {
                const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t *>(event)->window;
                const uint32_t state[] = {1, XCB_WINDOW_NONE};
                const xcb_atom_t wmState = internAtom(m_connection, "WM_STATE");
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
                const uint32_t desktop = 0;
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, internAtom(m_connection, "_NET_WM_DESKTOP"),
                                    XCB_ATOM_CARDINAL, 32, 1, &desktop);
                xcb_map_window(m_connection, window);
                m_stacking.push_back(window);
                publishStacking();
            }
            std::free(event);
        }
        roundTrip(m_connection);
        return true;
    }

    void activate(xcb_window_t window)
    {
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        std::erase(m_stacking, window);
        m_stacking.push_back(window);
        publishStacking();
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, internAtom(m_connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                            32, 1, &window);
        settle();
    }

    // What the terminal does when its shell changes the title (any client may set it).
    void retitle(xcb_window_t window, const QString &title)
    {
        setText(m_connection, window, "_NET_WM_NAME", "UTF8_STRING", title.toUtf8());
        setText(m_connection, window, "WM_NAME", "UTF8_STRING", title.toUtf8());
        settle();
    }

    // The server has done everything asked; the events it sent this connection are dropped.
    void settle()
    {
        roundTrip(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    void publishStacking()
    {
        for (const char *name : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"})
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, internAtom(m_connection, name), XCB_ATOM_WINDOW, 32,
                                uint32_t(m_stacking.size()), m_stacking.data());
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    bool m_managing = false;
    std::vector<xcb_window_t> m_stacking;
};

// A terminal's process holding one window.
class Terminal {
public:
    explicit Terminal(const QString &title)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--hold-window"), title});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (m_process.waitForReadyRead(10'000))
            m_window = m_process.readLine().trimmed().toUInt();
    }
    ~Terminal()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5'000))
            m_process.kill();
    }
    xcb_window_t window() const { return m_window; }

private:
    QProcess m_process;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// The helper's status item as its delegate keeps it.
class StatusItemHolder final : public VantryUI::StatusItemPresenter {
public:
    explicit StatusItemHolder(VantryUI::InfoLogger &logger)
    {
        auto &provider = VantryUI::StatusItemInfoProvider::sharedInstance();
        provider.setInfoLogger(&logger);
        provider.setPresenter(this);
        updateStatusItemProperties();
    }
    ~StatusItemHolder() override
    {
        auto &provider = VantryUI::StatusItemInfoProvider::sharedInstance();
        provider.setPresenter(nullptr);
        provider.setInfoLogger(nullptr);
    }
    void updateStatusItemProperties() override
    {
        VantryUI::StatusItemInfoProvider::sharedInstance().updateStatusItem(m_item, &m_scoreItem, &m_taskItem);
    }
    void updateSyncStatusItemWithTitle(const std::optional<QString> &) override { }

private:
    Platform::StatusItem m_item;
    Platform::MenuItem m_scoreItem;
    Platform::MenuItem m_taskItem;
};

void BM_HelperLoopOnX11(benchmark::State &state)
{
    FrontWindow window;
    if (!window.isReady()) {
        state.SkipWithError("no X display");
        return;
    }
    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    clock.install();
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    options.observeExternalChanges = false;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);

    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::registerAll();
    RealExtractor extractor;
    VantryUI::SimulatedIdleTimeSource idle;
    VantryUI::InfoLogger logger;
    logger.setInfoExtractor(&extractor);
    logger.setIdleTimeSource(&idle);
    logger.setCallDetector(&RunningCallDetector::sharedInstance());
    logger.setShouldTrack(true);
    for (auto _ : state) {
        clock.setWallClock(clock.now().addSecs(1));
        logger.sampleNow();
    }
    VQInfoExtractor::resetForTesting();
    VantryUI::DatabaseWrapper::clearSharedInstance();
}
BENCHMARK(BM_HelperLoopOnX11)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// What the loop sees of the session's windows: the window manager that shows them and the
// application whose windows they are.
struct Session {
    WindowManager &manager;
    std::vector<xcb_window_t> windows;
    QString bundleIdentifier;
};

// A second of the session per iteration (see the top of the file); with changes, the front
// window is retitled every 3 s and the other one activated every 5 s. counters adds the
// figures of its own once the loop has run.
void runSession(benchmark::State &state, Session session, bool changes,
                const std::function<void(double seconds, double changesMade)> &counters = {})
{
    std::size_t front = 0;
    session.manager.activate(session.windows[front]);

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    clock.install();
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);

    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::registerAll();
    RealExtractor extractor;
    VantryUI::SimulatedIdleTimeSource idle;
    VantryUI::InfoLogger logger;
    logger.setInfoExtractor(&extractor);
    logger.setIdleTimeSource(&idle);
    logger.setCallDetector(&RunningCallDetector::sharedInstance());
    logger.setShouldTrack(true);
    // The extraction service on the session bus, as the helper asks it; it tells on the first
    // samples that it has no extractor for the application.
    logger.setInfoExtractorServiceClient(std::make_unique<VantryUI::InfoExtractorServiceClient>());
    const VantryUI::InfoExtractorServiceClient &service = *logger.infoExtractorServiceClient();
    StatusItemHolder statusItem(logger);
    wrapper->activityWriter()->ongoingTaskActivityManager().startTaskActivity(QStringLiteral("Writing"), std::nullopt);
    logger.start();
    // The first samples read the desktop files and the database; a session is what follows.
    // The service's answer comes in real time; the sample waits for it before the fake clock
    // moves on (else its time-out, on that clock, would come first).
    for (int i = 0; i < 30 && (i < 5 || service.mayServe(session.bundleIdentifier)); ++i) {
        clock.advance(std::chrono::seconds(1));
        QElapsedTimer waited;
        waited.start();
        while (logger.isSampling() && waited.elapsed() < 5'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    if (service.mayServe(session.bundleIdentifier)) {
        state.SkipWithError("the extraction service did not answer (run under scripts/with-session with VANTRY_BUILD_DIR)");
        return;
    }

    qint64 second = 0;
    int titles = 0;
    int changesMade = 0;
    const qint64 rowsBefore = VantryDatabase::AppActivity::count(wrapper->db());
    auto *x11 = dynamic_cast<Platform::X11WindowServer *>(&Platform::WindowServer::backend());
    const quint64 readsBefore = x11 ? x11->serverReadCount() : 0;
    for (auto _ : state) {
        ++second;
        if (changes && (second % 5 == 0 || second % 3 == 0)) {
            ++changesMade;
            state.PauseTiming();
            if (second % 5 == 0) {
                front = 1 - front;
                session.manager.activate(session.windows[front]);
            }
            if (second % 3 == 0)
                session.manager.retitle(session.windows[front], QStringLiteral("user@host: ~/src/project-%1").arg(++titles));
            // What the application tells the accessibility bus about it arrives before the
            // next sample, as it would in the second between two samples.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            state.ResumeTiming();
        }
        clock.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
    }
    logger.stop();
    state.counters["rows"] = double(VantryDatabase::AppActivity::count(wrapper->db()) - rowsBefore);
    state.counters["samples"] = double(logger.sampleCount());
    state.counters["dropped"] = double(logger.droppedSampleCount());
    // Answers of the window server read from the display rather than kept, per second.
    if (x11)
        state.counters["x reads"] = double(x11->serverReadCount() - readsBefore) / std::max(double(second), 1.0);
    if (counters)
        counters(double(second), double(changesMade));
    VQInfoExtractor::resetForTesting();
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

void BM_HelperSessionOnX11(benchmark::State &state, bool changes)
{
    WindowManager manager;
    if (!manager.isManaging()) {
        state.SkipWithError("no X display, or another window manager runs on it");
        return;
    }
    const QString applications = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("applications"));
    QDir().mkpath(applications);
    QFile entry(QDir(applications).filePath(QStringLiteral("org.example.Terminal.desktop")));
    if (entry.open(QIODevice::WriteOnly))
        entry.write("[Desktop Entry]\nType=Application\nName=Terminal\nExec=example-terminal\nStartupWMClass=ExampleTerminal\n");
    entry.close();
    Terminal work(QStringLiteral("user@host: ~/src"));
    Terminal notes(QStringLiteral("user@host: ~/notes"));
    if (!work.window() || !notes.window() || !manager.manage(2)) {
        state.SkipWithError("the terminal windows did not appear");
        return;
    }
    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    runSession(state, {manager, {work.window(), notes.window()}, QStringLiteral("org.example.Terminal")}, changes);
}
BENCHMARK_CAPTURE(BM_HelperSessionOnX11, steady, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(600);
BENCHMARK_CAPTURE(BM_HelperSessionOnX11, changes, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(600);

// The session with accessibility on, as a user who allowed it has it: an accessibility bus of
// the benchmark's own and two windows of the GTK editor Mousepad, each on a file, read through
// the AT-SPI backend. "bus calls" is the accessibility bus calls per second of tracking, "round
// trips" the times the sampler waited for their answers (calls sent together are waited for
// once), and with changes both per change made.
void BM_HelperSessionWithAccessibility(benchmark::State &state, bool changes)
{
    WindowManager manager;
    if (!manager.isManaging()) {
        state.SkipWithError("no X display, or another window manager runs on it");
        return;
    }
    if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty()) {
        static QByteArray message;
        message = reason.toUtf8();
        state.SkipWithError(message.constData());
        return;
    }
    Platform::AtSpiAccessibility backend;
    Platform::Accessibility::setBackend(&backend);
    {
        DesktopPrograms programs;
        QStringList files;
        for (const char *name : {"report.txt", "notes.txt"}) {
            QFile file(QDir(programs.folder()).filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("Some text\n");
            files.append(file.fileName());
        }
        if (!programs.start(QStringLiteral("mousepad"), {QStringLiteral("--opening-mode=window"), files[0], files[1]})) {
            state.SkipWithError("mousepad is not installed");
        } else if (!manager.manage(2)) {
            state.SkipWithError("the editor's windows did not appear");
        } else {
            VQInfoExtractor::resetForTesting();
            VQInfoExtractor::setAccessibilityPermissionCheck([] { return true; });
            const quint64 callsBefore = backend.busCallCount();
            const quint64 roundTripsBefore = backend.busRoundTripCount();
            runSession(state, {manager, manager.windows(), QStringLiteral("org.xfce.mousepad")}, changes, [&](double seconds, double made) {
                const double calls = double(backend.busCallCount() - callsBefore);
                const double roundTrips = double(backend.busRoundTripCount() - roundTripsBefore);
                state.counters["bus calls"] = calls / std::max(seconds, 1.0);
                state.counters["round trips"] = roundTrips / std::max(seconds, 1.0);
                // Everything asked in the run, the half-minute reads of an unchanged window too,
                // over the changes made.
                if (made > 0) {
                    state.counters["calls/change"] = calls / made;
                    state.counters["trips/change"] = roundTrips / made;
                }
            });
        }
    }
    Platform::Accessibility::setBackend(nullptr);
    AtSpiTestBus::stop();
}
BENCHMARK_CAPTURE(BM_HelperSessionWithAccessibility, steady, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(600);
BENCHMARK_CAPTURE(BM_HelperSessionWithAccessibility, changes, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(600);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-window") == 0)
        return holdWindow(argv[2]);
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + '/' + variable);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the tracker's own start does.
    Platform::keepFreedMemoryForReuse();
    Platform::Log::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
