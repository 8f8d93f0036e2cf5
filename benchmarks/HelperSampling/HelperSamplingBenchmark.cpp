#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// One sample as the engine takes it: the sampler, then the application's extractor.
void sampleOnce(benchmark::State &state)
{
    auto activity = VQInfoExtractor::currentActivity();
    if (!activity) {
        state.SkipWithError("no activity");
        return;
    }
    VQInfoExtractor::callInfoExtractorForActivity(*activity);
    benchmark::DoNotOptimize(activity);
}

void BM_SampleSimulated(benchmark::State &state)
{
    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return true; });
    Platform::SimulatedAccessibility sim;
    sim.install();
    Platform::SimulatedWindowServer server;
    Platform::WindowServer::setBackend(&server);
    server.setScreens({Platform::Screen{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), 1.0}});
    server.addApplication(Platform::SimulatedWindowServer::application(42, QStringLiteral("org.example.editor"), QStringLiteral("Editor")));
    server.setFrontmostApplication(42);
    auto app = sim.application(42, QStringLiteral("org.example.editor"));
    auto window = app.window(
        {{"AXTitle", "Quarterly report \u2014 Edited"}, {"AXDocument", "file:///home/u/report.odt"}, {"AXSize", QSizeF(800, 600)}});
    for (int i = 0; i < 20; ++i)
        window.child("AXGroup").child("AXButton");
    app.setMainWindow(window).setFocusedWindow(window);
    VQInfoExtractor::registerAll();

    for (auto _ : state)
        sampleOnce(state);
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::resetForTesting();
}
BENCHMARK(BM_SampleSimulated)->Unit(benchmark::kMicrosecond);

// Against the display in DISPLAY (an Xvfb for a clean figure), with accessibility unavailable so
// the title comes from the window list.
void BM_SampleX11(benchmark::State &state)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        state.SkipWithError("no X display");
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const auto atom = [&](const char *name) {
        auto *reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    const QByteArray title = QStringLiteral("Quarterly report \u2014 Edited").toUtf8();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, uint32_t(title.size()),
                        title.constData());
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection, window);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
    // Without a window manager the frontmost window is the one holding the input focus.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::registerAll();
    for (auto _ : state)
        sampleOnce(state);

    xcb_delete_property(connection, screen->root, atom("_NET_ACTIVE_WINDOW"));
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    VQInfoExtractor::resetForTesting();
}
BENCHMARK(BM_SampleX11)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + '/' + variable);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
