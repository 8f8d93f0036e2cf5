// Cost of one sample through the sampling engine and the activity writer, as the helper takes
// one every second: an unchanged window (one UPDATE of the end), a new window (an INSERT), and
// the engine alone without a database.
#include "tests/Frameworks/VantryUI/SamplingFakes.h"

#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// Keeps the benchmark's preferences and database out of the user's folders.
struct World {
    World()
    {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = root.path() + u'/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(dir);
            qputenv(name, dir.toLocal8Bit());
        }
    }
    QTemporaryDir root;
};

World &world()
{
    static World instance;
    return instance;
}

class Engine {
public:
    explicit Engine(bool withDatabase)
    {
        clock.install();
        if (withDatabase) {
            VantryUI::DatabaseWrapper::Options options;
            options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
            options.withActivityWriter = true;
            options.observeExternalChanges = false;
            wrapper = VantryUI::DatabaseWrapper::open(options);
        }
        logger.setInfoExtractor(&extractor);
        logger.setIdleTimeSource(&idle);
        logger.setShouldTrack(true);
    }
    ~Engine() { VantryUI::DatabaseWrapper::clearSharedInstance(); }

    void sample()
    {
        clock.setWallClock(clock.now().addSecs(1));
        logger.sampleNow();
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    VantryTest::ScriptedExtractor extractor;
    VantryUI::SimulatedIdleTimeSource idle;
    VantryUI::InfoLogger logger;
};

void UnchangedWindowExtendsTheActivity(benchmark::State &state)
{
    world();
    Engine engine(true);
    const auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    engine.extractor.current = [&] { return activity; };
    for (auto _ : state)
        engine.sample();
}
BENCHMARK(UnchangedWindowExtendsTheActivity);

void NewWindowInsertsAnActivity(benchmark::State &state)
{
    world();
    Engine engine(true);
    const auto first = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    const auto second = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 2"));
    bool odd = false;
    engine.extractor.current = [&] { return (odd = !odd) ? first : second; };
    for (auto _ : state)
        engine.sample();
}
BENCHMARK(NewWindowInsertsAnActivity);

void EngineWithoutDatabase(benchmark::State &state)
{
    world();
    Engine engine(false);
    const auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    engine.extractor.current = [&] { return activity; };
    for (auto _ : state)
        engine.sample();
}
BENCHMARK(EngineWithoutDatabase);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::Log::install();
    world();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
