// A month of 1.5 million recorded activities (twelve projects, 3,000 window titles) as the
// column report groups it by project, then by title, and that report written as CSV.
// Targets: the report ready in under 1 s, the CSV written in under 1 s.
//
// The activities are generated once into a file beside the benchmark (build/.../benchmarks)
// and read back on later runs.
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <random>

using namespace VantryUI;
using namespace VantryDatabase;

namespace {

// Stored at the head of the cache file as well; changing it makes loadOrGenerate() reject the old
// file and generate a new one.
constexpr qint64 activityCount = 1'500'000;
constexpr int titleCount = 3000;
constexpr int projectCount = 12;
const QDateTime monthStart(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
const QDateTime monthEnd(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);

// Four parallel columns: index i in each vector describes the same activity, so they must stay
// equally long. Plain integers can be written to and read from the cache as whole blocks, which
// the Qt strings and dates of the final activities could not.
struct Raw {
    std::vector<qint64> startMs;
    std::vector<qint32> durationMs;
    std::vector<qint32> title;
    std::vector<qint32> project;
};

// Needs a living QCoreApplication, because applicationDirPath() depends on it.
QString cachePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MonthReportBenchmark-activities.bin"));
}

// The fixed seed and the fixed order of three draws per activity give the same data on every run,
// so timings stay comparable. Adding, dropping or reordering a draw changes all later values.
Raw generate()
{
    Raw raw;
    std::mt19937 random(20260301);
    const qint64 span = monthStart.msecsTo(monthEnd);
    // 31 days are 2,678,400,000 ms; divided by 1,500,000 that is 1785 after truncation. Rounding
    // down keeps the last activity inside the month, about 15 minutes before its end.
    const qint64 step = span / activityCount;
    qint64 at = monthStart.toMSecsSinceEpoch();
    for (qint64 i = 0; i < activityCount; ++i) {
        raw.startMs.push_back(at);
        // With a step of 1785 this gives 1676 to 1775 ms, so 10 to 109 ms stay free before the
        // next start and activities never overlap.
        raw.durationMs.push_back(qint32(step - 10 - qint64(random() % 100)));
        // Titles cluster: a few are frequent, most are rare.
        const int t = int(random() % titleCount);
        // Squaring favours low indices: t from 0 to 54 all give title 0 (54 * 54 / 3000 = 0),
        // while t = 2999 gives 2998. The result therefore stays below titleCount and is a valid
        // index into the titles of month().
        raw.title.push_back((t * t) / titleCount);
        // 13 possible values: 0 stands for no project, 1 to 12 are the project ids created in
        // month().
        raw.project.push_back(int(random() % (projectCount + 1)));
        at += step;
    }
    return raw;
}

// Reads the cached columns if they fit, otherwise generates them and tries to write the cache. A
// failed write is not fatal: the data is returned anyway and generated again next time. Only the
// count is compared, so delete the file after changing the seed or the formulas in generate().
Raw loadOrGenerate()
{
    QFile file(cachePath());
    Raw raw;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        qint64 count = 0;
        in >> count;
        if (count == activityCount) {
            // readRawData() fills memory that must already exist, so the vectors get their full
            // size first.
            raw.startMs.resize(size_t(count));
            raw.durationMs.resize(size_t(count));
            raw.title.resize(size_t(count));
            raw.project.resize(size_t(count));
            // The blocks are raw memory in the machine's own byte order, unlike the count, which
            // QDataStream converts. They must be read in the order they are written below; nothing
            // in the file marks where one column ends.
            in.readRawData(reinterpret_cast<char *>(raw.startMs.data()), int(count * sizeof(qint64)));
            in.readRawData(reinterpret_cast<char *>(raw.durationMs.data()), int(count * sizeof(qint32)));
            in.readRawData(reinterpret_cast<char *>(raw.title.data()), int(count * sizeof(qint32)));
            in.readRawData(reinterpret_cast<char *>(raw.project.data()), int(count * sizeof(qint32)));
            // A file cut short by an interrupted run sets the stream's status to an error, and the
            // partly filled columns are then replaced by generate().
            if (in.status() == QDataStream::Ok)
                return raw;
        }
        // An open QFile refuses a second open(), so without this the new data could not be
        // written.
        file.close();
    }
    raw = generate();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QDataStream out(&file);
        out << activityCount;
        out.writeRawData(reinterpret_cast<const char *>(raw.startMs.data()), int(activityCount * sizeof(qint64)));
        out.writeRawData(reinterpret_cast<const char *>(raw.durationMs.data()), int(activityCount * sizeof(qint32)));
        out.writeRawData(reinterpret_cast<const char *>(raw.title.data()), int(activityCount * sizeof(qint32)));
        out.writeRawData(reinterpret_cast<const char *>(raw.project.data()), int(activityCount * sizeof(qint32)));
    }
    return raw;
}

