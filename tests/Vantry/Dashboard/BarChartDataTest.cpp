// Grouped holders turned into bar chart updates, and the styles those updates apply.
#include "Vantry/Dashboard/BarChartData.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;
using namespace VantryUI;
using Kind = ChartStyle::ContentType;
using Size = ChartStyle::Size;

// 2 March 2026 is a Monday, and midnight UTC makes day groups start exactly here. A zone without
// daylight saving also gives a day 24 hours, which the 24-bar charts below count on.
const QDateTime monday(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

// Pairs the values with the grouper's groups in order, the first value going to the first group.
// There must be no more values than groups, since groups[i] is not range checked: weekday mode
// takes up to 7, hour of day up to 24. A nullopt stays in the data as a group without a value.
GraphDataHolder<DateComponentGrouper> dateComponentHolder(DateComponentGroupingMode mode, const std::vector<std::optional<double>> &values)
{
    const DateComponentGrouper grouper(mode, 0, Qt::Monday, false);
    const auto groups = grouper.groups();
    GraphDataHolder<DateComponentGrouper>::Data data;
    // Runs over the values, not the groups, so three values for hour of day give a chart of three
    // bars instead of 24.
    for (size_t i = 0; i < values.size(); ++i)
        data.groups.push_back({groups[i], values[i]});
    return {grouper, GraphDataHolder<DateComponentGrouper>::Contents::loaded(data)};
}

// Like dateComponentHolder, but for groups on a real time line starting at monday. The range of
// 400 days is just wide enough to serve every mode used here: three months as well as 24 hours.
// Groups beyond the number of values are dropped, so the length of the list sets the number of
// bars.
GraphDataHolder<TimeGrouper> timeHolder(TimeGroupingMode mode, const std::vector<std::optional<double>> &values)
{
    const TimeGrouper grouper(mode, QTimeZone::utc(), 0, Qt::Monday);
    const auto groups = grouper.groups(DateRange(monday, monday.addDays(400)));
    GraphDataHolder<TimeGrouper>::Data data;
    for (size_t i = 0; i < values.size(); ++i)
        data.groups.push_back({groups[i], values[i]});
    return {grouper, GraphDataHolder<TimeGrouper>::Contents::loaded(data)};
}

// Owns a chart together with whatever an update put into it, so a test can read the result after
// apply() has returned. The chart sits behind a unique_ptr, so returning or moving an Applied
// leaves the view itself at the same address.
struct Applied {
    std::unique_ptr<BarChartView> chart = std::make_unique<BarChartView>();
    // A borrowed pointer into the chart's data, valid while the chart keeps that data. It is null
    // when the chart has no data, and xs() and ys() dereference it without a check, so tests
    // assert set() before they read entries. Data with an empty dataSets list would break front().
    BarChartDataSet *set() const { return chart->data() ? chart->data()->dataSets.front().get() : nullptr; }
    std::vector<double> xs() const
    {
        std::vector<double> result;
        for (const auto &e : set()->entries)
            result.push_back(e.x);
        return result;
    }
    std::vector<double> ys() const
    {
        std::vector<double> result;
        for (const auto &e : set()->entries)
            result.push_back(e.y);
        return result;
    }
};

// Configures first and updates second, so what the update sets has the last word. The axis minimum
// shows why: a configured chart has 0, while a large chart of scores needs -1.1, and the reverse
// order could put the 0 back.
Applied apply(const BarLineChartUpdate &update)
{
    Applied applied;
    configureDashboardChart(*applied.chart);
    update(*applied.chart);
    return applied;
}

// Sends the same three values through four combinations of grouper and maker, each once as time
// and once as score. The gap in the middle must keep its place: dropping it would move 1800 from
// position 1 + 1 = 2 to position 1 and put it under the wrong label.
TEST(BarChartDataTest, GroupsBecomeOneBarEachWithGapsAsZero)
{
    struct Case {
        const char *name;
        // A function instead of a finished update, because each case is built twice, with a
        // different content type each time.
        std::function<BarLineChartUpdate(Kind)> update;
    };
    const std::vector<std::optional<double>> values{3600, std::nullopt, 1800};
    const Case cases[] = {
        {"hour of day",
         [&](Kind k) {
             return chartEntriesForDateComponentGroups(dateComponentHolder(DateComponentGroupingMode::hourOfDay, values), {k, Size::small},
                                                       ChartDataMakers::bar());
         }},
        {"weekday",
         [&](Kind k) {
             return barChartDataForDateComponentGroups(dateComponentHolder(DateComponentGroupingMode::dayOfWeek, values), {k, Size::large});
         }},
        {"per day",
         [&](Kind k) {
             return chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::day, values), {k, Size::small}, ChartDataMakers::bar());
         }},
        {"per month",
         [&](Kind k) {
             return chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::month, values), {k, Size::large}, ChartDataMakers::bar());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Applied time = apply(c.update(Kind::time));
        ASSERT_TRUE(time.set());
        // The x values are bar positions counted from 0, not hours, weekdays or dates. The axis
        // formatters turn a position back into its group, which is why four very different
        // groupings give the same list here.
        EXPECT_EQ(time.xs(), (std::vector<double>{0, 1, 2}));
        EXPECT_EQ(time.ys(), (std::vector<double>{3600, 0, 1800}));
        EXPECT_FALSE(time.set()->label.has_value());
        EXPECT_DOUBLE_EQ(time.chart->data()->barWidth, 0.85);
        // Time bars share a single colour, so the list has one element however many bars there
        // are. Scores below need one colour per bar, three in this case.
        EXPECT_EQ(time.set()->colors, std::vector<QColor>{DashboardAppearance::chartContents()});
        EXPECT_TRUE(std::holds_alternative<DurationValueFormatter>(*time.set()->valueFormatter));

        const Applied score = apply(c.update(Kind::productivityScore));
        ASSERT_TRUE(score.set());
        ASSERT_EQ(score.set()->colors.size(), 3u);
        // A bar without a score is coloured, like its height, as 0.
        EXPECT_EQ(score.set()->colors[1], DashboardAppearance::colorForProductivityScore(0));
        // 3600 is no realistic score; it only reuses the time values. Expected and actual colours
        // come from the same function, so the check is about which value is passed for the bar,
        // not about how large values are coloured.
        EXPECT_EQ(score.set()->colors[0], DashboardAppearance::colorForProductivityScore(3600));
        EXPECT_TRUE(std::holds_alternative<ProductivityScoreValueFormatter>(*score.set()->valueFormatter));
    }
}

