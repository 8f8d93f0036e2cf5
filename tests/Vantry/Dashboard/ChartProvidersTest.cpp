// The large chart and average-per-unit providers: which holders reach the chart for each
// choice, how they are drawn, and that a new choice silences the previous stream.
#include "Vantry/Dashboard/AveragePerUnitProvider.h"
#include "Vantry/Dashboard/LargeChartProvider.h"

#include "Vantry/Dashboard/ChartOverlay.h"
#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;
using namespace VantryUI;
using Item = ItemDurations::Item;

// Midnight UTC on a Monday. Day offsets from it double as weekday positions, so offset 3 is a
// Thursday, and with UTC an added day is exactly 24 hours.
const QDateTime monday(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

// The single project has id 1 because stacked() books its seconds on Item::entity(1). With another
// id the title could not be matched to the bars.
std::shared_ptr<const CombinedProjectsHolder> projectsNamed(const QString &title)
{
    Project project;
    project.id = Identifier<Project>(1);
    project.title = title;
    project.color = "#ff0000";
    return std::make_shared<CombinedProjectsHolder>(std::vector<Project>{project});
}

// Id 1 again, so that one stacked() holder can be resolved against projects or applications,
// depending on the chart type.
std::shared_ptr<const ApplicationsHolder> applicationsNamed(const QString &title)
{
    return std::make_shared<ApplicationsHolder>(
        std::vector<Application>{{Identifier<Application>(1), std::nullopt, title, std::nullopt, std::nullopt}});
}

// Builds a loaded holder with two bars. The range spans three years so that a second group exists
// even when a group is as long as a year; groups[i] is read without a bounds check.
StackedGraphDataHolder<TimeGrouper> stacked(TimeGroupingMode mode, double seconds)
{
    const TimeGrouper grouper(mode, QTimeZone::utc());
    const auto groups = grouper.groups(DateRange(monday, monday.addYears(3)));
    std::vector<StackedGraphDataHolder<TimeGrouper>::Group> result;
    // Entity 1 is the only item in each group, so its seconds are also passed as the group's last
    // value.
    for (size_t i = 0; i < 2; ++i)
        result.push_back({groups[i], {{Item::entity(1), seconds}}, seconds});
    return {grouper, StackedGraphDataHolder<TimeGrouper>::Contents::loaded(result)};
}

// Makes one group per value, in order, and passes an absent value on as it is. There must not be
// more values than groups in the three-year range.
GraphDataHolder<TimeGrouper> scores(TimeGroupingMode mode, std::vector<std::optional<double>> values)
{
    const TimeGrouper grouper(mode, QTimeZone::utc());
    const auto groups = grouper.groups(DateRange(monday, monday.addYears(3)));
    GraphDataHolder<TimeGrouper>::Data data;
    for (size_t i = 0; i < values.size(); ++i)
        data.groups.push_back({groups[i], values[i]});
    return {grouper, GraphDataHolder<TimeGrouper>::Contents::loaded(data)};
}

// Applies every update the provider emits to one chart and counts them.
struct Recorder {
    // Declared before the bag on purpose: members are destroyed in reverse order, so the
    // subscription ends before the chart it draws into is gone.
    BarChartView chart;
    int updates = 0;
    Rx::DisposeBag bag;
    explicit Recorder(const Rx::Observable<BarLineChartUpdate> &stream)
    {
        // The chart is configured before subscribing because a stream fed by relays can deliver
        // its first update while subscribe is still running.
        configureDashboardChart(chart);
        // The callback keeps a pointer to this recorder, so a Recorder has to stay where it was
        // constructed and must not be copied or moved.
        bag.insert(stream.subscribe([this](const BarLineChartUpdate &update) {
            ++updates;
            update(chart);
        }));
    }
    // Needs a chart that holds data with at least one data set. After an update that only shows a
    // message, chart.data() is null and this must not be called.
    const BarChartDataSet &set() const { return *chart.data()->dataSets.front(); }
};

// The chart type, projects and applications are relays with a starting value, while the three data
// sources are subjects without one. Nothing is drawn until a test sends a holder through onNext.
struct LargeFixture {
    Rx::BehaviorRelay<LargeChartProvider::ChartType> chartType{LargeChartProvider::ChartType::timePerProject};
    Rx::PublishSubject<StackedGraphDataHolder<TimeGrouper>> perProject, perApp;
    Rx::PublishSubject<GraphDataHolder<TimeGrouper>> score;
    Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> projects{projectsNamed("Writing")};
    Rx::BehaviorRelay<std::shared_ptr<const ApplicationsHolder>> applications{applicationsNamed("Editor")};
    // Stays the last member because its initializer reads the relays and subjects above, which
    // have to be constructed first.
    LargeChartProvider provider{chartType.asObservable(),
                                {perProject.asObservable(), perApp.asObservable(), score.asObservable()},
                                projects.asObservable(),
                                applications.asObservable()};
};

TEST(ChartProvidersTest, LargeChartDrawsTheChosenTypeForEveryTimeGrouping)
{
    using Type = LargeChartProvider::ChartType;
    for (TimeGroupingMode mode : allTimeGroupingModes()) {
        for (Type type : LargeChartProvider::allChartTypes()) {
            SCOPED_TRACE(identifier(mode).toStdString() + " " + title(type).toStdString());
            // A fresh fixture for each combination starts the update count at zero and leaves no
            // holder from the previous round.
            LargeFixture f;
            // Chosen before the recorder subscribes, so the switch itself cannot add to the update
            // count.
            f.chartType.accept(type);
            Recorder recorder(f.provider.chartData());
            // All three sources emit, but just the one behind the chosen type may pass, which is
            // why exactly one update is expected below. The heights differ, 3600 against 1800, so
            // a mix-up of projects and applications would show.
            f.perProject.onNext(stacked(mode, 3600));
            f.perApp.onNext(stacked(mode, 1800));
            f.score.onNext(scores(mode, {0.5, -0.25}));
            ASSERT_EQ(recorder.updates, 1);
            const BarChartDataSet &set = recorder.set();
            // The bars are labelled by the groups of the holder, whatever the grouping.
            const QStringList labels = recorder.chart.xAxisLabels();
            // Stops the test here if a label is missing, since labels[1] is read next.
            ASSERT_EQ(labels.size(), 2);
            // The same mode, zone and range as in the holders, so groups[1] is the group behind
            // the second bar.
            const auto groups = TimeGrouper(mode, QTimeZone::utc()).groups(DateRange(monday, monday.addYears(3)));
            EXPECT_EQ(labels[1], groups[1].axisLabel());
            switch (type) {
            case Type::timePerProject:
                // The "(Other)" label is expected even though entity 1 accounts for all of the
                // time in the group.
                EXPECT_EQ(set.stackLabels, (std::vector<QString>{"Writing", "(Other)"}));
                EXPECT_EQ(set.entries[0].y, 3600);
                break;
            case Type::timePerApp:
                EXPECT_EQ(set.stackLabels, (std::vector<QString>{"Editor", "(Other)"}));
                EXPECT_EQ(set.entries[0].y, 1800);
                break;
            case Type::productivityScore:
                EXPECT_TRUE(set.stackLabels.empty());
                // Score bars carry a colour each: index 1 belongs to the second value, -0.25.
                EXPECT_EQ(set.colors[1], DashboardAppearance::colorForProductivityScore(-0.25));
                // The axis starts a little below the lowest charted score range of the average
                // chart, which ends at exactly -1.
                EXPECT_EQ(recorder.chart.leftAxis().axisMinimum, -1.1);
                break;
            }
            // The large chart labels its values.
            EXPECT_TRUE(set.drawValues);
        }
    }
}

TEST(ChartProvidersTest, LargeChartFollowsTheChosenTypeOnly)
{
    // The fixture starts with timePerProject, so the score sent below has no effect on the chart
    // and the count stays at one.
    LargeFixture f;
    Recorder recorder(f.provider.chartData());
    f.perProject.onNext(stacked(TimeGroupingMode::day, 3600));
    f.score.onNext(scores(TimeGroupingMode::day, {0.5}));
    ASSERT_EQ(recorder.updates, 1);

    // A change of projects alone rebuilds the same holder with the new titles.
    f.projects.accept(projectsNamed("Reading"));
    // No new durations were sent. The provider combines the last project holder with the new
    // titles, so a single accept gives a single update.
    ASSERT_EQ(recorder.updates, 2);
    EXPECT_EQ(recorder.set().stackLabels.front(), QStringLiteral("Reading"));
    // Absent holders are skipped.
    f.projects.accept(nullptr);
    // A null holder leaves the previous chart standing; the count does not move.
    EXPECT_EQ(recorder.updates, 2);

    f.chartType.accept(LargeChartProvider::ChartType::productivityScore);
    // A subject does not replay, so the score sent before the switch is lost to the new
    // subscription and another one has to follow.
    f.score.onNext(scores(TimeGroupingMode::day, {0.5, 0.1}));
    // Remembered instead of compared with a fixed number, because only the silence of the old
    // stream matters from here on, not how many updates the switch took.
    const int afterSwitch = recorder.updates;
    EXPECT_EQ(recorder.set().entries.size(), 2u);
    // The project stream no longer reaches the chart.
    f.projects.accept(projectsNamed("Later"));
    // Both inputs of the old chart type have now fired, the titles and the durations, and neither
    // may raise the count.
    f.perProject.onNext(stacked(TimeGroupingMode::day, 60));
    EXPECT_EQ(recorder.updates, afterSwitch);
    // A stacked holder would have two bars as well, so the missing stack labels are what proves
    // that the scores are still drawn.
    EXPECT_TRUE(recorder.set().stackLabels.empty());
}

TEST(ChartProvidersTest, LargeChartBuildsAreTimedUnderTheirNames)
{
    QStringList names;
    // The recorder is shared by the whole process and writes into a local list, so it has to be
    // removed again before this test returns.
    PerformanceLogger::setRecorderForTesting([&](const VantryDatabase::PerformanceRecord &record) { names << record.name; });
    LargeFixture f;
    Recorder recorder(f.provider.chartData());
    // Watched for bounces: the second build in a row is recorded.
    f.perProject.onNext(stacked(TimeGroupingMode::day, 3600));
    // The first build alone leaves no record to look for, hence the repeated holder. The scores
    // below are sent twice for the same reason, as their chart type has its own name.
    f.perProject.onNext(stacked(TimeGroupingMode::day, 3600));
    f.chartType.accept(LargeChartProvider::ChartType::productivityScore);
    f.score.onNext(scores(TimeGroupingMode::day, {0.5}));
    f.score.onNext(scores(TimeGroupingMode::day, {0.5}));
    // Removed before the checks, while names is still alive.
    PerformanceLogger::setRecorderForTesting(nullptr);
    // Looks for the name within the list, so further records from the same run do not disturb the
    // test.
    EXPECT_TRUE(names.contains("CustomizableChartController.combinedChartData.timePerProject"));
    EXPECT_TRUE(names.contains("CustomizableChartController.combinedChartData.productivityScore"));
}

// Gives every group the same value. The number of bars then tells the grouping, 24 for hours and 7
// for weekdays, and the height tells the source.
GraphDataHolder<DateComponentGrouper> averages(DateComponentGroupingMode mode, double value)
{
    const DateComponentGrouper grouper(mode, 0, Qt::Monday, false);
    GraphDataHolder<DateComponentGrouper>::Data data;
    for (const auto &group : grouper.groups())
        data.groups.push_back({group, value});
    return {grouper, GraphDataHolder<DateComponentGrouper>::Contents::loaded(data)};
}

// Unlike the large fixture, all sources are relays with a value, so a subscriber gets its first
// chart at once. The four values are all different, so each one identifies its source.
struct AverageFixture {
    using Provider = AveragePerUnitProvider;
    Rx::BehaviorRelay<Provider::ChartType> chartType{Provider::ChartType::time};
    Rx::BehaviorRelay<Provider::TimeMode> timeMode{Provider::TimeMode::hourOfDay};
    Rx::BehaviorRelay<GraphDataHolder<DateComponentGrouper>> timeHours{averages(DateComponentGroupingMode::hourOfDay, 100)};
    Rx::BehaviorRelay<GraphDataHolder<DateComponentGrouper>> timeDays{averages(DateComponentGroupingMode::dayOfWeek, 200)};
    Rx::BehaviorRelay<GraphDataHolder<DateComponentGrouper>> scoreHours{averages(DateComponentGroupingMode::hourOfDay, 0.3)};
    Rx::BehaviorRelay<GraphDataHolder<DateComponentGrouper>> scoreDays{averages(DateComponentGroupingMode::dayOfWeek, -0.4)};
    // The four sources share one type, so the compiler does not notice a swap. The order is time
    // per hour, time per weekday, score per hour, score per weekday.
    Provider provider{{timeHours.asObservable(), timeDays.asObservable(), scoreHours.asObservable(), scoreDays.asObservable()},
                      chartType.asObservable(),
                      timeMode.asObservable()};
};

TEST(ChartProvidersTest, AverageChartChartsTheSourceOfEachPairSmall)
{
    using Type = AveragePerUnitProvider::ChartType;
    using Mode = AveragePerUnitProvider::TimeMode;
    struct Case {
        Type type;
        Mode mode;
        size_t bars;
        double value;
        // An absent bound means the axis is expected to have no fixed limit on that side, as for
        // the top of the time charts.
        std::optional<double> min, max;
        int labelEvery;
    };
    // Every combination of type and mode appears once. With labelEvery 6 the hours keep labels at
    // 0, 6, 12 and 18; with 1 all weekdays are labelled.
    const Case cases[] = {
        {Type::time, Mode::hourOfDay, 24, 100, 0.0, std::nullopt, 6},
        {Type::time, Mode::dayOfWeek, 7, 200, 0.0, std::nullopt, 1},
        {Type::productivityScore, Mode::hourOfDay, 24, 0.3, -1.0, 1.0, 6},
        {Type::productivityScore, Mode::dayOfWeek, 7, -0.4, -1.0, 1.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(title(c.type).toStdString() + " per " + title(c.mode).toStdString());
        AverageFixture f;
        // Both choices are made before subscribing, so the single update already shows the final
        // pair.
        f.chartType.accept(c.type);
        f.timeMode.accept(c.mode);
        Recorder recorder(f.provider.chartData());
        ASSERT_EQ(recorder.updates, 1);
        const BarChartDataSet &set = recorder.set();
        ASSERT_EQ(set.entries.size(), c.bars);
        // Position 3 exists with 7 bars as well as with 24, and all bars of a source have equal
        // height.
        EXPECT_EQ(set.entries[3].y, c.value);
        EXPECT_FALSE(set.drawValues);
        EXPECT_EQ(recorder.chart.leftAxis().axisMinimum, c.min);
        EXPECT_EQ(recorder.chart.leftAxis().axisMaximum, c.max);
        const QStringList labels = recorder.chart.xAxisLabels();
        // Hidden labels remain in the list as empty strings, so positions still match bars: 7 % 6
        // is 1 and must be empty, 12 % 6 is 0 and must not.
        for (int i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i].isEmpty(), i % c.labelEvery != 0) << i;
        // Scores are coloured bar by bar according to their value, whereas a time chart has one
        // colour for the whole set.
        if (c.type == Type::productivityScore)
            EXPECT_EQ(set.colors[0], DashboardAppearance::colorForProductivityScore(c.value));
        else
            EXPECT_EQ(set.colors, std::vector<QColor>{DashboardAppearance::chartContents()});
    }
}

TEST(ChartProvidersTest, AverageChartDeliversOnlyTheNewlyChosenStream)
{
    AverageFixture f;
    Recorder recorder(f.provider.chartData());
    ASSERT_EQ(recorder.updates, 1);
    f.timeMode.accept(AveragePerUnitProvider::TimeMode::dayOfWeek);
    // The weekday relay replays its current value on the switch, so one update arrives without a
    // new holder being sent.
    ASSERT_EQ(recorder.updates, 2);
    EXPECT_EQ(recorder.set().entries.size(), 7u);
    f.timeHours.accept(averages(DateComponentGroupingMode::hourOfDay, 5));
    // The hour relay was left behind by the switch, so its new value goes unseen.
    EXPECT_EQ(recorder.updates, 2);
    // A holder that carries a message shows it as the chart's no-data text.
    GraphDataHolder<DateComponentGrouper> message;
    message.contents = GraphDataHolder<DateComponentGrouper>::Contents::message("Nothing this week");
    f.timeDays.accept(message);
    // The message also removes the old bars. The data is null now, so recorder.set() cannot be
    // used any more.
    EXPECT_EQ(recorder.chart.data(), nullptr);
    EXPECT_EQ(recorder.chart.noDataText(), QStringLiteral("Nothing this week"));
}

TEST(ChartProvidersTest, AverageChoicesHaveRawValuesByPosition)
{
    // Raw values 0 and 1 are valid. The values just outside, 2 and -1, give no choice at all
    // instead of being clamped to the nearest one.
    EXPECT_EQ(AveragePerUnitProvider::chartTypeFromRawValue(1), AveragePerUnitProvider::ChartType::productivityScore);
    EXPECT_EQ(AveragePerUnitProvider::chartTypeFromRawValue(2), std::nullopt);
    EXPECT_EQ(AveragePerUnitProvider::timeModeFromRawValue(-1), std::nullopt);
    EXPECT_EQ(AveragePerUnitProvider::timeModeFromRawValue(0), AveragePerUnitProvider::TimeMode::hourOfDay);
}

// One hour from 9:00 on each of the given days after the Monday the range starts on.
AppActivityList hoursAt(const std::vector<int> &days)
{
    auto list = std::make_shared<std::vector<AppActivityWithStrings>>();
    for (int day : days) {
        AppActivityWithStrings row;
        // One more than the day offset, so ids start at 1 and stay distinct as long as no day is
        // listed twice.
        row.activity.id = Identifier<AppActivity>(day + 1);
        row.activity.applicationID = Identifier<Application>(1);
        row.activity.startDate = monday.addDays(day).addSecs(9 * 3600);
        row.activity.endDate = row.activity.startDate.addSecs(3600);
        list->push_back(row);
    }
    return list;
}

// Runs real activities through the grouping source and the provider, so the averages on the bars
// are computed and not supplied by a helper.
TEST(ChartProvidersTest, AveragesPerWeekdayDivideByTheWeekdaysInTheRange)
{
    struct Case {
        const char *name;
        int rangeDays;
        std::vector<int> activeDays;
        // The values belong to bars 0, 1 and 3, counted from Monday.
        std::vector<std::optional<double>> mondayTuesdayThursday; // bar heights
    };
    // In the second case Monday has 3600 seconds over two Mondays, which gives 1800, while the one
    // Thursday keeps its 3600. Days without activity still count in the divisor.
    const Case cases[] = {
        // Ten days hold Monday and Tuesday twice and Thursday once.
        {"both Mondays worked", 10, {0, 7}, {3600, 0, 0}},
        {"one of two Mondays worked", 10, {0, 3}, {1800, 0, 3600}},
        // Three days: Thursday does not occur, and counts as nothing.
        {"Thursday outside the range", 3, {0, 1}, {3600, 3600, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeGroupingSource::Input input;
        // The end is not part of the range. With ten days it falls on midnight of a second
        // Thursday, and counting that day would halve the Thursday average.
        input.dateRange = DateRange(monday, monday.addDays(c.rangeDays));
        input.projects = std::make_shared<CombinedProjectsHolder>(std::vector<Project>{});
        input.appActivities = hoursAt(c.activeDays);
        input.taskActivities = std::make_shared<std::vector<TaskActivity>>();
        // Lies well after the end of the longest range, so all days of each case are in the past.
        input.now = monday.addDays(30);
        input.zone = QTimeZone::utc();
        const auto result = TimeGroupedActivityList::compute(*TimeGroupingSource::make(input));

        Rx::BehaviorRelay<GraphDataHolder<DateComponentGrouper>> days{result.timePerDayOfWeek};
        // Only the weekday time source can emit. If the provider listened to another one for this
        // choice, no update would come and the count below would fail.
        AveragePerUnitProvider provider(
            {Rx::Observable<GraphDataHolder<DateComponentGrouper>>::never(), days.asObservable(),
             Rx::Observable<GraphDataHolder<DateComponentGrouper>>::never(),
             Rx::Observable<GraphDataHolder<DateComponentGrouper>>::never()},
            Rx::Observable<AveragePerUnitProvider::ChartType>::just(AveragePerUnitProvider::ChartType::time),
            Rx::Observable<AveragePerUnitProvider::TimeMode>::just(AveragePerUnitProvider::TimeMode::dayOfWeek));
        Recorder recorder(provider.chartData());
        ASSERT_EQ(recorder.updates, 1);
        const auto &entries = recorder.set().entries;
        ASSERT_EQ(entries.size(), 7u);
        // Every case supplies all three values, so the optionals can be dereferenced. The small
        // tolerance allows for rounding in the division.
        EXPECT_NEAR(entries[0].y, *c.mondayTuesdayThursday[0], 1e-6);
        EXPECT_NEAR(entries[1].y, *c.mondayTuesdayThursday[1], 1e-6);
        EXPECT_NEAR(entries[3].y, *c.mondayTuesdayThursday[2], 1e-6);
    }
}

TEST(ChartProvidersTest, TheCardsPopUpsDriveTheirProviders)
{
    // As the overview builds them: each provider from its card's relays, then handed to the card.
    CustomizableChartController<LargeChartProvider, OverlayBarChartView> large;
    // Lends its source streams to the card's provider. The chart type comes from the card's own
    // relay, so the pop-up decides.
    LargeFixture f;
    // The provider has to be in place before the first onNext, since the subjects do not keep
    // values for later subscribers.
    large.setChartProvider(LargeChartProvider(large.chartType().asObservable(),
                                              {f.perProject.asObservable(), f.perApp.asObservable(), f.score.asObservable()},
                                              f.projects.asObservable(), f.applications.asObservable()));
    f.perProject.onNext(stacked(TimeGroupingMode::day, 3600));
    f.score.onNext(scores(TimeGroupingMode::day, {0.5, -0.5}));
    ASSERT_TRUE(large.chartView()->data());
    EXPECT_EQ(large.chartView()->data()->dataSets.front()->stackLabels.front(), QStringLiteral("Writing"));
    large.chartTypeSelector()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    Q_EMIT large.chartTypeSelector()->activated(2);
    // Sent again because the scores above arrived while projects were charted and were not kept.
    f.score.onNext(scores(TimeGroupingMode::day, {0.5, -0.5}));
    EXPECT_TRUE(large.chartView()->data()->dataSets.front()->stackLabels.empty());
    EXPECT_EQ(large.chartView()->leftAxis().axisMinimum, -1.1);

    CustomizableChartController<AveragePerUnitProvider, OverlayBarChartView> average;
    AverageFixture a;
    average.setChartProvider(AveragePerUnitProvider(
        {a.timeHours.asObservable(), a.timeDays.asObservable(), a.scoreHours.asObservable(), a.scoreDays.asObservable()},
        average.chartType().asObservable(), average.timeGroupingMode().asObservable()));
    // No emission is needed here: the relays of the fixture already hold their holders when the
    // provider is set.
    ASSERT_TRUE(average.chartView()->data());
    EXPECT_EQ(average.chartView()->data()->dataSets.front()->entries.size(), 24u);
    EXPECT_EQ(average.timeGroupingModeSelector()->itemText(1), QStringLiteral("Day of Week"));
    average.timeGroupingModeSelector()->setCurrentIndex(1);
    Q_EMIT average.timeGroupingModeSelector()->activated(1);
    // The change from 24 to 7 bars comes from the pop-up alone, as no source has sent anything
    // new.
    EXPECT_EQ(average.chartView()->data()->dataSets.front()->entries.size(), 7u);
}

} // namespace
