// Time counted once: recorded activity inside a time entry is the entry's time in every total
// (the lists, the projects' totals, the trees of the layouts, the statistics and the reports),
// unless the report is told to count it twice.
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/ProductivityScore.h"
#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Frameworks/VantryUI/Reports/ReportSettings.h"

#include <gtest/gtest.h>

#include <random>

using namespace VantryUI;
using namespace VantryDatabase;

namespace {

QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC).addSecs(hour * 3600 + minute * 60);
}

const DateRange day(at(0), at(24));

AppActivityWithStrings app(qint64 id, QDateTime start, int minutes, std::optional<qint64> project = std::nullopt)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = start;
    a.activity.endDate = start.addSecs(minutes * 60);
    a.activity.windowTitle = QStringLiteral("window %1").arg(id);
    a.applicationTitle = QStringLiteral("Editor");
    if (project)
        a.activity.projectID = Identifier<Project>(*project);
    return a;
}

// minutes < 0: still running.
TaskActivity entry(qint64 id, QDateTime start, int minutes, std::optional<qint64> project = 1)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = start;
    if (minutes >= 0)
        t.endDate = start.addSecs(minutes * 60);
    else
        t.isRunning = true;
    t.title = QStringLiteral("entry %1").arg(id);
    if (project)
        t.projectID = Identifier<Project>(*project);
    return t;
}

struct Day {
    const char *name;
    std::vector<AppActivityWithStrings> apps;
    std::vector<TaskActivity> tasks;
    int totalMinutes;
    // Minutes per project (0: none), as the sidebar counts them.
    std::map<qint64, int> perProject;
};

const std::vector<Day> &days()
{
    static const std::vector<Day> cases = [] {
        TaskActivity deleted = entry(1, at(9), 60);
        deleted.deletedAt = at(12);
        return std::vector<Day>{
            {"no time entries", {app(1, at(9), 30), app(2, at(9, 30), 30, 2)}, {}, 60, {{0, 30}, {2, 30}}},
            {"an entry covering its activities fully",
             {app(1, at(9, 10), 30, 1), app(2, at(9, 40), 10)},
             {entry(1, at(9), 60)},
             60,
             {{1, 60}}},
            {"an entry covering an activity partly", {app(1, at(9, 30), 60)}, {entry(1, at(9), 60)}, 90, {{1, 60}, {0, 30}}},
            {"an activity spanning two entries and the gap between",
             {app(1, at(9), 180, 2)},
             {entry(1, at(9), 60), entry(2, at(11), 60, 3)},
             180,
             {{1, 60}, {2, 60}, {3, 60}}},
            {"entries overlapping each other count in full each",
             {app(1, at(9), 120)},
             {entry(1, at(9), 60), entry(2, at(9, 30), 60, 2)},
             150,
             {{1, 60}, {2, 60}, {0, 30}}},
            {"activities of another project inside an entry",
             {app(1, at(9, 15), 30, 2), app(2, at(9, 50), 20, 2)},
             {entry(1, at(9), 60)},
             70,
             {{1, 60}, {2, 10}}},
            {"a running entry covers up to now", {app(1, at(15), 120)}, {entry(1, at(15, 30), -1)}, 120, {{1, 30}, {0, 90}}},
            {"a deleted entry covers nothing", {app(1, at(9), 60)}, {deleted}, 60, {{0, 60}}},
            {"only the day's part counts", {app(1, at(-1), 90)}, {entry(1, at(23, 30), 60)}, 60, {{0, 30}, {1, 30}}},
        };
    }();
    return cases;
}

// The fake clock's now for running entries.
const qint64 nowMs = at(16).toMSecsSinceEpoch();

template <class T>
std::shared_ptr<const std::vector<T>> shared(const std::vector<T> &records)
{
    return std::make_shared<const std::vector<T>>(records);
}

std::shared_ptr<const CombinedProjectsHolder> threeProjects()
{
    std::vector<Project> projects;
    for (qint64 id : {1, 2, 3}) {
        Project p;
        p.id = Identifier<Project>(id);
        p.title = QStringLiteral("Project %1").arg(id);
        p.productivityScore = id == 3 ? -1.0 : 1.0;
        projects.push_back(p);
    }
    return std::make_shared<const CombinedProjectsHolder>(projects);
}

} // namespace