TEST(BarChartDataTest, ProductivityBarsAreColouredByTheirOwnScore)
{
    const Applied applied = apply(chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::day, {0.8, std::nullopt, -0.5}),
                                                            {Kind::productivityScore, Size::large}, ChartDataMakers::bar()));
    ASSERT_TRUE(applied.set());
    EXPECT_EQ(applied.set()->colors,
              (std::vector<QColor>{DashboardAppearance::colorForProductivityScore(0.8), DashboardAppearance::colorForProductivityScore(0),
                                   DashboardAppearance::colorForProductivityScore(-0.5)}));
    EXPECT_EQ(applied.ys(), (std::vector<double>{0.8, 0, -0.5}));
}

// The chart starts with a real entry, since a chart that was empty from the start could not show
// that the message clears old data. Without the clearing, bars of an earlier range would stay
// visible next to a text about the new one.
TEST(BarChartDataTest, AHolderWithAMessageShowsItAndDropsTheData)
{
    BarChartView chart;
    configureDashboardChart(chart);
    chart.setData(makeBarChartData({makeBarChartDataSet({makeBarChartDataEntry(0, 1)}, std::nullopt)}));
    GraphDataHolder<DateComponentGrouper> holder;
    holder.contents = GraphDataHolder<DateComponentGrouper>::Contents::message(QStringLiteral("Nothing tracked"));
    barChartDataForDateComponentGroups(holder, {Kind::time, Size::small})(chart);
    EXPECT_EQ(chart.data(), nullptr);
    EXPECT_EQ(chart.noDataText(), QStringLiteral("Nothing tracked"));
    EXPECT_FALSE(chart.noDataLabel()->isHidden());

    // The stacked builder has to treat a message in the same way. Its project and application
    // tables can be empty here because no segment has to be looked up. The chart still carries the
    // previous message, so this also shows that a later message replaces an earlier one.
    StackedGraphDataHolder<TimeGrouper> stacked;
    stacked.contents = StackedGraphDataHolder<TimeGrouper>::Contents::message(QStringLiteral("Loading"));
    makeStackedBarChartData(stacked, StackedChartKind::perProject, true, {}, {})(chart);
    EXPECT_EQ(chart.noDataText(), QStringLiteral("Loading"));
}

