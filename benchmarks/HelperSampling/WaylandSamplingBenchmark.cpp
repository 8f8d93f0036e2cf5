// One sample of the tracker under the Wayland backends, against the real compositors started
// headless here (KWin needs a session bus of its own; sway runs as an unprivileged user when this
// runs as root):
//
//   tests/support/in-private-namespace scripts/with-session --dbus -- build/<dir>/benchmarks/WaylandSamplingBenchmark
//
// Accessibility is off, so the title comes from the backend's window list, as in BM_SampleX11
// (HelperSamplingBenchmark). Measure in an optimised build.
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Platform/WindowServer/KWinWindowServer.h"
#include "Platform/WindowServer/SwayWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "tests/Platform/WindowServer/WaylandTestDesktop.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using VantryTest::WaylandTestDesktop;

// Each early return sits before the backend is installed and the loop starts, so a failed setup
// skips the benchmark with a reason and leaves no global state to undo.
void sampleOn(benchmark::State &state, WaylandTestDesktop::Compositor compositor)
{
    WaylandTestDesktop desktop(compositor);
    // An empty string means the compositor started; anything else is the reason, passed on as the
    // skip message.
    if (const QString reason = desktop.start(); !reason.isEmpty()) {
        state.SkipWithError(reason.toUtf8().constData());
        return;
    }
    if (!desktop.openWindow(QStringLiteral("org.example.TernNotes"), QStringLiteral("Quarterly report — Edited"),
                            QStringLiteral("Tern Notes"))
        || !desktop.focus(QStringLiteral("Quarterly report — Edited"))) {
        state.SkipWithError("the window did not show");
        return;
    }
    // Declared after the desktop, so it is destroyed first, while the compositor it talks to still
    // exists. The base type lets everything below the branches treat both backends alike.
    std::unique_ptr<Platform::CompositorWindowServer> server;
    if (compositor == WaylandTestDesktop::Compositor::KWin) {
        auto kwin = std::make_unique<Platform::KWinWindowServer>(QDBusConnection::sessionBus());
        if (!kwin->start()) {
            state.SkipWithError("KWin did not run the script");
            return;
        }
        server = std::move(kwin);
    } else {
        auto sway = std::make_unique<Platform::SwayWindowServer>(desktop.swaySocket());
        if (!sway->start()) {
            state.SkipWithError("sway did not answer");
            return;
        }
        server = std::move(sway);
    }
    // A started backend may not know the window yet, so the loop must not begin until a front
    // window is reported.
    if (!VantryTest::waitFor([&] { return server->frontmost().has_value(); }, 10000)) {
        state.SkipWithError("no front window");
        return;
    }
    // Only a raw pointer is handed over; ownership stays with the local variable, which is why the
    // backend is set back to null before this function returns.
    Platform::WindowServer::setBackend(server.get());
    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    VQInfoExtractor::registerAll();
    for (auto _ : state) {
        auto activity = VQInfoExtractor::currentActivity();
        // Leaves by break rather than return, so that the backend and the extractor state are
        // still reset below.
        if (!activity) {
            state.SkipWithError("no activity");
            break;
        }
        VQInfoExtractor::callInfoExtractorForActivity(*activity);
        benchmark::DoNotOptimize(activity);
    }
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::resetForTesting();
}

void BM_SampleKWin(benchmark::State &state)
{
    sampleOn(state, WaylandTestDesktop::Compositor::KWin);
}
BENCHMARK(BM_SampleKWin)->Unit(benchmark::kMicrosecond);

void BM_SampleSway(benchmark::State &state)
{
    sampleOn(state, WaylandTestDesktop::Compositor::Sway);
}
BENCHMARK(BM_SampleSway)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Each folder is named after its variable, for example XDG_CACHE_HOME inside the temporary
    // folder. The variables are set before the application object exists, so Qt sees them from its
    // start.
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.path() + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    // The XDG base directory rules require the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(home.path() + QStringLiteral("/XDG_RUNTIME_DIR"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A value from the caller wins; otherwise the path compiled in is used.
    if (qEnvironmentVariableIsEmpty("VANTRY_SOURCE_DIR"))
        qputenv("VANTRY_SOURCE_DIR", VANTRY_SOURCE_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
