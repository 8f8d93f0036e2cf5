#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/DeviceSelection.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace VantryUI;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

AppActivityWithStrings app(qint64 id, QDateTime start, int minutes, const QString &title, const QString &application,
                           std::optional<qint64> project = std::nullopt)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = start;
    a.activity.endDate = start.addSecs(minutes * 60);
    a.activity.windowTitle = title;
    a.applicationTitle = application;
    if (project)
        a.activity.projectID = Identifier<Project>(*project);
    return a;
}

TaskActivity task(qint64 id, QDateTime start, int minutes, const QString &title, std::optional<qint64> project)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = start;
    t.endDate = start.addSecs(minutes * 60);
    t.title = title;
    if (project)
        t.projectID = Identifier<Project>(*project);
    return t;
}

AppActivityList fixtureApps()
{
    return std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, at(9), 30, QStringLiteral("Quarterly Report.odt"), QStringLiteral("Writer")),
        app(2, at(9, 30), 10, QStringLiteral("News of the day"), QStringLiteral("Browser")),
        app(3, at(10), 20, QStringLiteral("Report review"), QStringLiteral("Browser"), 2),
        app(4, at(0).addSecs(-600), 20, QStringLiteral("Late news"), QStringLiteral("Browser")), // 10 min before the day
    });
}

TaskActivityList fixtureTasks()
{
    return std::make_shared<const std::vector<TaskActivity>>(
        std::vector{task(1, at(14), 60, QStringLiteral("Write report"), 1), task(2, at(16), 30, QStringLiteral("Call"), std::nullopt)});
}

std::vector<qint64> ids(const AppActivityList &list)
{
    std::vector<qint64> result;
    for (const auto &a : *list)
        result.push_back(a.activity.id.rawValue);
    return result;
}

// The latest value of a relay, read through a subscription (a relay of bool cannot hand out
// a reference to its stored value).
template <class T>
T latestOf(const Rx::BehaviorRelay<T> &relay)
{
    std::optional<T> value;
    relay.asObservable().take(1).subscribe([&](const T &v) { value = v; });
    return *value;
}

struct Fixture {
    Platform::FakeScheduler scheduler;
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    Rx::BehaviorRelay<AppActivityList> apps{fixtureApps()};
    Rx::BehaviorRelay<TaskActivityList> tasks{fixtureTasks()};
    Rx::BehaviorRelay<std::optional<QString>> search{std::nullopt};
    Rx::BehaviorRelay<std::optional<Predicate>> filters{std::nullopt};
    Rx::BehaviorRelay<std::optional<Predicate>> projects{std::nullopt};
    Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> holder{nullptr};
    ActivityListViewModel list;

    Fixture()
    {
        scheduler.setWallClock(at(18));
        scheduler.install();
        list.prepare(apps.asObservable(), tasks.asObservable(), Rx::Observable<std::shared_ptr<const ApplicationsHolder>>::just(nullptr),
                     search.asObservable(), filters.asObservable(), projects.asObservable(), queue, holder.asObservable());
        settle();
    }
    // Work goes to the queue, results come back through the main queue; twice covers chains.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
        }
    }
};

} // namespace

TEST(ActivityListViewModelTest, SearchFiltersAndProjectsNarrowTheLists)
{
    Fixture f;
    ASSERT_TRUE(f.list.filteredAppActivities().value());
    EXPECT_EQ(f.list.filteredAppActivities().value(), f.apps.value()); // unfiltered lists pass through as they are
    EXPECT_TRUE(latestOf(f.list.filterAllowsTaskActivities()));

    struct Case {
        std::optional<QString> search;
        std::optional<Predicate> filter;
        std::vector<qint64> apps;
        size_t tasks;
        bool allowsTasks;
    };
    const auto browser = Predicate::comparison(Predicate::Key::ApplicationTitle, Predicate::Comparison::Equals, QStringLiteral("browser"));
    const Case cases[] = {
        {QStringLiteral("  REPORT  "), std::nullopt, {1, 3}, 1, true}, {QStringLiteral("report review"), std::nullopt, {3}, 0, true},
        {QStringLiteral("   "), std::nullopt, {1, 2, 3, 4}, 2, true},  {std::nullopt, browser, {2, 3, 4}, 0, false},
        {QStringLiteral("news"), browser, {2, 4}, 0, false},
    };
    for (const auto &c : cases) {
        f.search.accept(c.search);
        f.filters.accept(c.filter);
        f.settle();
        EXPECT_EQ(ids(f.list.filteredAppActivities().value()), c.apps) << c.search.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(f.list.filteredTaskActivities().value()->size(), c.tasks);
        EXPECT_EQ(latestOf(f.list.filterAllowsTaskActivities()), c.allowsTasks);
    }

    f.search.accept(std::nullopt);
    f.filters.accept(std::nullopt);
    f.projects.accept(Predicate::comparison(Predicate::Key::ProjectID, Predicate::Comparison::Equals, 1.0));
    f.settle();
    EXPECT_TRUE(f.list.filteredAppActivities().value()->empty());
    ASSERT_EQ(f.list.filteredTaskActivities().value()->size(), 1u);
    EXPECT_EQ(f.list.filteredTaskActivities().value()->front().id.rawValue, 1);
}

