// The helper's whole loop, once a second, with its real backends: the sampler and extractor on
// the X11 display in DISPLAY (an Xvfb for a clean figure; a window of this process is made the
// front one), call detection with its power-assertion snapshot from the sound server and the
// login manager, and the activity writer on a database of its own. The figure that matters is
// the CPU time per sample, of all the process's threads (the database writes on its own).
#include "VantryHelper/CallDetection/RunningCallDetector.h"
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/InfoLoggerExtractor.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/WindowServer.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class RealExtractor final : public VantryUI::InfoLoggerExtractor {
public:
    std::shared_ptr<VantryUI::VQActivity> getCurrentActivity() override { return VQInfoExtractor::currentActivity(); }
    void callInfoExtractorFor(VantryUI::VQActivity &activity) override { VQInfoExtractor::callInfoExtractorForActivity(activity); }
    bool isStillInFront(const VantryUI::VQActivity &activity) override { return VQInfoExtractor::isStillInFront(activity); }
    void relaunchWithDelay(double, const QVariantMap &) override { }
};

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
        const QByteArray title = QStringLiteral("Quarterly report \u2014 Edited").toUtf8();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            uint32_t(title.size()), title.constData());
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(m_connection, m_window);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                            &m_window);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        m_ready = true;
    }
    ~FrontWindow()
    {
        if (m_ready) {
            xcb_delete_property(m_connection, m_screen->root, atom("_NET_ACTIVE_WINDOW"));
            xcb_destroy_window(m_connection, m_window);
        }
        xcb_disconnect(m_connection);
    }
    bool isReady() const { return m_ready; }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection = nullptr;
    const xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = 0;
    bool m_ready = false;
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