TEST(CountedTimeTest, EveryTotalCountsCoveredTimeOnce)
{
    for (const Day &d : days()) {
        const auto apps = shared(d.apps);
        const auto tasks = shared(d.tasks);
        const double expected = d.totalMinutes * 60.0;

        // The sidebar's, the header's and the Filters popover's total.
        EXPECT_DOUBLE_EQ(ActivityListDerivedValues::totalDurationOf(apps, tasks, day, nowMs), expected) << d.name;

        // The sidebar's projects, which add up to the same.
        const ItemDurations durations = itemDurationsOf(apps, tasks, nullptr, day, nowMs);
        EXPECT_DOUBLE_EQ(durations.totalTime(), expected) << d.name;
        std::map<qint64, int> perProject;
        for (auto it = durations.concrete().cbegin(); it != durations.concrete().cend(); ++it)
            if (it.value() > 0)
                perProject[it.key()] = int(it.value() / 60);
        if (durations.unassigned() && *durations.unassigned() > 0)
            perProject[0] = int(*durations.unassigned() / 60);
        EXPECT_EQ(perProject, d.perProject) << d.name;

        // The Unified list and the Chronological list.
        for (const std::shared_ptr<const GroupingMode> &mode :
             {std::shared_ptr<const GroupingMode>(std::make_shared<UnifiedGrouping>()),
              std::shared_ptr<const GroupingMode>(std::make_shared<ChronologicalGrouping>())}) {
            ActivityTreeBuilder::Input input;
            input.dateRange = day;
            input.appActivities = apps;
            input.taskActivities = tasks;
            input.groupingMode = mode;
            input.now = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
            input.zone = QTimeZone(QByteArrayLiteral("UTC"));
            EXPECT_EQ(ActivityTreeBuilder::build(input).root->durationMs(), qint64(expected * 1000))
                << d.name << " " << mode->identifier().toStdString();
        }

        // The Stats layout's time per hour.
        TimeGroupingSource::Input statistics;
        statistics.dateRange = day;
        statistics.appActivities = apps;
        statistics.taskActivities = tasks;
        statistics.now = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
        statistics.zone = QTimeZone(QByteArrayLiteral("UTC"));
        qint64 statisticsMs = 0;
        const auto source = TimeGroupingSource::make(statistics);
        for (const auto &piece : source->pieces)
            if (piece.countsForTime)
                statisticsMs += piece.endMs - piece.startMs;
        EXPECT_EQ(statisticsMs, qint64(expected * 1000)) << d.name;

        // The column report of both kinds.
        ReportColumnGrouping::Input rows;
        rows.appActivities = apps;
        rows.taskActivities = tasks;
        rows.dateRange = day;
        rows.now = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
        ReportColumnGrouping::Settings settings;
        settings.includedEntities = ReportColumnGrouping::Settings::IncludedEntities::both;
        const ReportColumnGrouping grouping(settings);
        qint64 reportMs = 0;
        for (const auto &row : grouping.makeRows(rows, ReportContext()))
            reportMs += row.durationMs;
        EXPECT_EQ(reportMs, qint64(expected * 1000)) << d.name;
    }
}

// The Advanced report counts the recorded activity inside time entries again only when told
// to, and then says so.
TEST(CountedTimeTest, TheAdvancedReportDoubleCountsOnlyWhenTheBoxIsTicked)
{
    const auto apps = shared(std::vector{app(1, at(9, 10), 30, 1), app(2, at(9, 30), 60)});
    const auto tasks = shared(std::vector{entry(1, at(9), 60)});
    struct Case {
        bool tasks;
        bool apps;
        bool includeCovered;
        int minutes;
        bool doubleCounts;
    };
    for (const Case &c : std::vector<Case>{{true, true, false, 90, false},
                                           {true, true, true, 60 + 30 + 60, true},
                                           {false, true, false, 90, false},
                                           {false, true, true, 90, false},
                                           {true, false, true, 60, false}}) {
        auto settings = std::make_shared<ReportSettings>();
        settings->includesTaskActivities = c.tasks;
        settings->includesAppActivities = c.apps;
        settings->includeAppActivitiesThatArePartOfATaskActivity = c.includeCovered;
        ActivityTreeBuilder::Input input;
        input.dateRange = day;
        input.appActivities = apps;
        input.taskActivities = tasks;
        input.groupingMode = settings;
        input.now = at(16);
        EXPECT_EQ(ActivityTreeBuilder::build(input).root->durationMs(), c.minutes * 60000) << c.tasks << c.apps << c.includeCovered;
        EXPECT_EQ(settings->willDoubleCountAppActivitiesThatArePartOfATaskActivity(), c.doubleCounts);
    }
}