TEST(ActivityListViewModelTest, TimeFilterKeepsOverlappingActivities)
{
    Fixture f;
    Rx::BehaviorRelay<std::optional<DateRange>> selection(std::nullopt);
    f.list.prepareTimeFilter(selection.asObservable(), f.queue);
    f.settle();
    EXPECT_EQ(ids(f.list.timeFilteredAppActivities().value()), (std::vector<qint64>{1, 2, 3, 4}));
    selection.accept(DateRange(at(9, 20), at(9, 35)));
    f.settle();
    EXPECT_EQ(ids(f.list.timeFilteredAppActivities().value()), (std::vector<qint64>{1, 2}));
    selection.accept(DateRange(at(9, 30), at(9, 30))); // an empty span overlaps nothing
    f.settle();
    EXPECT_TRUE(f.list.timeFilteredAppActivities().value()->empty());
}

// A filter on the productivity score tests each record's project as the lists show it: its
// own, else the one the rules give it.
TEST(ActivityListViewModelTest, ProductivityScoreFiltersTestTheRecordsProjects)
{
    Fixture f;
    const auto scored = [](qint64 id, double score, const char *rule) {
        Project p;
        p.id = Identifier<Project>(id);
        p.productivityScore = score;
        p.ruleListPosition = int(id);
        if (rule)
            p.predicate = StoredPredicate::fromText(QString::fromUtf8(rule));
        return p;
    };
    // The rule gives the report (but not the review, assigned by hand to project 2) to project 1.
    f.holder.accept(std::make_shared<const CombinedProjectsHolder>(
        std::vector{scored(1, 1.0, R"({"key":"windowTitle","comparison":"contains","value":"report"})"), scored(2, -1.0, nullptr)}));
    struct Case {
        const char *name;
        Predicate filter;
        std::vector<qint64> apps;
        std::vector<qint64> tasks;
    };
    const auto score = [](Predicate::Comparison comparison, double value) {
        return Predicate::comparison(Predicate::Key::ProductivityScore, comparison, value);
    };
    const Case cases[] = {
        {"productive work", score(Predicate::Comparison::GreaterThan, 0), {1}, {1}},
        {"distractions", score(Predicate::Comparison::LessThan, 0), {3}, {}},
        {"neither", score(Predicate::Comparison::GreaterThan, 1), {}, {}},
    };
    for (const auto &c : cases) {
        f.filters.accept(c.filter);
        f.settle();
        EXPECT_EQ(ids(f.list.filteredAppActivities().value()), c.apps) << c.name;
        std::vector<qint64> tasks;
        for (const auto &t : *f.list.filteredTaskActivities().value())
            tasks.push_back(t.id.rawValue);
        EXPECT_EQ(tasks, c.tasks) << c.name;
    }
}

// The timeline's selection narrows both lists, and their total counts only the selected span.
TEST(ActivityListViewModelTest, TheTimelineSelectionNarrowsTheListsAndTheirTotal)
{
    Fixture f;
    Rx::BehaviorRelay<std::optional<DateRange>> selection(std::nullopt);
    f.list.prepareTimeFilter(selection.asObservable(), f.queue);
    const DateRange day(at(0), at(0).addDays(1));
    std::optional<DateRange> counted;
    auto subscription = f.list.timeFilteredDateRange(Rx::Observable<DateRange>::just(day)).subscribe([&](const DateRange &range) {
        counted = range;
    });
    const auto total = [&] {
        return ActivityListDerivedValues::totalDurationOf(f.list.timeFilteredAppActivities().value(),
                                                          f.list.timeFilteredTaskActivities().value(),
                                                          f.list.coveringTaskActivities().value(), counted, at(18).toMSecsSinceEpoch());
    };
    f.settle();
    EXPECT_EQ(counted, std::optional(day));
    EXPECT_DOUBLE_EQ(total(), (30 + 10 + 20 + 10 + 60 + 30) * 60.0);

    struct Case {
        DateRange selected;
        std::vector<qint64> apps;
        size_t tasks;
        int minutes;
    };
    const Case cases[] = {
        {DateRange(at(9, 20), at(9, 35)), {1, 2}, 0, 15},
        {DateRange(at(13), at(16, 10)), {}, 2, 60 + 10},
        {DateRange(at(9, 50), at(14, 30)), {3}, 1, 20 + 30},
    };
    for (const auto &c : cases) {
        selection.accept(c.selected);
        f.settle();
        EXPECT_EQ(ids(f.list.timeFilteredAppActivities().value()), c.apps);
        EXPECT_EQ(f.list.timeFilteredTaskActivities().value()->size(), c.tasks);
        EXPECT_EQ(counted, std::optional(c.selected));
        EXPECT_DOUBLE_EQ(total(), c.minutes * 60.0);
    }
    selection.accept(std::nullopt);
    f.settle();
    EXPECT_EQ(counted, std::optional(day));
    subscription.dispose();
}

