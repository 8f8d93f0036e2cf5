// The status item's refresh while a timer runs, as the helper does it every 20 s, on a busy day
// of 5,000 recorded activities on three projects: with the menu closed (what the helper does
// nearly all the time; "reads" counts how often the day was read per refresh) and with it open
// (every refresh reads the day, as the opening of the menu does); and with the menu closed while
// the timer's project has a colour, which the icon is drawn in.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/StatusItemInfoProvider.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int activitiesOfTheDay = 5000;

void BM_StatusItemRefreshOnABusyDay(benchmark::State &state, bool menuOpen, bool colouredTimer)
{
    QTemporaryDir folder;
    // The day's rows from 06:00, 10 s each, until nearly 20:00.
    Platform::FakeScheduler clock(QDateTime(QDate(2026, 1, 5), QTime(20, 0), Qt::LocalTime));
    clock.install();
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    options.observeExternalChanges = false;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);
    wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
        m.disableUndo();
        std::vector<VantryDatabase::Project> projects;
        for (int score : {1, 0, -1})
            projects.push_back(m.insertProject(std::nullopt, QStringLiteral("Project %1").arg(score), std::nullopt, std::nullopt, QString(),
                                               score, false, std::nullopt, {}));
        const auto application = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                 QStringLiteral("Editor"));
        const QDateTime start(QDate(2026, 1, 5), QTime(6, 0), Qt::LocalTime);
        for (int i = 0; i < activitiesOfTheDay; ++i) {
            VantryDatabase::AppActivity activity;
            activity.startDate = start.addSecs(qint64(i) * 10);
            activity.endDate = activity.startDate.addSecs(10);
            activity.applicationID = application;
            activity.windowTitle = QStringLiteral("Document %1").arg(i % 40);
            activity.projectID = projects[size_t(i % 3)].id;
            m.insertAppActivity(activity);
        }
    });
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> timerProject;
    if (colouredTimer) {
        wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &m) {
            timerProject = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QStringLiteral("#ff0000"), 1,
                                           false, std::nullopt, {})
                               .id;
        });
    }
    wrapper->activityWriter()->ongoingTaskActivityManager().startTaskActivity(QStringLiteral("Writing"), timerProject);

    VantryUI::InfoLogger logger;
    VantryUI::StatusItemInfoProvider provider;
    provider.setInfoLogger(&logger);
    provider.setStatusItemHighlighted(menuOpen);
    Platform::StatusItem item;
    Platform::MenuItem score;
    Platform::MenuItem task;
    qint64 reads = 0;
    QString lastScore;
    for (auto _ : state) {
        clock.setWallClock(clock.now().addSecs(20));
        provider.updateStatusItem(item, &score, &task);
        // A refresh that read the day sees this new title; one that kept the score sees it again.
        state.PauseTiming();
        reads += provider.lastScoreReadAt() == clock.now() ? 1 : 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(score.title());
    }
    state.counters["reads"] = double(reads) / double(std::max<int64_t>(1, state.iterations()));
    VantryUI::DatabaseWrapper::clearSharedInstance();
}
BENCHMARK_CAPTURE(BM_StatusItemRefreshOnABusyDay, menuClosed, false, false)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_StatusItemRefreshOnABusyDay, menuOpen, true, false)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_StatusItemRefreshOnABusyDay, menuClosedColouredTimer, false, true)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + '/' + variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::Log::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
