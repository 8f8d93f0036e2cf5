// Charts drawn offscreen by Qt Charts for a fixture week: the drawn bars and slices follow the
// data, an empty week shows the message, and the colours follow the palette.
#include "Vantry/Dashboard/BarChartData.h"
#include "Vantry/Dashboard/DashboardAppearance.h"
#include "Vantry/Dashboard/PieChartData.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;
using namespace VantryUI;
using Item = ItemDurations::Item;

const QDateTime monday(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());
// Seconds per day of the fixture week; Sunday is free.
const std::vector<double> week{3 * 3600, 6 * 3600, 1 * 3600, 8 * 3600, 4 * 3600, 2 * 3600, 0};

// Takes at most seven values, because the range has seven days and days[i] is not checked against
// its size.
GraphDataHolder<TimeGrouper> weekHolder(const std::vector<double> &seconds)
{
    const TimeGrouper grouper(TimeGroupingMode::day, QTimeZone::utc());
    const auto days = grouper.groups(DateRange(monday, monday.addDays(7)));
    GraphDataHolder<TimeGrouper>::Data data;
    for (size_t i = 0; i < seconds.size(); ++i)
        data.groups.push_back({days[i], seconds[i]});
    return {grouper, GraphDataHolder<TimeGrouper>::Contents::loaded(data)};
}

bool near(QRgb a, const QColor &b)
{
    // Each channel may be off by up to 23, so slightly blended pixels still count. The colours
    // compared in these tests lie much further apart than that.
    return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24 && std::abs(qBlue(a) - b.blue()) < 24;
}

// Pixels of a colour in the column through a bar's middle.
int drawnHeight(const QImage &image, int x, const QColor &color)
{
    // Counts every match in the column, not one connected run, so it also measures a segment that
    // sits on top of another in a stacked bar.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += near(image.pixel(x, y), color) ? 1 : 0;
    return count;
}