struct Month {
    std::shared_ptr<const CombinedProjectsHolder> projects;
    std::shared_ptr<const std::vector<AppActivityWithStrings>> activities;
};

// Built on the first call and kept until the program ends, so both benchmarks share one set of
// activities. The benchmark library calls a benchmark function several times while it looks for an
// iteration count; the static keeps those calls from rebuilding everything.
const Month &month()
{
    static const Month data = [] {
        std::vector<Project> projects;
        for (int i = 1; i <= projectCount; ++i) {
            Project p;
            p.id = Identifier<Project>(i);
            p.title = QStringLiteral("Project %1").arg(i);
            projects.push_back(p);
        }
        QStringList titles;
        for (int i = 0; i < titleCount; ++i)
            titles << QStringLiteral("Document %1 — Editor").arg(i);
        const Raw raw = loadOrGenerate();
        auto activities = std::make_shared<std::vector<AppActivityWithStrings>>();
        activities->reserve(size_t(activityCount));
        const std::optional<QString> application = QStringLiteral("Editor");
        for (size_t i = 0; i < raw.startMs.size(); ++i) {
            AppActivityWithStrings a;
            a.activity.id = Identifier<AppActivity>(qint64(i) + 1);
            a.activity.startDate = QDateTime::fromMSecsSinceEpoch(raw.startMs[i], Qt::UTC);
            a.activity.endDate = QDateTime::fromMSecsSinceEpoch(raw.startMs[i] + raw.durationMs[i], Qt::UTC);
            // Copies of a QString share their text, so 1.5 million activities refer to at most
            // 3,000 title buffers instead of allocating their own.
            a.activity.windowTitle = titles[raw.title[i]];
            // Value 0 leaves projectID unset, which gives the report activities without a project.
            if (raw.project[i])
                a.activity.projectID = Identifier<Project>(raw.project[i]);
            a.applicationTitle = application;
            activities->push_back(std::move(a));
        }
        return Month{std::make_shared<CombinedProjectsHolder>(projects), activities};
    }();
    return data;
}

ReportColumnGroupingWithContext byProjectThenTitle()
{
    ReportColumnGrouping::Settings settings;
    settings.includedEntities = ReportColumnGrouping::Settings::IncludedEntities::appActivities;
    settings.columns = {ReportColumnType::duration, ReportColumnType::project, ReportColumnType::title};
    return ReportColumnGroupingWithContext(std::make_shared<ReportColumnGrouping>(settings), ReportContext(month().projects));
}

// Groups the whole month once. The null pointer takes the place of the time entries, and the dates
// passed are constants rather than the current time, so the result does not depend on when the
// benchmark runs.
std::vector<ReportRow> rows(const ReportColumnGroupingWithContext &grouping)
{
    const DateRange range(monthStart, monthEnd);
    return grouping.grouping().makeRows(
        {month().activities, nullptr, range, monthEnd,
         instantiate(ReportColumnSortDescriptorPrototype::defaultOrder(), ReportColumnGrouping::allColumnsByType())},
        grouping.context());
}

void BM_MonthReportByProjectThenTitle(benchmark::State &state)
{
    const auto grouping = byProjectThenTitle();
    // Makes sure the activities exist before timing starts; generating them inside the loop would
    // swamp the first iteration.
    month();
    size_t count = 0;
    for (auto _ : state) {
        // The rows are destroyed at the end of each iteration, so the measured time includes
        // freeing them. That is also why the count is copied out.
        auto result = rows(grouping);
        count = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["activities"] = double(month().activities->size());
    state.counters["rows"] = double(count);
}
BENCHMARK(BM_MonthReportByProjectThenTitle)->Unit(benchmark::kMillisecond);

void BM_MonthReportExportCSV(benchmark::State &state)
{
    const auto grouping = byProjectThenTitle();
    // Grouped once outside the loop: only the writing is timed here, unlike the export benchmarks
    // in ReportsBenchmark.cpp.
    const auto report = rows(grouping);
    // The picked range names its last day, 31 March, whereas the DateRange in rows() ends at the
    // following midnight, 1 April.
    const auto range = DateRangePicker::PickedDateRange::absolute(QDate(2026, 3, 1), QDate(2026, 3, 31));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new array per iteration keeps the byte count that of a single export. The buffer
        // points to the array and so must be declared after it, to be destroyed first.
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        grouping.writeExport(ExportSettings::ExportType::csv, ReportDurationFormat::hoursMinutesSeconds, &buffer, report, range,
                             QStringLiteral("March"));
        bytes = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["rows"] = double(report.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_MonthReportExportCSV)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of BENCHMARK_MAIN() because cachePath() needs the application object while
// the benchmarks run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
