/*
 * Checks how app activities become flat rows grouped by application, title, keyword or path, with
 * durations cut to a date range, a minimum length and a sort order. Most tests call the list
 * functions directly and compare a short text of the rows. The last two drive a holder through
 * observables: inputs flow in, lists are made on a dispatch queue, and results arrive through the
 * fake scheduler, so a test has to drain both before it looks.
 */
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace VantryUI;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// Fixed day in UTC, so the results don't depend on the time zone of the machine.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

const DateRange fixtureDay(at(0), at(0).addDays(1));

// The path is optional because grouping by path skips activities that have none. Application 1 is
// titled Writer, and any other id Browser.
AppActivityWithStrings app(qint64 id, QDateTime start, int minutes, qint64 applicationID, const QString &title,
                           std::optional<QString> path = std::nullopt)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = start;
    a.activity.endDate = start.addSecs(minutes * 60);
    a.activity.applicationID = Identifier<Application>(applicationID);
    a.activity.windowTitle = title;
    a.activity.documentPath = std::move(path);
    a.applicationTitle = applicationID == 1 ? QStringLiteral("Writer") : QStringLiteral("Browser");
    return a;
}

// Writing a report in Writer (50 minutes), reading in the browser (30 minutes), and a browser
// activity from 23:50 the day before to 00:10, of which 10 minutes fall into the day.
AppActivityList fixtureApps()
{
    // The expected values below come from these rows. Report.odt has 30 + 20 = 50 minutes and News
    // 10 + 10 = 20, the second 10 being what is left of activity 6 after midnight. The day adds up
    // to 90.
    return std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, at(9), 30, 1, QStringLiteral("Report.odt"), QStringLiteral("/home/me/Report.odt")),
        app(2, at(9, 30), 10, 2, QStringLiteral("News")),
        app(3, at(9, 40), 20, 1, QStringLiteral("Report.odt"), QStringLiteral("/home/me/Report.odt")),
        app(4, at(10), 15, 2, QStringLiteral("Quarterly report draft")),
        app(5, at(10, 15), 5, 2, QStringLiteral("Mail")),
        app(6, at(0).addSecs(-600), 20, 2, QStringLiteral("News")),
    });
}

// "title=minutes" of each row, in order.
QString describe(const std::optional<FlatActivityHolder::ActivityList> &list)
{
    // Keeps a missing list apart from one without rows, which gives an empty text.
    if (!list)
        return QStringLiteral("(none)");
    QStringList parts;
    for (const auto &item : *list->items)
        parts << item->title() + QLatin1Char('=') + QString::number(item->durationMs() / 60000);
    return parts.join(QStringLiteral(", "));
}

FlatActivityHolder::ReviewInput review(FlatAppActivityGroupingMode mode, std::chrono::milliseconds threshold = 0ms)
{
    FlatActivityHolder::ReviewInput input;
    input.appActivities = fixtureApps();
    input.mode = mode;
    input.durationThreshold = threshold;
    input.dateRange = fixtureDay;
    return input;
}

// The holders only keep the database for their readers; a fresh one in a folder of its own.
struct TestDatabase {
    // Built in the body because the path needs folder. As folder is declared before db, the
    // database is destroyed before its directory is removed.
    TestDatabase()
    {
        Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<Database>(options);
    }
    QTemporaryDir folder;
    std::unique_ptr<Database> db;
};

} // namespace

TEST(FlatActivityHolderTest, ByApplicationIsLongestFirstAndCountsOnlyTheDay)
{
    const auto list = FlatActivityHolder::makeReviewList(review(FlatAppActivityGroupingMode::byApplication));
    EXPECT_EQ(describe(list), QStringLiteral("Writer=50, Browser=40"));
    ASSERT_TRUE(list);
    const auto *writer = dynamic_cast<const FlatAppActivityGroup *>((*list)[0].get());
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->node().applicationID(), Identifier<Application>(1));
    EXPECT_EQ(writer->appActivities().size(), 2u);
    // totalDuration is in seconds, unlike durationMs of the rows: (50 + 40) * 60 = 5400.
    EXPECT_EQ(list->totalDuration(), 90 * 60.0);
    // The browser row spans from midnight (its earlier part is outside the day) to 10:20.
    EXPECT_EQ((*list)[1]->dateRange(), DateRange(at(0), at(10, 20)));
}

