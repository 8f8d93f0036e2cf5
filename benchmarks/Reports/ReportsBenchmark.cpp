// A year of time entries (20 a day, 7,300 in all) grouped by project, then written as CSV and
// as XLSX. Targets: the grouped report under 50 ms, each export under 100 ms.
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace VantryUI;
using namespace VantryDatabase;

namespace {

// The fixed input of all benchmarks below: the entries are held through shared pointers to const
// data, so passing them to makeRows() need not copy them and no benchmark can alter them for the
// next.
struct Year {
    std::shared_ptr<const CombinedProjectsHolder> projects;
    std::shared_ptr<const std::vector<TaskActivity>> tasks;
    DateRange range;
};

// Generated on the first call and reused afterwards. There is no randomness: days, slots, projects
// and titles follow from the two loop counters, so each run groups identical data.
const Year &year()
{
    static const Year data = [] {
        std::vector<Project> projects;
        for (int i = 1; i <= 12; ++i) {
            Project p;
            p.id = Identifier<Project>(i);
            p.title = QStringLiteral("Project %1").arg(i);
            // Projects 9 to 12 become children of 1 to 4 (9 - 8 = 1), so the report also meets a
            // project hierarchy; 5 to 8 stay without children.
            if (i > 8)
                p.parentID = Identifier<Project>(i - 8);
            projects.push_back(p);
        }
        const QDateTime first(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
        auto tasks = std::make_shared<std::vector<TaskActivity>>();
        tasks->reserve(7300);
        for (int day = 0; day < 365; ++day) {
            for (int n = 0; n < 20; ++n) {
                TaskActivity t;
                // The size is read before the entry is added, so ids run from 1 to 7300 without
                // gaps.
                t.id = Identifier<TaskActivity>(qint64(tasks->size()) + 1);
                // Entries start 25 minutes apart from 08:00; the last, n = 19, starts 475 minutes
                // later at 15:55.
                t.startDate = first.addDays(day).addSecs(qint64(n) * 25 * 60);
                // Lasts 5 to 24 minutes, always less than the 25 minutes between starts, so
                // entries never overlap. Day 0, n = 1 gives 5 + 13 = 18 minutes.
                t.endDate = t.startDate.addSecs(60 * (5 + (day * 7 + n * 13) % 20));
                // Remainder 0 means no project. Twenty consecutive values cover all 13 remainders,
                // so every day has entries for all twelve projects and at least one without.
                const int project = (day + n) % 13;
                if (project)
                    t.projectID = Identifier<Project>(project);
                // 40 titles, shifted by three a day: day 0 uses Task 0 to Task 19, day 1 Task 3 to
                // Task 22.
                t.title = QStringLiteral("Task %1").arg((day * 3 + n) % 40);
                tasks->push_back(std::move(t));
            }
        }
        return Year{std::make_shared<CombinedProjectsHolder>(projects), tasks,
                    DateRange(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC))};
    }();
    return data;
}

ReportColumnGroupingWithContext byProject()
{
    ReportColumnGrouping::Settings settings;
    settings.columns = {ReportColumnType::project, ReportColumnType::timespan};
    return ReportColumnGroupingWithContext(std::make_shared<ReportColumnGrouping>(settings), ReportContext(year().projects));
}

// The null pointer stands where app activities would go, so the rows come from time entries alone.
// The end of the year is passed as a fixed moment in place of the current time.
std::vector<ReportRow> rows(const ReportColumnGroupingWithContext &grouping)
{
    return grouping.grouping().makeRows(
        {nullptr, year().tasks, year().range, year().range.end(),
         instantiate(ReportColumnSortDescriptorPrototype::defaultOrder(), ReportColumnGrouping::allColumnsByType())},
        grouping.context());
}

// Names the last day itself, 31 December, while year().range ends at midnight on 1 January 2026.
const auto kYear = DateRangePicker::PickedDateRange::absolute(QDate(2025, 1, 1), QDate(2025, 12, 31));

void BM_GroupedReport(benchmark::State &state)
{
    const auto grouping = byProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(rows(grouping));
    // Groups once more after the loop, outside the timing, just to count the rows.
    state.counters["rows"] = double(rows(grouping).size());
}
BENCHMARK(BM_GroupedReport)->Unit(benchmark::kMillisecond);

// The full export path: grouping the year, then writing the file.
void BM_ExportCSV(benchmark::State &state)
{
    const auto grouping = byProject();
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // rows(grouping) is called inside the loop on purpose: moving it out would leave only the
        // writing in the measured time.
        grouping.writeExport(ExportSettings::ExportType::csv, ReportDurationFormat::hoursMinutes, &buffer, rows(grouping), kYear,
                             QStringLiteral("Year"));
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond);

void BM_ExportXLSX(benchmark::State &state)
{
    const auto grouping = byProject();
    // Removes the folder and the workbook when the benchmark function returns. Iterations share
    // one path, so all but the first in a folder meet the file of the one before.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("year.xlsx"));
    for (auto _ : state)
        grouping.writeExport(ExportSettings::ExportType::xlsx, ReportDurationFormat::hoursMinutesSeconds, path, rows(grouping), kYear,
                             QStringLiteral("Year"));
}
BENCHMARK(BM_ExportXLSX)->Unit(benchmark::kMillisecond);

// Grouped by project and title: many more rows to write.
void BM_ExportXLSXByProjectAndTitle(benchmark::State &state)
{
    ReportColumnGrouping::Settings settings;
    // With the title column there are up to 13 * 40 = 520 pairs of project and title, against 13
    // project values in byProject().
    settings.columns = {ReportColumnType::project, ReportColumnType::title, ReportColumnType::timespan};
    const ReportColumnGroupingWithContext grouping(std::make_shared<ReportColumnGrouping>(settings), ReportContext(year().projects));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("year.xlsx"));
    for (auto _ : state)
        grouping.writeExport(ExportSettings::ExportType::xlsx, ReportDurationFormat::hoursMinutesSeconds, path, rows(grouping), kYear,
                             QStringLiteral("Year"));
}
BENCHMARK(BM_ExportXLSXByProjectAndTitle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The stock benchmark main creates no Qt application object, so this one does, and keeps it
    // alive until Shutdown() has returned.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