// Covers the state between configureDashboardChart and the first update. A chart that is shown
// before its data arrives must already have a text, a font and its plain axes, as no update has
// run that could supply them.
TEST(BarChartDataTest, AChartThatNeverGetsDataShowsTheDashboardMessage)
{
    BarChartView chart;
    configureDashboardChart(chart);
    EXPECT_EQ(chart.noDataText(), GraphEmptyMessage::noData());
    EXPECT_EQ(chart.noDataLabel()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(chart.noDataLabel()->font(), Appearance::fonts.smallChartNoData());
    EXPECT_FALSE(chart.legendEnabled());
    EXPECT_FALSE(chart.xAxis().drawLabels);
    EXPECT_FALSE(chart.leftAxis().drawGridLines);
    EXPECT_EQ(chart.leftAxis().axisMinimum, 0.0);
}

// Each row names what the chart should look like after the update, so the effects of size and
// content type can be compared side by side. The two small rows differ in content alone, and the
// two rows of scores differ in size alone.
TEST(BarChartDataTest, StylesPlaceLabelsValuesAndRangesBySizeAndContent)
{
    struct Case {
        const char *name;
        BarLineChartUpdate update;
        QStringList labels; // as drawn under the bars
        bool drawsValues;
        // An absent limit means the axis has no fixed end there. Time has a fixed 0 at the bottom
        // but no maximum, since durations have no natural upper bound, while scores are fixed at
        // both ends.
        std::optional<double> min, max;
        bool zeroLine;
    };
    // Seven equal values, so labels and ranges can depend on nothing but the style and the number
    // of bars. The 0.5 lies within the range of scores, and as a time it is merely half a second.
    auto week = [](Kind k, Size s) {
        return chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::day, std::vector<std::optional<double>>(7, 0.5)), {k, s},
                                         ChartDataMakers::bar());
    };
    // Builds the same seven days as week() does, from the same start and zone, so the labels can
    // be taken from the groups themselves. Written-out texts would tie the test to one language
    // and date format.
    const auto days = TimeGrouper(TimeGroupingMode::day, QTimeZone::utc()).groups(DateRange(monday, monday.addDays(7)));
    const Case cases[] = {
        {"small week of time: first and last only",
         week(Kind::time, Size::small),
         {days[0].axisLabel(), "", "", "", "", "", days[6].axisLabel()},
         false,
         0.0,
         std::nullopt,
         true},
        {"large week of scores: every day, values, wider range",
         week(Kind::productivityScore, Size::large),
         {days[0].axisLabel(), days[1].axisLabel(), days[2].axisLabel(), days[3].axisLabel(), days[4].axisLabel(), days[5].axisLabel(),
          days[6].axisLabel()},
         true,
         -1.1,
         1.1,
         true},
        {"small week of scores",
         week(Kind::productivityScore, Size::small),
         {days[0].axisLabel(), "", "", "", "", "", days[6].axisLabel()},
         false,
         -1.0,
         1.0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Applied applied = apply(c.update);
        // The list has one element per bar, with an empty string where nothing is drawn. Comparing
        // the whole list therefore checks the position of the labels as well as their text.
        EXPECT_EQ(applied.chart->xAxisLabels(), c.labels);
        EXPECT_EQ(applied.set()->drawValues, c.drawsValues);
        EXPECT_EQ(applied.chart->leftAxis().axisMinimum, c.min);
        EXPECT_EQ(applied.chart->leftAxis().axisMaximum, c.max);
        EXPECT_EQ(applied.chart->leftAxis().drawZeroLine, c.zeroLine);
        EXPECT_DOUBLE_EQ(applied.chart->extraBottomOffset, 2);
        if (c.drawsValues) {
            EXPECT_EQ(applied.set()->valueFont, DashboardAppearance::chartValue());
        }
    }
}

