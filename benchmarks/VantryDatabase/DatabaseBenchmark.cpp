// Recording samples, polling for other programs' changes and reading a day, in a database of one day and in one of 5 million activities.
//
// The databases are generated in a temporary folder (one transaction of prepared inserts each);
// set VANTRY_BENCHMARK_DATA to a folder to keep and reuse them between runs.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/AppActivityRecorder.h"
#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Platform/Foundation/ProgramIdentity.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace VantryDatabase;

namespace {

// 50,000 a day over 100 days makes the 5 million activities in the large database's name; change
// the names passed to generate() along with these numbers.
constexpr qint64 activitiesPerDay = 50'000;
constexpr int daysInLargeDatabase = 100;
// The measured day: the only day of the small database, the middle one of the large.
const QDateTime measuredDay(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);

// Without the environment variable, all calls share one temporary folder, which lives until the
// program exits. A new folder per call would make generate() start over each time the library
// calls a benchmark again.
QString dataFolder()
{
    static std::unique_ptr<QTemporaryDir> temporary;
    const QString kept = qEnvironmentVariable("VANTRY_BENCHMARK_DATA");
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
        return kept;
    }
    if (!temporary)
        temporary = std::make_unique<QTemporaryDir>();
    return temporary->path();
}

// Writes days × 50,000 activities, the measured day in the middle, in one transaction.
QString generate(const QString &name, int days)
{
    // The empty marker file beside the database says that it was finished. It is tied to the name
    // alone, so after changing the generated data or the number of days, clear a kept folder or
    // choose another name.
    const QString path = QDir(dataFolder()).filePath(name);
    const QString done = path + QStringLiteral(".complete");
    if (QFileInfo::exists(done))
        return path;
    // A database without its marker comes from an interrupted run and may be incomplete, so it is
    // removed, not continued.
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    {
        SQLiteConnection c(path);
        // Without a rollback journal or waiting for the disk the inserts are much faster, but a
        // crash can ruin the file. That is acceptable only because the marker is written last.
        c.execute("PRAGMA journal_mode = OFF");
        c.execute("PRAGMA synchronous = OFF");
        Schema::migrate(c);
        c.execute("BEGIN");
        // The activities below refer to this device by id 1 and to the applications by ids 1 to
        // 40.
        c.execute("INSERT INTO devices (id, uuid, name) VALUES (1, 'benchmark', 'benchmark')");
        for (int a = 1; a <= 40; ++a) {
            auto app = c.statement("INSERT INTO applications (id, bundle_identifier, title, executable) VALUES (?1, ?2, ?3, ?4)");
            app->bind(1, qint64(a))
                .bind(2, QStringLiteral("org.example.App%1").arg(a))
                .bind(3, QStringLiteral("App %1").arg(a))
                .bind(4, QStringLiteral("/usr/bin/app%1").arg(a));
            app->run();
        }
        auto insert = c.statement("INSERT INTO app_activities (start_ms, end_ms, application_id, window_title, "
                                  "document_path, document_title, "
                                  "path_components, is_private, project_id, device_id, is_sample) VALUES (?1, ?2, ?3, "
                                  "?4, ?5, ?6, ?7, 0, ?8, 1, 0)");
        const qint64 dayMs = 86'400'000;
        // 86,400,000 / 50,000 = 1728 ms.
        const qint64 step = dayMs / activitiesPerDay;
        // Integer division places the measured day: for 1 day, 1 / 2 = 0 and it is the first and
        // only one; for 100 days the data begins 50 days earlier, leaving 49 days after it.
        const qint64 firstDay = ColumnCodec::toMs(measuredDay) - qint64(days / 2) * dayMs;
        for (int d = 0; d < days; ++d) {
            for (qint64 i = 0; i < activitiesPerDay; ++i) {
                const qint64 start = firstDay + d * dayMs + i * step;
                // Ends 1 ms before the next start. The last activity of a day starts at 86,398,272
                // ms and ends at 86,399,999, so none reaches into the following day.
                insert->bind(1, start).bind(2, start + step - 1).bind(3, qint64(1 + i % 40));
                insert->bind(4, QStringLiteral("Document %1 — Editor").arg(i % 977));
                if (i % 3 == 0) {
                    insert->bind(5, QStringLiteral("/home/user/Projects/Report %1.odt").arg(i % 211));
                    insert->bind(6, QStringLiteral("Report %1.odt").arg(i % 211));
                    insert->bind(7, QStringLiteral("[\"home\",\"user\",\"Projects\",\"Report %1.odt\"]").arg(i % 211));
                } else {
                    // SQLite keeps bound values across a reset, so the nulls are bound explicitly;
                    // otherwise activity 1 could carry the document of activity 0. As an example,
                    // activity 4 has application 5, no document and project 5.
                    insert->bindNull(5).bindNull(6).bindNull(7);
                }
                if (i % 4 == 0)
                    insert->bind(8, qint64(1 + i % 30));
                else
                    insert->bindNull(8);
                insert->run();
                // A statement has to be reset before it can be bound and run again; preparing it
                // once saves parsing the SQL for every row.
                insert->reset();
            }
        }
        c.execute("COMMIT");
        // Collects statistics for SQLite's query planner, which needs the rows to be in place.
        c.execute("ANALYZE");
    }
    // Created only after the commit, and after the connection's scope has closed, so its presence
    // implies a complete database.
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    std::fprintf(stderr, "generated %s (%d days, %lld activities) in %.1f s\n", qPrintable(name), days, qint64(days) * activitiesPerDay,
                 double(timer.elapsed()) / 1000.0);
    return path;
}