TEST(ActivityListViewModelTest, TotalsAreClippedToTheDayAndSplitByProject)
{
    Fixture f;
    const DateRange day(at(0), at(0).addDays(1));
    ActivityListDerivedValues derived(f.list, f.queue, Rx::Observable<std::optional<DateRange>>::just(day));
    std::optional<double> total;
    auto subscription = derived.totalDuration().subscribe([&](double value) { total = value; });
    f.settle();
    ASSERT_TRUE(total);
    EXPECT_DOUBLE_EQ(*total, (30 + 10 + 20 + 10 + 60 + 30) * 60.0);

    // The rule gives the news to project 3; the hand-assigned review stays with project 2.
    const auto rules = std::make_shared<const ProjectRuleSet>(CombinedProjectsHolder(std::vector{[] {
        Project p;
        p.id = Identifier<Project>(3);
        p.ruleListPosition = 1;
        p.predicate = StoredPredicate::fromText(QStringLiteral(R"({"key":"windowTitle","comparison":"contains","value":"NEWS"})"));
        return p;
    }()}));
    std::optional<ItemDurations> durations;
    auto byElement = totalDurationsByElementObservable(f.apps.asObservable(), f.tasks.asObservable(), f.queue,
                                                       Rx::Observable<std::shared_ptr<const ProjectRuleSet>>::just(rules),
                                                       Rx::Observable<std::optional<DateRange>>::just(day));
    auto subscription2 = byElement.subscribe([&](const ItemDurations &value) { durations = value; });
    f.settle();
    ASSERT_TRUE(durations);
    EXPECT_DOUBLE_EQ(durations->totalTime(), *total);
    EXPECT_DOUBLE_EQ(durations->concrete().value(1), 3600);
    EXPECT_DOUBLE_EQ(durations->concrete().value(2), 1200);
    EXPECT_DOUBLE_EQ(durations->concrete().value(3), 1200);
    EXPECT_EQ(durations->unassigned(), std::optional<double>(3600)); // report draft and the call
    double sum = *durations->unassigned();
    for (const double seconds : durations->concrete())
        sum += seconds;
    EXPECT_DOUBLE_EQ(sum, durations->totalTime());
    subscription.dispose();
    subscription2.dispose();
}

TEST(DeviceSelectionTest, MatchingAndStoredForm)
{
    QHash<QString, Device> known;
    for (qint64 i = 1; i <= 3; ++i)
        known.insert(QStringLiteral("uuid-%1").arg(i), Device{Identifier<Device>(i), QStringLiteral("uuid-%1").arg(i), std::nullopt});
    EXPECT_EQ(DeviceSelection::all().matchingDevices(known).size(), 3u);
    const auto some = DeviceSelection::devices({QStringLiteral("uuid-3"), QStringLiteral("uuid-1"), QStringLiteral("gone")});
    const auto matching = some.matchingDevices(known);
    ASSERT_EQ(matching.size(), 2u);
    EXPECT_EQ(matching[0].id.rawValue, 1);
    EXPECT_EQ(matching[1].id.rawValue, 3);
    for (const auto &selection : {DeviceSelection::all(), some, DeviceSelection::devices({})})
        EXPECT_EQ(DeviceSelection::fromJson(selection.toJson()), selection);
    EXPECT_FALSE(DeviceSelection::fromJson(QJsonObject{{QStringLiteral("devices"), 3}}));
    EXPECT_FALSE(DeviceSelection::fromJson(QJsonObject{}));
    EXPECT_NE(DeviceSelection::all(), DeviceSelection::devices({}));
}
