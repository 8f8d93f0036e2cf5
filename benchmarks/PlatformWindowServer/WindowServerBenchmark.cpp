// One sample's window-server work on a real X11 display: the frontmost application and the
// on-screen window list, among 40 windows of which half name their process only through the
// server. Needs a display of its own:
//
//   scripts/with-session --x11 -- build/<dir>/benchmarks/WindowServerBenchmark
//
// Measure in an optimised build; the sanitizer build of scripts/test is several times slower.
#include "Platform/WindowServer/ApplicationIdentity.h"
#include "Platform/WindowServer/X11WindowServer.h"
#include "tests/Platform/WindowServer/X11TestClient.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

using namespace Platform;

namespace {

constexpr int kWindows = 40;

struct Desktop {
    X11TestClient client;
    X11WindowServer server{&ApplicationIdentity::shared()};
    xcb_window_t focused = XCB_WINDOW_NONE;

    Desktop()
    {
        for (int i = 0; i < kWindows; ++i) {
            const xcb_window_t window = client.createMapped(QRect(10 * i, 10 * i, 800, 600));
            client.setNetName(window, QStringLiteral("Document %1 — Edited").arg(i));
            client.setClass(window, "document", "Document");
            if (i % 2 == 0)
                client.setPid(window, uint32_t(getpid()));
            focused = window;
        }
        client.focus(focused);
        client.sync();
    }
};

Desktop *desktop(benchmark::State &state)
{
    static std::unique_ptr<Desktop> shared;
    if (!shared) {
        shared = std::make_unique<Desktop>();
        if (!shared->client.isConnected() || !shared->server.isAvailable()) {
            state.SkipWithError("needs an X11 display: scripts/with-session --x11 -- <benchmark>");
            return nullptr;
        }
        // The first sample reads the desktop files; samples after it are what matters.
        shared->server.frontmostApplication();
        shared->server.windowList(true, true);
    }
    return shared.get();
}

void BM_FrontmostApplication(benchmark::State &state)
{
    Desktop *world = desktop(state);
    if (!world)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(world->server.frontmostApplication());
}
BENCHMARK(BM_FrontmostApplication)->Unit(benchmark::kMicrosecond);

void BM_OnScreenWindowList(benchmark::State &state)
{
    Desktop *world = desktop(state);
    if (!world)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(world->server.windowList(true, true));
}
BENCHMARK(BM_OnScreenWindowList)->Unit(benchmark::kMicrosecond);

// What one sample asks of the window server when accessibility gave no title.
void BM_OneSample(benchmark::State &state)
{
    Desktop *world = desktop(state);
    if (!world)
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world->server.frontmostApplication());
        benchmark::DoNotOptimize(world->server.screens());
        benchmark::DoNotOptimize(world->server.windowList(true, true));
    }
}
BENCHMARK(BM_OneSample)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
