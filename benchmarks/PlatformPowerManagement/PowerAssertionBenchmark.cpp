// What the helper's call detection pays for its power-assertion snapshot on every sample (once
// a second), in CPU time: with no sound server running, and with the user's sound server when
// one answers (PULSE_SERVER or the runtime folder's).
#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"
#include "Platform/PowerManagement/PulseAudioStreamReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void snapshot(benchmark::State &state, Platform::LinuxPowerAssertionSource &source)
{
    for (auto _ : state) {
        auto assertions = source.copyAssertionDictionariesByProcess();
        benchmark::DoNotOptimize(assertions);
    }
}

void BM_SnapshotWithoutASoundServer(benchmark::State &state)
{
    QTemporaryDir nowhere;
    Platform::LinuxPowerAssertionSource::Options options;
    options.audio.server = QStringLiteral("unix:") + nowhere.path() + QStringLiteral("/native");
    options.readInhibitors = false;
    Platform::LinuxPowerAssertionSource source(options);
    snapshot(state, source);
}
BENCHMARK(BM_SnapshotWithoutASoundServer)->Unit(benchmark::kMicrosecond);

void BM_SnapshotWithTheSoundServer(benchmark::State &state)
{
    if (!Platform::PulseAudioStreamReader().readStreams()) {
        state.SkipWithError("no sound server answers");
        return;
    }
    Platform::LinuxPowerAssertionSource::Options options;
    options.readInhibitors = false;
    Platform::LinuxPowerAssertionSource source(options);
    snapshot(state, source);
}
BENCHMARK(BM_SnapshotWithTheSoundServer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