TEST(FlatActivityHolderTest, ThresholdsHideShortRows)
{
    // The limit is inclusive: Mail with 5 minutes stays at 5min and goes at one millisecond more.
    // At 2h the list still exists but has no rows, so describe gives an empty text instead of
    // (none).
    const struct {
        std::chrono::milliseconds threshold;
        const char *expected;
    } cases[] = {
        {0ms, "Report.odt=50, News=20, Quarterly report draft=15, Mail=5"},
        {5min, "Report.odt=50, News=20, Quarterly report draft=15, Mail=5"},
        {5min + 1ms, "Report.odt=50, News=20, Quarterly report draft=15"},
        {20min, "Report.odt=50, News=20"},
        {2h, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(FlatActivityHolder::makeReviewList(review(FlatAppActivityGroupingMode::byTitle, c.threshold))),
                  QString::fromUtf8(c.expected))
            << c.threshold.count();
}

TEST(FlatActivityHolderTest, KeywordsLeaveOutIgnoredOnesAndPathsSkipActivitiesWithout)
{
    // Words come out in lower case and without repeats, in the order they appear; 2026 and v2 are
    // left out.
    EXPECT_EQ(FlatActivityHolder::keywords(QStringLiteral("Quarterly report – Report 2026 (v2).odt")),
              (QStringList{QStringLiteral("quarterly"), QStringLiteral("report"), QStringLiteral("odt")}));

    auto input = review(FlatAppActivityGroupingMode::byKeyword);
    input.ignoredKeywords = {QStringLiteral("odt"), QStringLiteral("news")};
    // An activity counts under several keywords: report gets 50 from Report.odt plus 15 from the
    // draft, and the same 15 appear again under draft and quarterly. Row sums can therefore exceed
    // the day's 90 minutes.
    EXPECT_EQ(describe(FlatActivityHolder::makeReviewList(input)), QStringLiteral("report=65, draft=15, quarterly=15, mail=5"));

    EXPECT_EQ(describe(FlatActivityHolder::makeReviewList(review(FlatAppActivityGroupingMode::byPath))),
              QStringLiteral("/home/me/Report.odt=50"));
}

TEST(FlatActivityHolderTest, SortingRulePutsTheShorterOfEquallyLongRowsFirst)
{
    FlatActivityHolder::ReviewInput input;
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, at(9), 10, 1, QStringLiteral("a"), QStringLiteral("/srv/projects/b")),
        app(2, at(10), 10, 1, QStringLiteral("b"), QStringLiteral("/srv/a")),
        app(3, at(11), 30, 1, QStringLiteral("c"), QStringLiteral("/srv/projects/longest")),
    });
    input.mode = FlatAppActivityGroupingMode::byPath;
    // No sorting rule is set here, and the tie of 10 minutes is still settled by length: /srv/a
    // comes before /srv/projects/b, though its activity is later.
    EXPECT_EQ(describe(FlatActivityHolder::makeReviewList(input)),
              QStringLiteral("/srv/projects/longest=30, /srv/a=10, /srv/projects/b=10"));
    // All three last 10 minutes, so the length of the path decides: 2, 5 and 6 characters.
    // Alphabetical order would put /a/b/c before /a/bb.
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, at(9), 10, 1, QStringLiteral("a"), QStringLiteral("/a/bb")),
        app(2, at(10), 10, 1, QStringLiteral("b"), QStringLiteral("/a/b/c")),
        app(3, at(11), 10, 1, QStringLiteral("c"), QStringLiteral("/z")),
    });
    input.sortingRule = FlatActivityHolder::longestFirstThenShorterRepresentation();
    EXPECT_EQ(describe(FlatActivityHolder::makeReviewList(input)), QStringLiteral("/z=10, /a/bb=10, /a/b/c=10"));
}

