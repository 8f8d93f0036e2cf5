// Cost of one sample through the sampling engine and the activity writer, as the helper takes
// one every second: an unchanged window (one UPDATE of the end), a new window (an INSERT), the
// engine alone without a database, and the exclusion rules a sample is tested against.
#include "tests/Frameworks/VantryUI/SamplingFakes.h"

#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/InfoLoggerExclusions.h"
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
    // The four XDG variables are pointed at folders under the temporary root, so XDG_CONFIG_HOME
    // becomes root/xdg_config_home. This has to happen before any code looks up a preferences or
    // data path, because a path resolved earlier would still lead to the user's own folders.
    World()
    {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = root.path() + u'/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(dir);
            qputenv(name, dir.toLocal8Bit());
        }
    }
    // Removes the whole tree when it is destroyed, which for the static instance is at program
    // exit.
    QTemporaryDir root;
};

World &world()
{
    // Built on the first call and then shared, so the call at the head of each benchmark costs
    // next to nothing and does not move the folders again.
    static World instance;
    return instance;
}

// One sampling setup per benchmark run. The order of the members matters: they are destroyed from
// the last to the first, so the logger goes before the extractor and idle source it was given
// pointers to, and the folder goes last, after the engine has let go of its database.
class Engine {
public:
    explicit Engine(bool withDatabase)
    {
        // Installed before the database is opened and tracking starts, so that whatever these ask
        // of the installed scheduler is answered by the fake clock.
        clock.install();
        // Without a database the wrapper stays null and the logger is set up in just the same way,
        // which keeps the two kinds of run comparable.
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
    // The body runs before any member is destroyed, so the shared instance is cleared while the
    // database's folder still exists.
    ~Engine() { VantryUI::DatabaseWrapper::clearSharedInstance(); }

    void sample()
    {
        // Each sample is one second after the last by the wall clock, however fast the loop runs:
        // 1,000 iterations move the clock on by 16 min 40 s.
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
    // Every call hands back the same object, so after the first sample the window never differs
    // from the one before.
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
    // The flag flips on each call: the first call makes it true and gives Chapter 1, the second
    // makes it false and gives Chapter 2, so two calls in a row never see the same title.
    engine.extractor.current = [&] { return (odd = !odd) ? first : second; };
    for (auto _ : state)
        engine.sample();
}
BENCHMARK(NewWindowInsertsAnActivity);

void EngineWithoutDatabase(benchmark::State &state)
{
    world();
    // The same activity as in the unchanged-window benchmark; the difference between the two
    // results is the cost of the database.
    Engine engine(false);
    const auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    engine.extractor.current = [&] { return activity; };
    for (auto _ : state)
        engine.sample();
}
BENCHMARK(EngineWithoutDatabase);

// Twenty rules of the kinds users write, none matching the benchmark's window, stored as the
// Exclusions pane stores them.
void storeTwentyRules()
{
    using VantryDatabase::Predicate;
    std::vector<Predicate> rows;
    // i % 4 spreads the twenty rules evenly, five of each kind.
    for (int i = 0; i < 20; ++i) {
        const QString text = QStringLiteral("Private matter %1").arg(i);
        switch (i % 4) {
        case 0:
            rows.push_back(Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Contains, text));
            break;
        case 1:
            rows.push_back(Predicate::comparison(Predicate::Key::DocumentPath, Predicate::Comparison::BeginsWith, text));
            break;
        case 2:
            rows.push_back(Predicate::comparison(Predicate::Key::AnyText, Predicate::Comparison::Contains, text));
            break;
        default:
            // For i = 3 the pattern is "Private matter 3\d+", which needs at least one more digit
            // after the 3.
            rows.push_back(
                Predicate::comparison(Predicate::Key::WindowTitle, Predicate::Comparison::Matches, text + QStringLiteral("\\d+")));
            break;
        }
    }
    // The rules are joined by Or, so a sample that matches none of them can only be passed after
    // all twenty have been found false: the dearest case.
    VantryLegacy::HelperPreferences::sharedInstance().setExclusionsPredicate(
        Predicate::compound(Predicate::Operator::Or, std::move(rows)).toStored().json());
}

void UnchangedWindowWithTwentyExclusionRules(benchmark::State &state)
{
    world();
    storeTwentyRules();
    Engine engine(true);
    const auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    engine.extractor.current = [&] { return activity; };
    for (auto _ : state)
        engine.sample();
    // The preferences are shared by the whole process, so rules left behind would slow every
    // benchmark that runs after this one.
    VantryLegacy::HelperPreferences::sharedInstance().setExclusionsPredicate(std::nullopt);
}
BENCHMARK(UnchangedWindowWithTwentyExclusionRules);

// The rules alone: reading the stored text and testing one sample, without parsing again.
void TwentyExclusionRulesTestedAgainstASample(benchmark::State &state)
{
    world();
    storeTwentyRules();
    VantryUI::InfoLoggerExclusions exclusions;
    const auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Chapter 1"));
    // Gives the five DocumentPath rules a path to compare; it does not begin with their text.
    activity->details().setDocumentPath(QStringLiteral("/home/u/Documents/Chapter 1.odt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(exclusions.excludes(*activity));
    VantryLegacy::HelperPreferences::sharedInstance().setExclusionsPredicate(std::nullopt);
}
BENCHMARK(TwentyExclusionRulesTestedAgainstASample);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::Log::install();
    // Called before the library starts, so the folders are redirected even for code that runs
    // ahead of the first benchmark.
    world();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
