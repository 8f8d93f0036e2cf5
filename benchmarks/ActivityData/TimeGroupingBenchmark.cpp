#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"
#include "Frameworks/VantryUI/ActivityData/TimeUnitGroupedActivityList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <random>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QDateTime rangeStart(QDate(2026, 3, 1), QTime(0, 0), berlin);

// Back-to-back activities as the recorder writes them, over 40 applications and 2,000 window
// titles of a few words, one stretch in four assigned to one of 20 projects by hand.
AppActivityList generate(qint64 count, qint64 spanMs)
{
    std::mt19937_64 random(7);
    std::vector<QString> titles;
    for (int i = 0; i < 2000; ++i)
        titles.push_back(QStringLiteral("Document %1 — Quarterly Report %2 (Draft) – Editor").arg(i).arg(i % 37));
    auto list = std::make_shared<std::vector<AppActivityWithStrings>>();
    list->reserve(size_t(count));
    const qint64 step = spanMs / count;
    size_t title = 0;
    std::optional<Identifier<Project>> project;
    for (qint64 i = 0; i < count; ++i) {
        if (random() % 4 == 0) {
            title = random() % titles.size();
            project = random() % 4 == 0 ? std::optional(Identifier<Project>(qint64(random() % 20) + 1)) : std::nullopt;
        }
        AppActivityWithStrings a;
        a.activity.startDate = rangeStart.addMSecs(i * step).toUTC();
        a.activity.endDate = a.activity.startDate.addMSecs(step);
        a.activity.applicationID = Identifier<Application>(qint64(title % 40));
        a.activity.windowTitle = titles[title];
        a.activity.projectID = project;
        a.applicationTitle = QStringLiteral("Application %1").arg(title % 40);
        list->push_back(std::move(a));
    }
    return list;
}

std::shared_ptr<const CombinedProjectsHolder> projects()
{
    std::vector<Project> all;
    for (int i = 1; i <= 20; ++i) {
        Project p;
        p.id = Identifier<Project>(i);
        p.productivityScore = (i % 5 - 2) / 2.0;
        all.push_back(p);
    }
    return std::make_shared<const CombinedProjectsHolder>(std::move(all));
}

TimeGroupingSource::Input input(qint64 count, int days)
{
    TimeGroupingSource::Input in;
    in.dateRange = DateRange(rangeStart.toUTC(), rangeStart.addDays(days).toUTC());
    in.projects = projects();
    in.appActivities = generate(count, qint64(days) * 86400000);
    in.now = rangeStart.addDays(days + 1).toUTC();
    in.zone = berlin;
    return in;
}

void timeGroupedStatistics(benchmark::State &state, qint64 count, int days)
{
    const auto in = input(count, days);
    for (auto _ : state) {
        const auto source = TimeGroupingSource::make(in);
        auto result = TimeGroupedActivityList::compute(*source);
        benchmark::DoNotOptimize(result.productivityDurations.totalTime());
    }
}

void BM_TimeGroupedDay50k(benchmark::State &state)
{
    timeGroupedStatistics(state, 50000, 1);
}
BENCHMARK(BM_TimeGroupedDay50k)->Unit(benchmark::kMillisecond);

void BM_TimeGroupedMonth1_5M(benchmark::State &state)
{
    timeGroupedStatistics(state, 1500000, 31);
}
BENCHMARK(BM_TimeGroupedMonth1_5M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimeUnitsMonth1_5M(benchmark::State &state)
{
    const auto source = TimeGroupingSource::make(input(1500000, 31));
    const auto mode = TimeGroupingMode(state.range(0));
    for (auto _ : state) {
        auto result = TimeUnitGroupedActivityList::compute(*source, mode, {});
        benchmark::DoNotOptimize(result.timePerUnit.contents.isLoaded());
    }
}
BENCHMARK(BM_TimeUnitsMonth1_5M)
    ->Arg(int(TimeGroupingMode::hour))
    ->Arg(int(TimeGroupingMode::day))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FlatReviewDay50k(benchmark::State &state)
{
    FlatActivityHolder::ReviewInput review;
    review.appActivities = generate(50000, 86400000);
    review.mode = FlatAppActivityGroupingMode(state.range(0));
    review.dateRange = DateRange(rangeStart.toUTC(), rangeStart.addDays(1).toUTC());
    for (auto _ : state) {
        auto list = FlatActivityHolder::makeReviewList(review);
        benchmark::DoNotOptimize(list->size());
    }
}
BENCHMARK(BM_FlatReviewDay50k)
    ->Arg(int(FlatAppActivityGroupingMode::byApplication))
    ->Arg(int(FlatAppActivityGroupingMode::byKeyword))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