// Covers two kinds of hourly chart that label differently. Hours on a time line are labelled at
// both ends in a small chart, while hours of the day, as date components, get a label at every
// sixth bar. In both, the text must come from the hour of the group and not from the position of
// the bar.
TEST(BarChartDataTest, HourlyChartsAreLabelledByHourOfDay)
{
    // 24 bars of a day's hours in a small chart: hour labels at both ends, unclipped.
    const Applied hours = apply(chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::hour, std::vector<std::optional<double>>(24, 60.0)),
                                                          {Kind::time, Size::small}, ChartDataMakers::bar()));
    const DateComponentValueFormatter hourOfDay(DateComponentGroupingMode::hourOfDay);
    QStringList expected(24, QString());
    // The day starts at midnight, so position and hour agree here: bar 0 is hour 0 and bar 23 is
    // hour 23. The next chart starts at 9:00 to tell the two apart.
    expected[0] = hourOfDay.stringForAxisValue(0, true);
    expected[23] = hourOfDay.stringForAxisValue(23, true);
    EXPECT_EQ(hours.chart->xAxisLabels(), expected);

    // Hours of a range that starts at 9:00 are labelled by their own hours.
    const TimeGrouper grouper(TimeGroupingMode::hour, QTimeZone::utc());
    GraphDataHolder<TimeGrouper>::Data morning;
    for (const auto &group : grouper.groups(DateRange(monday.addSecs(9 * 3600), monday.addSecs(17 * 3600))))
        morning.groups.push_back({group, 60.0});
    const Applied fromNine = apply(chartEntriesForTimeGroups({grouper, GraphDataHolder<TimeGrouper>::Contents::loaded(morning)},
                                                             {Kind::time, Size::small}, ChartDataMakers::bar()));
    const QStringList labels = fromNine.chart->xAxisLabels();
    // The range from 9:00 to 17:00 gives eight groups, starting at 9, 10 and so on up to 16. The
    // end is exclusive, so the last label is 16 and not 17. The size is asserted first because
    // front() and back() need a list that is not empty.
    ASSERT_EQ(labels.size(), 8);
    EXPECT_EQ(labels.front(), labelForComponent(DateComponentGroupingMode::hourOfDay, 9, false, localeUsesAMPMHourFormat()));
    EXPECT_EQ(labels.back(), labelForComponent(DateComponentGroupingMode::hourOfDay, 16, false, localeUsesAMPMHourFormat()));
    EXPECT_TRUE(hours.chart->xAxis().avoidFirstLastClipping);

    // Hours of the day in date-component charts: a label every 6 hours, in every size.
    for (Size size : {Size::small, Size::large}) {
        const Applied applied = apply(barChartDataForDateComponentGroups(
            dateComponentHolder(DateComponentGroupingMode::hourOfDay, std::vector<std::optional<double>>(24, 1.0)),
            {Kind::productivityScore, size}));
        // Labels stand at positions 0, 6, 12 and 18. The last bar, 23, stays without one, unlike
        // in the small chart of hours above, where both ends are labelled.
        QStringList every6(24, QString());
        for (int i = 0; i < 24; i += 6)
            every6[i] = hourOfDay.stringForAxisValue(i, true);
        EXPECT_EQ(applied.chart->xAxisLabels(), every6);
    }
    // Positions are bars, not components: weekdays run 1 to 7 from the first day of the week,
    // and a shifted day starts at its shift.
    struct Case {
        const char *name;
        DateComponentGrouper grouper;
        std::vector<int> shown; // component under each bar position
    };
    const bool ampm = localeUsesAMPMHourFormat();
    // Position 0 is hour 4, position 19 is hour 23, and position 20 wraps round to (4 + 20) % 24 =
    // 0. With a label at every sixth bar, the chart must read 4, 10, 16 and 22.
    std::vector<int> shiftedHours;
    for (int i = 0; i < 24; ++i)
        shiftedHours.push_back((4 + i) % 24);
    const Case cases[] = {
        {"weekdays from Monday", DateComponentGrouper(DateComponentGroupingMode::dayOfWeek, 0, Qt::Monday, ampm), {1, 2, 3, 4, 5, 6, 7}},
        {"weekdays from Sunday", DateComponentGrouper(DateComponentGroupingMode::dayOfWeek, 0, Qt::Sunday, ampm), {7, 1, 2, 3, 4, 5, 6}},
        {"hours of a day starting at 4", DateComponentGrouper(DateComponentGroupingMode::hourOfDay, 4, Qt::Monday, ampm), shiftedHours},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GraphDataHolder<DateComponentGrouper>::Data data;
        for (const auto &group : c.grouper.groups())
            data.groups.push_back({group, 1.0});
        const Applied applied = apply(barChartDataForDateComponentGroups(
            {c.grouper, GraphDataHolder<DateComponentGrouper>::Contents::loaded(data)}, {Kind::time, Size::large}));
        const QStringList drawn = applied.chart->xAxisLabels();
        ASSERT_EQ(drawn.size(), qsizetype(c.shown.size()));
        // The step counts bars, not hours. A day starting at 4 is labelled from its first bar,
        // although 4 is not a multiple of 6. With a step of 1, i % every is 0 for every weekday,
        // so all seven are labelled.
        const int every = c.grouper.mode() == DateComponentGroupingMode::hourOfDay ? 6 : 1;
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(drawn[qsizetype(i)], i % every ? QString() : labelForComponent(c.grouper.mode(), c.shown[i], false, ampm)) << i;
    }
}

