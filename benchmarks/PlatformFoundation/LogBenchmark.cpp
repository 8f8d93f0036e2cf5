// The cost of one log line as the programs write it (to stderr, with the time from the shared
// clock), and of asking the shared clock alone, on one thread and on several at once. Stderr
// goes to /dev/null while it runs, so the figure is the line's own work, not the terminal's.
// The benchmarks run in the order written: the last ones with a fake clock installed, as in the
// tests, where each call keeps the installed clock from being replaced meanwhile.
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcBenchmark, "vantry.benchmark")

void clockNow(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::Scheduler::shared().now());
}

void logLine(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state)
        qCWarning(lcBenchmark) << "Sample" << ++i << "took longer than expected";
}

void installFakeClock()
{
    static Platform::FakeScheduler clock;
    clock.install();
}

void BM_SharedClockNow(benchmark::State &state)
{
    clockNow(state);
}
BENCHMARK(BM_SharedClockNow)->Threads(1)->Threads(4);

void BM_LogLine(benchmark::State &state)
{
    logLine(state);
}
BENCHMARK(BM_LogLine)->Threads(1)->Threads(4);

void BM_SharedClockNowWithAFakeInstalled(benchmark::State &state)
{
    installFakeClock();
    clockNow(state);
}
BENCHMARK(BM_SharedClockNowWithAFakeInstalled)->Threads(1)->Threads(4);

void BM_LogLineWithAFakeInstalled(benchmark::State &state)
{
    installFakeClock();
    logLine(state);
}
BENCHMARK(BM_LogLineWithAFakeInstalled)->Threads(1)->Threads(4);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VANTRY_LOG_TO_STDERR", "1");
    Platform::Log::install();
    benchmark::Initialize(&argc, argv);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDERR_FILENO);
    benchmark::RunSpecifiedBenchmarks();
    ::dup2(saved, STDERR_FILENO);
    benchmark::Shutdown();
    return 0;
}