// Turns off the watch for other programs' changes, to keep its cost out of the recording and
// reading times. BM_ChangePoll measures that cost and so sets up its own options.
std::unique_ptr<PotentiallyMutableDatabase> openDatabase(const QString &path)
{
    Database::Options options;
    options.path = path;
    options.observeExternalChanges = false;
    return std::make_unique<PotentiallyMutableDatabase>(options);
}

void BM_RecordSample(benchmark::State &state)
{
    const bool extend = state.range(0) == 1;
    // Declared before the database and the recorder, so it is destroyed after them and the folder
    // is removed once they are gone.
    QTemporaryDir folder;
    auto db = openDatabase(QDir(folder.path()).filePath(QStringLiteral("samples.sqlite")));
    AppActivityRecorder recorder(*db);
    ActivitySample a;
    a.bundleIdentifier = QStringLiteral("org.example.Editor");
    a.windowTitle = QStringLiteral("Notes.md — Editor");
    a.documentPath = QStringLiteral("/home/user/Notes.md");
    ActivitySample b = a;
    b.windowTitle = QStringLiteral("Inbox — Mail");
    b.documentPath.reset();
    QDateTime at = measuredDay;
    qint64 n = 0;
    for (auto _ : state) {
        at = at.addSecs(1);
        // In extend mode the same sample comes every second. Otherwise samples alternate, a first
        // and then b, so that consecutive ones always differ in title and document.
        const ActivitySample &sample = (!extend && (n++ & 1)) ? b : a;
        benchmark::DoNotOptimize(recorder.recordSample(sample, at));
    }
    state.SetLabel(extend ? "extend" : "insert");
}
BENCHMARK(BM_RecordSample)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The tracker's second on a database another program may change: the change poll alone after a
// quiet second, and a sample's write followed by the poll.
void BM_ChangePoll(benchmark::State &state)
{
    // Argument 0 times the poll with no writes in between; argument 1 puts one recorded sample
    // before each poll. The time moves forward only in the second case.
    const bool afterWrite = state.range(0) == 1;
    QTemporaryDir folder;
    Database::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("samples.sqlite"));
    auto db = std::make_unique<PotentiallyMutableDatabase>(options);
    AppActivityRecorder recorder(*db);
    ActivitySample sample;
    sample.bundleIdentifier = QStringLiteral("org.example.Editor");
    sample.windowTitle = QStringLiteral("Notes.md — Editor");
    QDateTime at = measuredDay;
    for (auto _ : state) {
        if (afterWrite) {
            at = at.addSecs(1);
            benchmark::DoNotOptimize(recorder.recordSample(sample, at));
        }
        benchmark::DoNotOptimize(db->checkForExternalChanges());
    }
    state.SetLabel(afterWrite ? "sample and poll" : "poll");
}
BENCHMARK(BM_ChangePoll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reads the same day from either database. That day holds the same 50,000 activities in both, so a
// difference in time shows what the surrounding 99 days cost.
void readDay(benchmark::State &state, const QString &path)
{
    auto db = openDatabase(path);
    const DateRange day(measuredDay, measuredDay.addDays(1));
    size_t count = 0;
    for (auto _ : state) {
        const auto activities = AppActivity::fetch(*db, day);
        count = activities.size();
        benchmark::DoNotOptimize(activities.data());
    }
    state.counters["activities"] = double(count);
}

void BM_ReadDay_50k(benchmark::State &state)
{
    readDay(state, generate(QStringLiteral("day-50k.sqlite"), 1));
}
BENCHMARK(BM_ReadDay_50k)->Unit(benchmark::kMillisecond);

void BM_ReadDay_In5M(benchmark::State &state)
{
    // The database is generated, or found ready, before readDay() is entered, so this does not
    // count towards the measured time.
    readDay(state, generate(QStringLiteral("days-5M.sqlite"), daysInLargeDatabase));
}
BENCHMARK(BM_ReadDay_In5M)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the programs' own start does.
    Platform::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    // An argument the library does not know, such as a mistyped option, ends the program with an
    // error before any database is generated.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
