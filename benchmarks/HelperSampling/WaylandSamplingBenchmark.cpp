// One sample of the tracker under each Wayland backend, against the real desktop started headless
// here (tests/Platform/WindowServer/WaylandTestDesktop.h) with one GTK window in front: KWin's
// script, sway's IPC, the GNOME Shell extension, and the accessibility bus's active frame (on KWin
// on a bus of its own, with an accessibility bus of this program's). Run it in a world of its own:
//
//   tests/support/in-private-namespace tests/support/with-private-home scripts/with-session --dbus --
//       build/<dir>/benchmarks/WaylandSamplingBenchmark   (one line)
//
// Accessibility is off for the sampler, so the title comes from the backend, as in BM_SampleX11
// (HelperSamplingBenchmark), whose figure these compare with. The CPU column is the cost of one
// sample. Measure in an optimised build.
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "AtSpiTestBus.h"
#include "Platform/WindowServer/AtSpiWindowServer.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"
#include "Platform/WindowServer/KWinWindowServer.h"
#include "Platform/WindowServer/SwayWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "tests/Platform/WindowServer/WaylandTestDesktop.h"
#include "tests/Platform/WindowServer/WaylandTestWindow.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using VantryTest::WaylandTestDesktop;
using Compositor = WaylandTestDesktop::Compositor;

const QString title = QStringLiteral("Quarterly report \u2014 Edited");

// The backend reading the desktop, once it knows the window in front; null (the reason in
// *failure) when it does not.
std::unique_ptr<Platform::WindowServerBackend> backendFor(WaylandTestDesktop &desktop, QString *failure)
{
    std::unique_ptr<Platform::WindowServerBackend> backend;
    switch (desktop.compositor()) {
    case Compositor::KWin: {
        auto kwin = std::make_unique<Platform::KWinWindowServer>(QDBusConnection::sessionBus());
        if (kwin->start())
            backend = std::move(kwin);
        break;
    }
    case Compositor::Sway: {
        auto sway = std::make_unique<Platform::SwayWindowServer>(desktop.swaySocket());
        if (sway->start())
            backend = std::move(sway);
        break;
    }
    case Compositor::GnomeShell:
        // The extension answers only the tracker, the owner of its bus name.
        if (QDBusConnection::sessionBus().registerService(QStringLiteral("info.norvaxel.VantryHelper")))
            backend = std::make_unique<Platform::GnomeShellWindowServer>();
        break;
    case Compositor::KWinOnItsOwnBus:
        backend = std::make_unique<Platform::AtSpiWindowServer>();
        break;
    }
    const auto inFront = [&] {
        const auto front = backend ? backend->frontmostWindow() : std::nullopt;
        return front && front->name == title;
    };
    if (!backend || !VantryTest::waitFor(inFront, 20000)) {
        *failure = QStringLiteral("the backend did not tell the window in front");
        return nullptr;
    }
    return backend;
}

void sampleOn(benchmark::State &state, Compositor compositor)
{
    const auto skip = [&](const QString &reason) { state.SkipWithError(reason.toUtf8().constData()); };
    if (const QString reason = WaylandTestDesktop::unavailableReason(compositor); !reason.isEmpty())
        return skip(reason);
    WaylandTestDesktop desktop(compositor);
    if (const QString failure = desktop.start(); !failure.isEmpty())
        return skip(failure);
    // The accessibility bus serves the desktop's programs, which show their trees on it.
    const bool accessible = compositor == Compositor::KWinOnItsOwnBus;
    struct AccessibilityBus {
        bool started = false;
        ~AccessibilityBus()
        {
            if (started)
                AtSpiTestBus::stop();
        }
    } accessibilityBus;
    if (accessible) {
        qputenv("WAYLAND_DISPLAY", desktop.waylandDisplay().toLocal8Bit());
        const QString reason = AtSpiTestBus::start();
        qunsetenv("WAYLAND_DISPLAY");
        accessibilityBus.started = reason.isEmpty();
        if (!reason.isEmpty())
            return skip(reason);
    }
    if (!desktop.openWindow(QStringLiteral("org.example.TernNotes"), title, QStringLiteral("Tern Notes"), accessible)
        || !desktop.focus(title))
        return skip(QStringLiteral("the window did not show"));
    QString failure;
    const auto backend = backendFor(desktop, &failure);
    if (!backend)
        return skip(failure);

    VQInfoExtractor::resetForTesting();
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    Platform::WindowServer::setBackend(backend.get());
    VQInfoExtractor::registerAll();
    for (auto _ : state) {
        auto activity = VQInfoExtractor::currentActivity();
        // The sampler's clean-up takes the "Edited" off.
        if (!activity || activity->details().windowTitle() != QStringLiteral("Quarterly report")) {
            state.SkipWithError("no activity with the window's title");
            break;
        }
        VQInfoExtractor::callInfoExtractorForActivity(*activity);
        benchmark::DoNotOptimize(activity);
    }
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::resetForTesting();
    if (compositor == Compositor::GnomeShell)
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("info.norvaxel.VantryHelper"));
}

void BM_SampleKWin(benchmark::State &state)
{
    sampleOn(state, Compositor::KWin);
}
BENCHMARK(BM_SampleKWin)->Unit(benchmark::kMicrosecond);

void BM_SampleSway(benchmark::State &state)
{
    sampleOn(state, Compositor::Sway);
}
BENCHMARK(BM_SampleSway)->Unit(benchmark::kMicrosecond);

void BM_SampleGnomeShellExtension(benchmark::State &state)
{
    sampleOn(state, Compositor::GnomeShell);
}
BENCHMARK(BM_SampleGnomeShellExtension)->Unit(benchmark::kMicrosecond);

void BM_SampleAtSpiActiveFrame(benchmark::State &state)
{
    sampleOn(state, Compositor::KWinOnItsOwnBus);
}
BENCHMARK(BM_SampleAtSpiActiveFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // A world of its own where the caller gave none (with-private-home gives one).
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || qEnvironmentVariableIsEmpty("XDG_DATA_HOME")) {
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = home.path() + QLatin1Char('/') + QLatin1String(variable);
            QDir().mkpath(folder);
            qputenv(variable, folder.toUtf8());
        }
        QFile::setPermissions(home.path() + QStringLiteral("/XDG_RUNTIME_DIR"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VANTRY_SOURCE_DIR"))
        qputenv("VANTRY_SOURCE_DIR", VANTRY_SOURCE_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