// The sweep answers as a comparison of every activity with every entry would, for activities
// in any order.
TEST(CountedTimeTest, TheSweepAgreesWithPairwiseOverlap)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> minute(0, 24 * 60), length(0, 90);
    std::vector<TaskActivity> tasks;
    for (int i = 0; i < 40; ++i)
        tasks.push_back(entry(i, at(0, minute(random)), length(random)));
    const TaskActivityCoverage coverage(tasks, nowMs);
    TaskActivityCoverage::Sweep sweep(coverage);
    for (int i = 0; i < 500; ++i) {
        // Mostly in time order, now and then back in time.
        const qint64 start = at(0, i % 50 == 0 ? minute(random) : i * 24 * 60 / 500).toMSecsSinceEpoch();
        const qint64 end = start + qint64(length(random)) * 60000;
        qint64 covered = 0;
        for (qint64 ms = start; ms < end; ms += 60000) {
            const bool inside = std::any_of(tasks.begin(), tasks.end(), [&](const TaskActivity &t) {
                return t.startDate.toMSecsSinceEpoch() <= ms && ms < t.endDate->toMSecsSinceEpoch();
            });
            covered += inside ? 60000 : 0;
        }
        EXPECT_EQ(sweep.uncoveredMs(start, end), end - start - covered) << i;
    }
}

// The Stats layout and the tray give one score: time entries in place of what they cover when
// they count for the score, and recorded activity alone otherwise.
TEST(CountedTimeTest, TheProductivityScoreCountsCoveredTimeOnce)
{
    const auto projects = threeProjects();
    // An hour in project 1 (+1), of which a time entry of project 3 (-1) covers half.
    const auto apps = shared(std::vector{app(1, at(9), 60, 1)});
    const auto tasks = shared(std::vector{entry(1, at(9, 30), 30, 3)});
    EXPECT_EQ(productivityScoreOf(apps, tasks, projects, day, false, at(16)), std::optional<double>(1.0));
    EXPECT_EQ(productivityScoreOf(apps, tasks, projects, day, true, at(16)), std::optional<double>(0.0));
    EXPECT_EQ(productivityScoreOf(shared(std::vector<AppActivityWithStrings>{}), tasks, projects, day, false, at(16)), std::nullopt);
}

// The Chronological list: a row per wall-clock hour holding no more than that hour, each with
// a row per record that can be expanded to and selected; a record over several hours is in
// each of them with its part there, and what a time entry covers is the entry's.
TEST(CountedTimeTest, ChronologicalHoursHoldTheirOwnHourOfEachRecord)
{
    ActivityTreeBuilder::Input input;
    input.dateRange = day;
    // The second activity lies inside the entry: its row counts no time.
    input.appActivities = shared(std::vector{app(1, at(9, 30), 105), app(2, at(10, 50), 20, 2)});
    input.taskActivities = shared(std::vector{entry(1, at(10, 40), 30)});
    input.groupingMode = std::make_shared<ChronologicalGrouping>();
    input.now = at(16);
    input.zone = QTimeZone(QByteArrayLiteral("Asia/Kolkata")); // half-hour offset: 09:30 UTC is 15:00 there
    const auto tree = ActivityTreeBuilder::build(input);
    QStringList hours;
    for (const auto &hour : tree.root->children()) {
        EXPECT_EQ(hour->id().back().specifier.kind(), DetailedGroupSpecifier::Kind::TimeSlot);
        const qint64 slot = hour->id().back().specifier.number();
        EXPECT_GE(hour->startMs(), slot);
        EXPECT_LE(hour->endMs(), slot + 3600000);
        QStringList records;
        for (const auto &record : hour->children()) {
            EXPECT_EQ(record->id().back().specifier.kind(), DetailedGroupSpecifier::Kind::Activity);
            ASSERT_EQ(record->activities().size(), 1u);
            records << record->id().back().specifier.plainStringRepresentation() + QLatin1Char('=')
                           + QString::number(record->durationMs() / 60000);
        }
        hours << QDateTime::fromMSecsSinceEpoch(slot, input.zone).toString(QStringLiteral("HH:mm")) + QLatin1Char('[')
                     + records.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    EXPECT_EQ(hours.join(QStringLiteral("; ")).toStdString(),
              "15:00[appActivity/1=60]; 16:00[appActivity/1=15, taskActivity/1=30, appActivity/2=0]");
    EXPECT_EQ(tree.root->durationMs(), 105 * 60000);
}