TEST(FlatActivityHolderTest, HolderMakesListsOnTheQueueOnlyWhileActive)
{
    Platform::FakeScheduler scheduler;
    scheduler.install();
    Platform::DispatchQueue queue(QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated);
    Rx::BehaviorRelay<AppActivityList> apps(fixtureApps());
    Rx::BehaviorRelay<std::chrono::milliseconds> threshold(0ms);
    Rx::BehaviorRelay<bool> active(false);
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Counts comparisons to show when a list is being sorted. The counter is atomic and shared
    // because the rule runs on the queue while the test holds on to the same counter.
    FlatActivityHolder::SortingRule counting = [calls](const FlatActivityGroupProtocol &a, const FlatActivityGroupProtocol &b) {
        ++*calls;
        return a.durationMs() > b.durationMs();
    };
    // The order matters: the queue must finish before the clock runs what it handed back,
    // otherwise the result could still be pending.
    auto settle = [&] {
        queue.waitUntilIdle();
        scheduler.advance(0ms);
    };

    TestDatabase database;
    FlatActivityHolder holder;
    std::vector<QString> seen;
    auto subscription = holder.data().subscribe([&](const auto &list) { seen.push_back(describe(list)); });
    holder.prepare(*database.db, FlatAppActivityGroupingMode::byApplication, apps.asObservable(), threshold.asObservable(),
                   active.asObservable(), counting, queue, Rx::Observable<std::optional<DateRange>>::just(fixtureDay));
    settle();
    threshold.accept(10min);
    settle();
    // The apps and a changed threshold have arrived while inactive, yet nothing was compared and
    // no list was set.
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(holder.activityListValue());

    active.accept(true);
    settle();
    EXPECT_GT(*calls, 0);
    EXPECT_EQ(describe(holder.activityListValue()), QStringLiteral("Writer=50, Browser=40"));
    EXPECT_EQ(holder.numberOfChildren(nullptr), 2u);
    EXPECT_FALSE(holder.reportColumns());

    active.accept(false);
    settle();
    const int callsWhenStopped = *calls;
    // 45 minutes would hide Browser with its 40, so an unchanged text shows that the list wasn't
    // made again. The last list also stays available after the holder goes inactive.
    threshold.accept(45min);
    settle();
    EXPECT_EQ(*calls, callsWhenStopped);
    EXPECT_EQ(describe(holder.activityListValue()), QStringLiteral("Writer=50, Browser=40"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("(none)"), QStringLiteral("Writer=50, Browser=40")}));
    // The callback writes into seen, which is destroyed before holder, so the subscription is
    // ended while seen still exists.
    subscription.dispose();
}

TEST(FlatActivityHolderTest, ColumnReportCarriesItsContextAndCountsTheRange)
{
    Platform::FakeScheduler scheduler;
    scheduler.install();
    Platform::DispatchQueue queue(QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated);
    ReportColumnGrouping::Settings settings;
    settings.includedEntities = ReportColumnGrouping::Settings::IncludedEntities::appActivities;
    settings.columns = {ReportColumnType::duration, ReportColumnType::title};
    auto grouping = std::make_shared<const ReportColumnGrouping>(settings);
    const auto *duration = ReportColumnGrouping::allColumnsByType().at(ReportColumnType::duration);
    Rx::BehaviorRelay<bool> active(false);

    TestDatabase database;
    FlatActivityHolder holder;
    // A null task list is enough here because the settings include app activities alone.
    holder.prepare(*database.db, FlatActivityHolder::makeColumnReportObservable(
                                     Rx::Observable<ReportContext>::just(ReportContext()),
                                     Rx::Observable<std::shared_ptr<const ReportColumnGrouping>>::just(grouping),
                                     Rx::Observable<std::vector<ReportColumnSortDescriptor>>::just({{duration, true}}),
                                     Rx::Observable<AppActivityList>::just(fixtureApps()), Rx::Observable<TaskActivityList>::just(nullptr),
                                     active.asObservable(), queue, Rx::Observable<DateRange>::just(fixtureDay)));
    queue.waitUntilIdle();
    scheduler.advance(0ms);
    EXPECT_FALSE(holder.activityListValue());

    active.accept(true);
    queue.waitUntilIdle();
    scheduler.advance(0ms);
    const auto list = holder.activityListValue();
    ASSERT_TRUE(list && list->context);
    EXPECT_EQ(describe(list), QStringLiteral("Report.odt=50, News=20, Quarterly report draft=15, Mail=5"));
    const auto rows = list->reportRows();
    ASSERT_EQ(rows.size(), 4u);
    // News joins activities 2 and 6. Activity 6 began at 23:50 the day before, so the row starts
    // at midnight and counts 10 + 10 minutes.
    EXPECT_EQ(rows[1].durationMs, 20 * 60000);
    EXPECT_EQ(rows[1].startMs, at(0).toMSecsSinceEpoch());
    EXPECT_EQ(holder.reportColumns()->size(), 2u);
}