QImage render(QWidget &view)
{
    // Size, show and event processing come before the grab so that the layout is settled in the
    // picture. Bar positions read after this call belong to the same 700 by 320 layout.
    view.resize(700, 320);
    view.show();
    QApplication::processEvents();
    // A fixed 32-bit format without transparency lets pixels be compared by their red, green and
    // blue alone.
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The order of the values from smallest to largest, ties by position.
template <class T>
std::vector<size_t> orderOf(const std::vector<T> &values)
{
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // For the fixture week of 3, 6, 1, 8, 4, 2 and 0 hours this gives 6, 2, 5, 0, 4, 1, 3: Sunday
    // first and Thursday last. The stable sort keeps equal values in their given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    return order;
}

// Compares ranks instead of heights, so the check does not depend on the axis scale. The values
// need a zero at the end and their largest entry at position 3.
void expectBarsFollow(BarLineChartViewBase &chart, const std::vector<double> &values, const QColor &color)
{
    // Rendering comes first because it resizes the chart, and the bar positions used below must
    // match this image.
    const QImage image = render(chart);
    std::vector<int> heights;
    for (size_t i = 0; i < values.size(); ++i)
        heights.push_back(drawnHeight(image, int(chart.barBounds(0, int(i)).center().x()), color));
    EXPECT_EQ(orderOf(heights), orderOf(values));
    EXPECT_EQ(heights.back(), 0); // the free Sunday draws nothing
    EXPECT_GT(heights[3], 100);   // the tallest bar fills most of the plot
    EXPECT_TRUE(chart.noDataLabel()->isHidden());
}

TEST(ChartRenderingTest, BarsOfAWeekAreDrawnInTheOrderOfTheirValues)
{
    for (ChartStyle::Size size : {ChartStyle::Size::small, ChartStyle::Size::large}) {
        // A new chart for each size, so the second style cannot pass on what the first one drew.
        BarChartView chart;
        configureDashboardChart(chart);
        chartEntriesForTimeGroups(weekHolder(week), {ChartStyle::ContentType::time, size}, ChartDataMakers::bar())(chart);
        expectBarsFollow(chart, week, DashboardAppearance::chartContents());
    }
}

TEST(ChartRenderingTest, StackedBarsOfAWeekAreDrawnInTheOrderOfTheirTotals)
{
    const TimeGrouper grouper(TimeGroupingMode::day, QTimeZone::utc());
    const auto days = grouper.groups(DateRange(monday, monday.addDays(7)));
    std::vector<StackedGraphDataHolder<TimeGrouper>::Group> groups;
    for (size_t i = 0; i < week.size(); ++i) {
        // Two projects share each day two to one.
        QHash<Item, double> durations;
        // Monday's 10800 seconds become 7200 and 3600. Sunday keeps an empty table and a total of
        // zero, instead of two items of no length.
        if (week[i] > 0)
            durations = {{Item::entity(1), week[i] * 2 / 3}, {Item::entity(2), week[i] / 3}};
        groups.push_back({days[i], durations, week[i]});
    }
    ProjectsTable projects;
    // The ids match the two items above, and the two colours are far enough apart that near()
    // cannot take one for the other.
    for (qint64 id : {1, 2}) {
        Project project;
        project.id = Identifier<Project>(id);
        project.title = QString::number(id);
        project.color = id == 1 ? "#d0302a" : "#2a9fd0";
        projects.insert(project.id, std::make_shared<ProjectWrapper>(project, std::nullopt));
    }
    BarChartView chart;
    configureDashboardChart(chart);
    makeStackedBarChartData({grouper, StackedGraphDataHolder<TimeGrouper>::Contents::loaded(groups)}, StackedChartKind::perProject, true,
                            projects, {})(chart);
    const QImage image = render(chart);
    std::vector<int> first, second;
    for (size_t i = 0; i < week.size(); ++i) {
        const int x = int(chart.barBounds(0, int(i)).center().x());
        first.push_back(drawnHeight(image, x, QColor("#d0302a")));
        second.push_back(drawnHeight(image, x, QColor("#2a9fd0")));
        // Sunday is left out because both segments are zero pixels high there and neither is
        // taller.
        if (week[i] > 0) { // the larger project's segment is the taller one
            EXPECT_GT(first.back(), second.back()) << i;
        }
    }
    // The first project has the same two thirds of every day, so its segments alone must rank like
    // the whole days.
    EXPECT_EQ(orderOf(first), orderOf(week));
    // Adding the two colours gives the height of the full bar without having to find where the
    // segments meet.
    std::vector<int> totals;
    for (size_t i = 0; i < week.size(); ++i)
        totals.push_back(first[i] + second[i]);
    EXPECT_EQ(orderOf(totals), orderOf(week));
}

TEST(ChartRenderingTest, PieSlicesAreDrawnInProportionToTheirDurations)
{
    std::shared_ptr<CombinedProjectsHolder> projects;
    std::vector<Project> list;
    const char *colors[] = {"#d0302a", "#2a9fd0", "#3fb34f"};
    // The ids start at 1 and the colour array at 0, hence the id - 1 below.
    for (qint64 id : {1, 2, 3}) {
        Project project;
        project.id = Identifier<Project>(id);
        project.title = QString::number(id);
        project.color = colors[id - 1];
        list.push_back(project);
    }
    projects = std::make_shared<CombinedProjectsHolder>(list);
    PieChartView pie;
    // The total of 12600 is the sum of the three durations, so no time is left over for a further
    // slice.
    PieChartSlices::fromProjects(projects, ItemDurations({{1, 3600}, {2, 7200}, {3, 1800}}, 12600, std::nullopt), 50, 0.005)(pie);
    const QImage image = render(pie);
    std::vector<int> areas;
    for (const char *color : colors) {
        // The colour is counted over the whole image, since a slice's area, unlike a bar's height,
        // cannot be read from a single column.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixel(x, y), QColor(color)) ? 1 : 0;
        areas.push_back(count);
    }
    EXPECT_EQ(orderOf(areas), orderOf(std::vector<double>{3600, 7200, 1800}));
    // 7200 against 3600 seconds should give twice the pixels. The tolerance of 0.3 leaves room for
    // blended edges and anything drawn over a slice.
    EXPECT_NEAR(double(areas[1]) / areas[0], 2.0, 0.3);
    EXPECT_TRUE(pie.noDataLabel()->isHidden());
}

TEST(ChartRenderingTest, AnEmptyWeekShowsTheMessageInsteadOfBars)
{
    struct Case {
        const char *name;
        BarLineChartUpdate update;
        QString message;
    };
    GraphDataHolder<TimeGrouper> messageHolder;
    messageHolder.contents = GraphDataHolder<TimeGrouper>::Contents::message(QStringLiteral("Nothing this week"));
    // The first holder brings its own text. The second is loaded with seven zeros and is still
    // treated as empty, so the general no-data text is expected.
    const Case cases[] = {
        {"holder with a message",
         chartEntriesForTimeGroups(messageHolder, {ChartStyle::ContentType::time, ChartStyle::Size::large}, ChartDataMakers::bar()),
         "Nothing this week"},
        {"a week of zeros",
         chartEntriesForTimeGroups(weekHolder(std::vector<double>(7, 0)), {ChartStyle::ContentType::time, ChartStyle::Size::small},
                                   ChartDataMakers::bar()),
         GraphEmptyMessage::noData()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BarChartView chart;
        configureDashboardChart(chart);
        c.update(chart);
        const QImage image = render(chart);
        EXPECT_FALSE(chart.noDataLabel()->isHidden());
        EXPECT_EQ(chart.noDataLabel()->text(), c.message);
        // The label has to cover the middle of the chart, not just be visible somewhere.
        EXPECT_TRUE(chart.noDataLabel()->geometry().contains(chart.rect().center()));
        int barPixels = 0;
        // Every third column is enough, as a bar three or more pixels wide cannot fall between the
        // samples.
        for (int x = 0; x < image.width(); x += 3)
            barPixels += drawnHeight(image, x, DashboardAppearance::chartContents());
        EXPECT_EQ(barPixels, 0);
    }
    PieChartView pie;
    // Neither projects nor durations are given, so the pie must fall back to its label as well.
    PieChartSlices::fromProjects(std::make_shared<CombinedProjectsHolder>(std::vector<Project>{}), std::nullopt, 50, 0.005)(pie);
    render(pie);
    EXPECT_FALSE(pie.noDataLabel()->isHidden());
}

TEST(ChartRenderingTest, AFrameObservingChartFillsItsNewFrameOnTheSamePass)
{
    FrameObservingBarChartView chart;
    configureDashboardChart(chart);
    chartEntriesForTimeGroups(weekHolder(week), {ChartStyle::ContentType::time, ChartStyle::Size::large}, ChartDataMakers::bar())(chart);
    // Settles the first layout before the signal is connected, so that only the later resize is
    // counted.
    render(chart);
    int frames = 0;
    QObject::connect(&chart, &BarLineChartViewBase::frameChanged, [&] { ++frames; });
    const double before = chart.barBounds(0, 3).height();
    // Doubles the height from 320 to 640 and keeps the width, so just the vertical scale of the
    // bars changes.
    chart.resize(700, 640);
    // A single pass of the event loop must be enough for the inner chart to take the new size.
    QApplication::processEvents();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(chart.chart()->size().toSize(), QSize(700, 640));
    // The tallest bar grows with the plot.
    EXPECT_GT(chart.barBounds(0, 3).height(), before * 1.8);
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    return palette;
}

TEST(ChartRenderingTest, LabelsFollowTheLightAndTheDarkPalette)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end.
    // Otherwise later tests would run with the dark one.
    const QPalette light = QApplication::palette();
    BarChartView chart;
    configureDashboardChart(chart);
    chartEntriesForTimeGroups(weekHolder(week), {ChartStyle::ContentType::time, ChartStyle::Size::large}, ChartDataMakers::bar())(chart);
    // Reads the brush from the axis on each call, so the same expression serves before and after
    // the change.
    auto axisLabelColor = [&] { return chart.chart()->axes(Qt::Horizontal).front()->labelsBrush().color(); };
    const QColor lightLabel = axisLabelColor();
    EXPECT_EQ(lightLabel, DashboardAppearance::chartLabel());

    QApplication::setPalette(darkPalette());
    // Lets the widgets receive the palette change before the colours are read again.
    QApplication::processEvents();
    const QColor darkLabel = axisLabelColor();
    EXPECT_EQ(darkLabel, DashboardAppearance::chartLabel());
    // Guards against both colours being equal: on a dark background the label has to become
    // lighter.
    EXPECT_GT(darkLabel.lightness(), lightLabel.lightness());
    // The value texts in the data set must follow too, although no new chart update was applied
    // after the palette change.
    EXPECT_EQ(chart.data()->dataSets.front()->valueTextColor, DashboardAppearance::chartLabel());
    QApplication::setPalette(light);
}

} // namespace
