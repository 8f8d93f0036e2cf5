// The timeline's two costs on a busy day of 50,000 recorded app activities: preparing the rows
// (on the data processing queue, target under 50 ms) and painting the whole day at the widest
// zoom (on the main thread, target under 16 ms, one frame at 60 per second).
#include "Frameworks/VantryUI/Timeline/TimelineRows.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

// A fixed day in UTC, so no change to or from daylight saving time can make it shorter or longer
// than 24 hours.
QDateTime dayStart()
{
    return QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
}

// 50,000 activities back to back over the day (1.7 s each), switching among 40 windows of 12
// applications so that neighbours rarely merge; a quarter assigned to one of 8 projects; and a
// dozen time entries.
TimelineRowBuilder::Input busyDay()
{
    constexpr int count = 50000;
    auto apps = std::make_shared<std::vector<AppActivityWithStrings>>();
    apps->reserve(count);
    const qint64 start = dayStart().toMSecsSinceEpoch();
    // 86,400,000 ms divided by 50,000 is exactly 1728, so the activities fill the day without a
    // remainder.
    const qint64 step = 86400LL * 1000 / count;
    for (int i = 0; i < count; ++i) {
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(i + 1);
        a.activity.startDate = QDateTime::fromMSecsSinceEpoch(start + i * step, Qt::UTC);
        a.activity.endDate = QDateTime::fromMSecsSinceEpoch(start + (i + 1) * step, Qt::UTC);
        // The window number moves on by 7, or by 8 when i / 3 increases: 0, 7, 14, 22, 29, 36, 4.
        // Neighbours therefore always differ in window, and also in application, since neither
        // step, even after wrapping at 40, is a multiple of 12.
        const int window = (i * 7 + i / 3) % 40;
        a.activity.applicationID = Identifier<Application>(window % 12 + 1);
        a.activity.windowTitle = QStringLiteral("Window %1").arg(window);
        // Applies to 14 of the 40 windows (0, 3, up to 39); the others have no document path.
        if (window % 3 == 0)
            a.activity.documentPath = QStringLiteral("/home/ann/Documents/file-%1.odt").arg(window);
        // i is a multiple of 4 here, so i % 8 is 0 or 4 and the ids alternate between 1 and 5. The
        // remaining projects appear through the time entries below.
        if (i % 4 == 0)
            a.activity.projectID = Identifier<Project>(i % 8 + 1);
        a.applicationTitle = QStringLiteral("Application %1").arg(window % 12 + 1);
        apps->push_back(std::move(a));
    }
    std::vector<Project> projects;
    for (int p = 1; p <= 8; ++p) {
        Project project;
        project.id = Identifier<Project>(p);
        project.title = QStringLiteral("Project %1").arg(p);
        // Spreads the hues from 40 to 320. QColor accepts hues up to 359, so a ninth project would
        // need a smaller factor.
        project.color = QColor::fromHsv(p * 40, 160, 200).name();
        projects.push_back(project);
    }
    auto tasks = std::make_shared<std::vector<TaskActivity>>();
    for (int t = 0; t < 12; ++t) {
        TaskActivity task;
        task.id = Identifier<TaskActivity>(t + 1);
        // An entry starts every two hours and lasts 90 minutes, leaving half an hour free; the
        // last runs from 22:00 to 23:30.
        task.startDate = dayStart().addSecs(t * 7200);
        task.endDate = task.startDate.addSecs(5400);
        task.title = QStringLiteral("Entry %1").arg(t);
        task.projectID = Identifier<Project>(t % 8 + 1);
        tasks->push_back(task);
    }
    TimelineRowBuilder::Input input;
    input.dateRange = DateRange(dayStart(), dayStart().addDays(1));
    input.appActivities = apps;
    input.taskActivities = tasks;
    input.projects = std::make_shared<const CombinedProjectsHolder>(projects);
    // Lies a day after the end of the range, so the whole day is in the past whatever the real
    // clock says.
    input.now = dayStart().addDays(2);
    return input;
}

// Built once, on first use, so that making the 50,000 activities stays out of the timed loops. It
// is const: a benchmark that needs other settings takes a copy.
const TimelineRowBuilder::Input &sharedDay()
{
    static const TimelineRowBuilder::Input input = busyDay();
    return input;
}

void BM_PrepareRowsDay50k(benchmark::State &state)
{
    const auto &input = sharedDay();
    for (auto _ : state) {
        auto prepared = TimelineRowBuilder::build(input);
        benchmark::DoNotOptimize(prepared.rows.data());
    }
    // Builds once more outside the timing to report a count. Index 1 relies on build() returning
    // at least two rows.
    state.counters["elements"] = double(TimelineRowBuilder::build(input).rows[1].elements.size());
}
// Real time measures the wait on the clock, which is what the target is about, rather than the CPU
// time of this thread.
BENCHMARK(BM_PrepareRowsDay50k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrepareRowsDay50kWithSearch(benchmark::State &state)
{
    // The copy shares the activities through their pointers, so it is cheap, and the query set on
    // it does not reach the other benchmarks.
    auto input = sharedDay();
    // Leaving case aside, this text occurs in 11 of the 40 window titles: Window 1 and Window 10
    // to Window 19.
    input.searchQuery = QStringLiteral("window 1");
    for (auto _ : state) {
        auto prepared = TimelineRowBuilder::build(input);
        benchmark::DoNotOptimize(prepared.rows.data());
    }
}
BENCHMARK(BM_PrepareRowsDay50kWithSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintWholeDayWidestZoom(benchmark::State &state)
{
    TimelineView view;
    view.resize(1440, 160);
    view.show();
    // The rows are prepared before the loop, so only painting is timed.
    view.timelineContainer()->setTimeline(std::make_shared<const PreparedTimeline>(TimelineRowBuilder::build(sharedDay())));
    auto *container = view.timelineContainer();
    // Takes the container's size after the view has been resized and shown and has its timeline;
    // an earlier size might not match what is painted. Premultiplied ARGB is a format Qt's raster
    // painter draws to without converting.
    QImage image(container->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Paints at once into the image, without waiting for the event loop, which never runs
        // here.
        container->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintWholeDayWidestZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. Offscreen
    // lets the benchmark run without a display; a value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