// Shrinks one and the same chart step by step, so the choice of labels has to follow the current
// width. A choice made once when the data was set would pass at 1600 pixels and overlap at 160.
TEST(BarChartDataTest, ANarrowHourlyChartLabelsFewerHoursSoNoTwoOverlap)
{
    const Applied day = apply(chartEntriesForTimeGroups(timeHolder(TimeGroupingMode::hour, std::vector<std::optional<double>>(24, 60.0)),
                                                        {Kind::time, Size::large}, ChartDataMakers::bar()));
    BarChartView &chart = *day.chart;
    // Measured with the axis's own label font, because the widths only mean something if they
    // match what is drawn.
    const QFontMetrics metrics(chart.xAxis().labelFont);
    for (const int width : {1600, 900, 540, 300, 160}) {
        SCOPED_TRACE(width);
        chart.resize(width, 240);
        chart.show();
        // Lets pending resize and layout events run before labels and bar positions are read.
        // Otherwise they could still belong to the previous width.
        QCoreApplication::processEvents();
        const QStringList labels = chart.xAxisLabels();
        ASSERT_EQ(labels.size(), 24);
        std::vector<int> shown;
        for (int i = 0; i < 24; ++i) {
            if (!labels[i].isEmpty())
                shown.push_back(i);
        }
        ASSERT_FALSE(shown.empty());
        // Thinning keeps the first hour at every width, so even the narrowest chart says where the
        // day begins.
        EXPECT_EQ(shown.front(), 0);
        if (width == 1600) {
            EXPECT_EQ(shown.size(), 24u);
        }
        // Labels are centred under their bars: neighbours need half of each one's width.
        for (size_t k = 1; k < shown.size(); ++k) {
            // Compares neighbours among the labels that are shown, skipping the empty ones between
            // them. For example, labels 30 and 34 pixels wide need their bar centres at least 15 +
            // 17 = 32 pixels apart.
            const int a = shown[k - 1], b = shown[k];
            const double apart = chart.barBounds(0, b).center().x() - chart.barBounds(0, a).center().x();
            EXPECT_GE(apart, (metrics.horizontalAdvance(labels[a]) + metrics.horizontalAdvance(labels[b])) / 2.0)
                << labels[a].toStdString();
        }
    }
}

// Makes one group per element, on consecutive days from monday. The range is exactly as long as
// the list, so groups and days match one to one. Items missing from a day's hash are simply
// segments without time on that day.
StackedGraphDataHolder<TimeGrouper> stackedDays(const std::vector<QHash<ItemDurations::Item, double>> &days)
{
    const TimeGrouper grouper(TimeGroupingMode::day, QTimeZone::utc());
    const auto groups = grouper.groups(DateRange(monday, monday.addDays(qint64(days.size()))));
    std::vector<StackedGraphDataHolder<TimeGrouper>::Group> result;
    for (size_t i = 0; i < days.size(); ++i) {
        double total = 0;
        // The group's total leaves out items of kind Other. On day two of the project test that is
        // 10800 + 6960 + 240 = 18000 seconds, without the 100 that stand under Item::other(). The
        // hash has no fixed order, which does not matter for a sum.
        for (auto it = days[i].cbegin(); it != days[i].cend(); ++it)
            total += it.key().kind() == ItemDurations::Item::Kind::Other ? 0 : it.value();
        result.push_back({groups[i], days[i], total});
    }
    return {grouper, StackedGraphDataHolder<TimeGrouper>::Contents::loaded(result)};
}

using Item = ItemDurations::Item;

TEST(BarChartDataTest, StackedProjectBarsShareSegmentsAndMoveSmallTimeToOther)
{
    // Totals A 10 h, B 2 h, unassigned 1 h; the tallest day is 8 h, so 1 % is 4.8 minutes.
    ProjectsTable projects;
    Project a;
    // The number has to match the one in Item::entity(1) below, as that is how a segment finds its
    // project's title and colour.
    a.id = Identifier<Project>(1);
    a.title = "A";
    a.color = "#ff0000";
    Project b;
    b.id = Identifier<Project>(2);
    b.title = "B";
    b.color = "#00ff00";
    projects.insert(a.id, std::make_shared<ProjectWrapper>(a, std::nullopt));
    projects.insert(b.id, std::make_shared<ProjectWrapper>(b, std::nullopt));
    const auto holder = stackedDays({
        {{Item::entity(1), 7 * 3600.0}, {Item::entity(2), 240.0}, {Item::unassigned(), 3360.0}},
        {{Item::entity(1), 3 * 3600.0}, {Item::entity(2), 6960.0}, {Item::unassigned(), 240.0}, {Item::other(), 100.0}},
    });
    const Applied applied = apply(makeStackedBarChartData(holder, StackedChartKind::perProject, true, projects, {}));
    ASSERT_TRUE(applied.set());
    const auto &set = *applied.set();
    // Segments run from the largest total over all days to the smallest, with the collected rest
    // at the end. The order is shared by all bars, so a colour means the same project on each day.
    // Colours and y values below follow the same order.
    EXPECT_EQ(set.stackLabels, (std::vector<QString>{"A", "B", "Unassigned", "(Other)"}));
    EXPECT_EQ(set.colors, (std::vector<QColor>{QColor("#ff0000"), QColor("#00ff00"), Appearance::colors.unassignedProject(),
                                               DashboardAppearance::otherInChart()}));
    ASSERT_EQ(set.entries.size(), 2u);
    // B's 4 minutes on day one, and the unassigned 4 minutes on day two, fall below 1 % of the
    // tallest bar and go to the last segment; the time of the payload-free case is left out.
    EXPECT_EQ(set.entries[0].yValues, (std::vector<double>{7 * 3600.0, 0, 3360, 240}));
    // Day two shows that the limit comes from the tallest bar. One percent of 8 hours is 288
    // seconds, so the unassigned 240 move to the last segment. Measured against the day's own
    // 18000 seconds the limit would be 180, and they would have stayed.
    EXPECT_EQ(set.entries[1].yValues, (std::vector<double>{3 * 3600.0, 6960, 0, 240}));
    EXPECT_TRUE(set.drawsOnlyStackSums);
    EXPECT_FALSE(set.label.has_value());
    // Stack sums read in their largest unit only.
    ASSERT_TRUE(set.valueFormatter);
    EXPECT_TRUE(std::get<DurationValueFormatter>(*set.valueFormatter).onlyIncludeLargestComponent());
    EXPECT_TRUE(set.drawValues);
}

// The three applications cover the steps of the fallback: one with an executable but no title, one
// with a title but no colour, and id 99, which is not in the table at all. Their times fall from
// 3600 to 900 seconds, which fixes the order the indexes below rely on.
TEST(BarChartDataTest, StackedApplicationSegmentsFallBackToExecutableThenEmpty)
{
    ApplicationsTable applications;
    Application editor{Identifier<Application>(7), "org.example.editor", std::nullopt, "editor", "#123456"};
    applications.insert(editor.id, editor);
    Application browser{Identifier<Application>(8), "org.example.browser", "Browser", "browser", std::nullopt};
    applications.insert(browser.id, browser);
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    const auto holder = stackedDays({{{Item::entity(7), 3600.0}, {Item::entity(8), 1800.0}, {Item::entity(99), 900.0}}});
    // The lookup finds an icon for the editor alone, so both outcomes occur. The unknown id 99 has
    // no Application to hand to the lookup, and its image must be absent as well.
    const Applied applied = apply(makeStackedBarChartData(
        holder, StackedChartKind::perApplication, false, {}, applications,
        [&](const Application &app) -> std::optional<QImage> { return app.id == editor.id ? std::optional<QImage>(icon) : std::nullopt; }));
    auto *set = dynamic_cast<BarChartDataSetWithImages *>(applied.set());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->stackLabels, (std::vector<QString>{"editor", "Browser", "", "(Other)"}));
    EXPECT_EQ(set->colors[0], QColor("#123456"));
    EXPECT_EQ(set->colors[1], Appearance::colors.unassignedProject());
    EXPECT_EQ(set->colors[2], Appearance::colors.unassignedProject());
    // Three images for four labels: the segment for the rest has none. Code that walks the labels
    // must not use the same index for images without checking the size.
    ASSERT_EQ(set->images.size(), 3u);
    EXPECT_TRUE(set->images[0].has_value());
    EXPECT_FALSE(set->images[1].has_value());
    EXPECT_FALSE(set->images[2].has_value());
    // A small chart draws no value labels.
    EXPECT_FALSE(set->drawValues);

    // Copies keep their images.
    const auto copy = set->copy();
    auto *copied = dynamic_cast<BarChartDataSetWithImages *>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->images.size(), 3u);
    EXPECT_EQ(copied->stackLabels, set->stackLabels);
}

// An update can be kept and run on several charts, so each run has to create its own data set. If
// both charts shared one, a colour or font set for one of them would change the other too.
TEST(BarChartDataTest, AnUpdateAppliedTwiceStylesEachChartOnItsOwn)
{
    const auto update = barChartDataForDateComponentGroups(dateComponentHolder(DateComponentGroupingMode::dayOfWeek, {1, 2, 3}),
                                                           {Kind::time, Size::large});
    BarChartView first, second;
    update(first);
    update(second);
    ASSERT_TRUE(first.data() && second.data());
    EXPECT_NE(first.data()->dataSets.front().get(), second.data()->dataSets.front().get());
}

// A missing label and an empty one are different states, and the makers must pass nullopt on as it
// is. The width of 0.85 is measured in bar positions, which are 1 apart, so it leaves 0.15 between
// neighbours.
TEST(BarChartDataTest, TheMakersKeepAnAbsentLabelAbsent)
{
    EXPECT_FALSE(makeBarChartDataSet({}, std::nullopt)->label.has_value());
    EXPECT_EQ(makeBarChartDataSet({}, QStringLiteral("x"))->label, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(makeBarChartData({})->barWidth, 0.85);
    EXPECT_EQ(makeBarChartDataEntry(2, 5), (BarChartDataEntry{2, 5, {}}));
}

// The text is placed inside markup, so characters with a meaning there must be escaped. Left as it
// is, "<No data>" would be read as a tag and vanish from the chart. The colour is compared in the
// form that includes its alpha.
TEST(BarChartDataTest, SmallChartNoDataTextIsCentredAndEscaped)
{
    const QString html = smallChartNoDataText(QStringLiteral("<No data> & more"));
    EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;No data&gt; &amp; more")));
    EXPECT_TRUE(html.contains(Appearance::colors.chartNoData().name(QColor::HexArgb)));
}

} // namespace
