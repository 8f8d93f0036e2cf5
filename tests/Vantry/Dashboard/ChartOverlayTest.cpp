// The hover overlay of bar and pie charts: what it shows for the entry under the pointer, and
// when it opens and closes.
#include "Vantry/Dashboard/BarChartData.h"
#include "Vantry/Dashboard/ChartOverlay.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace VantryUI;
using VantryDatabase::DateRange;
using Row = ChartOverlayViewController::Row;

const QDateTime monday(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

// Replaces real timers with a clock that moves when a test calls advance(). The delay before
// closing can then be checked to the millisecond without waiting. SetUp installs it before the
// test body creates a chart, so delays started there already run on the fake clock.
class ChartOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { clock.install(); }
    Platform::FakeScheduler clock;
};

// Delivers the move straight to the viewport, where a scroll area receives its mouse events, and
// returns once it has been handled. The point is in viewport coordinates, as are the bar bounds
// and marker positions the tests pass in. The real pointer is not involved.
void moveTo(QAbstractScrollArea &chart, const QPointF &point)
{
    QMouseEvent event(QEvent::MouseMove, point, chart.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.viewport(), &event);
}

void leave(QAbstractScrollArea &chart)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(chart.viewport(), &event);
}

// A large time chart of bars with the given segments per day (one segment: a plain bar).
struct BarFixture {
    OverlayBarChartView chart;
    std::vector<TimeGrouper::Group> days;

    // Brings the chart into the state a user would hover over: configured, filled, sized and
    // shown. Each inner vector is one day and must have at least one value. Stacked bars can have
    // up to three, because application names exist for ids 1 to 3.
    explicit BarFixture(const std::vector<std::vector<double>> &bars)
    {
        configureDashboardChart(chart);
        const TimeGrouper grouper(TimeGroupingMode::day, QTimeZone::utc());
        const auto all = grouper.groups(DateRange(monday, monday.addDays(qint64(bars.size()))));
        days.assign(all.begin(), all.end());
        // One bar with several segments is enough to send all of them down the stacked path, as a
        // chart holds one kind of data. In such a chart a bar with a single value is a stack of
        // one.
        const bool stacked = std::any_of(bars.begin(), bars.end(), [](const auto &b) { return b.size() > 1; });
        if (stacked) {
            std::vector<StackedGraphDataHolder<TimeGrouper>::Group> groups;
            for (size_t i = 0; i < bars.size(); ++i) {
                QHash<VantryDatabase::ItemDurations::Item, double> durations;
                double total = 0;
                for (size_t s = 0; s < bars[i].size(); ++s) {
                    // Segment numbers start at 0 but ids at 1, so the first value of each bar
                    // belongs to "App 1".
                    durations.insert(VantryDatabase::ItemDurations::Item::entity(qint64(s + 1)), bars[i][s]);
                    total += bars[i][s];
                }
                groups.push_back({days[i], durations, total});
            }
            ApplicationsTable apps;
            for (qint64 id : {1, 2, 3})
                apps.insert(VantryDatabase::Identifier<VantryDatabase::Application>(id),
                            {VantryDatabase::Identifier<VantryDatabase::Application>(id), std::nullopt, QStringLiteral("App %1").arg(id),
                             std::nullopt, QStringLiteral("#3366cc")});
            makeStackedBarChartData({grouper, StackedGraphDataHolder<TimeGrouper>::Contents::loaded(groups)},
                                    StackedChartKind::perApplication, true, {}, apps)(chart);
        } else {
            GraphDataHolder<TimeGrouper>::Data data;
            for (size_t i = 0; i < bars.size(); ++i)
                data.groups.push_back({days[i], bars[i].front()});
            chartEntriesForTimeGroups({grouper, GraphDataHolder<TimeGrouper>::Contents::loaded(data)},
                                      {ChartStyle::ContentType::time, ChartStyle::Size::large}, ChartDataMakers::bar())(chart);
        }
        // Bar bounds depend on the size of the view and its layout. A fixed size and a round of
        // events before the first use make them final, so the points computed by middleOf() hit
        // the intended bar.
        chart.resize(600, 300);
        chart.show();
        QApplication::processEvents();
    }

    // A point inside the bar where it is tall enough. A bar of 2 pixels or less has its centre
    // practically on the baseline, so half the height of the chart is used instead, 150 of 300
    // pixels. The column of the bar is still the right one.
    QPointF middleOf(int bar) const
    {
        const QRectF bounds = chart.barBounds(0, bar);
        return QPointF(bounds.center().x(), bounds.height() > 2 ? bounds.center().y() : chart.rect().height() / 2.0);
    }
    ChartOverlayHandler &handler() { return chart.overlayHandler(); }
    // The popover may not exist at all before the first hover, so the pointer is checked before
    // its visibility.
    bool popoverShown() { return handler().popover() && handler().popover()->isVisible(); }
};

// Expected texts come from the formatter instead of being written out, so the tests compare
// durations and do not depend on how they are worded.
QString fullDuration(double seconds)
{
    return DurationValueFormatter(false).stringForValue(seconds, false);
}

TEST_F(ChartOverlayTest, APlainBarShowsItsDayAndFullValue)
{
    BarFixture f({{3600}, {8 * 3600 + 1800}, {1800}});
    moveTo(f.chart, f.middleOf(1));
    ASSERT_TRUE(f.popoverShown());
    const ChartOverlayViewController *overlay = f.handler().overlayController();
    EXPECT_EQ(overlay->titleText(), f.days[1].longTitle());
    EXPECT_EQ(overlay->rows(), (std::vector<Row>{{"Value:", fullDuration(8 * 3600 + 1800), std::nullopt, std::nullopt}}));
    EXPECT_EQ(overlay->alignment(), Qt::AlignHCenter);
    // The popover sits above the bar, clear of it.
    const QRect anchor = f.handler().anchorRect();
    EXPECT_LE(anchor.top(), int(f.chart.barBounds(0, 1).top()) - 23);

    // Hovering the same bar again keeps the rows and shows the popover afresh.
    moveTo(f.chart, f.middleOf(1) + QPointF(0, 5));
    // The same controller object means the rows were kept and not rebuilt for a move within the
    // bar. The pointer moved 5 pixels down, which is still inside this bar, the tallest of the
    // three.
    EXPECT_EQ(f.handler().overlayController(), overlay);
    EXPECT_TRUE(f.popoverShown());
    // Another bar gets its own rows.
    moveTo(f.chart, f.middleOf(2));
    EXPECT_EQ(f.handler().overlayController()->rows().front().value, fullDuration(1800));
}

TEST_F(ChartOverlayTest, AStackedBarListsItsNonZeroSegmentsLeftAligned)
{
    BarFixture f({{3600, 0, 1800}, {600, 600, 600}});
    moveTo(f.chart, f.middleOf(0));
    ASSERT_TRUE(f.popoverShown());
    const ChartOverlayViewController *overlay = f.handler().overlayController();
    const auto &rows = overlay->rows();
    // One row for the total and one for each of the two segments with time. The size is asserted
    // because the checks below index into the rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, QStringLiteral("Total:"));
    EXPECT_EQ(rows[0].value, fullDuration(5400));
    // Segments in their overall order: App 1 (4200 s in all), App 3 (2400 s); App 2's zero is left out.
    EXPECT_EQ(rows[1].title, QStringLiteral("App 1:"));
    EXPECT_EQ(rows[1].value, fullDuration(3600));
    EXPECT_EQ(rows[2].title, QStringLiteral("App 3:"));
    EXPECT_EQ(rows[2].value, fullDuration(1800));
    ASSERT_TRUE(rows[1].dot.has_value());
    // The dot is a paler version of the segment's colour, so it is compared by saturation and not
    // for equality.
    EXPECT_LT(rows[1].dot->hslSaturation(), QColor("#3366cc").hslSaturation());
    EXPECT_EQ(overlay->alignment(), Qt::AlignLeft);
}

// A bar of zero has no area to point at or to attach a popover to. Hovering 10 pixels above the
// baseline must still find it by its column, and the anchor must be at least 1 by 1 pixel so the
// popover has a place to sit.
TEST_F(ChartOverlayTest, AnEmptyBarStillAnchorsAPopover)
{
    BarFixture f({{3600}, {0}, {1800}});
    const QRectF bar = f.chart.barBounds(0, 1);
    moveTo(f.chart, QPointF(bar.center().x(), bar.bottom() - 10));
    ASSERT_TRUE(f.popoverShown());
    EXPECT_GE(f.handler().anchorRect().width(), 1);
    EXPECT_GE(f.handler().anchorRect().height(), 1);
    EXPECT_EQ(f.handler().overlayController()->rows().front().value, fullDuration(0));
}

// 99 milliseconds after leaving, the popover must still be there, and one more closes it. In the
// second round the pointer returns after 50, and the clock then runs 200 further, well past the
// first deadline. The popover can survive that only if coming back cancelled the pending close.
TEST_F(ChartOverlayTest, LeavingClosesAfterATenthOfASecondUnlessThePointerComesBack)
{
    BarFixture f({{3600}, {1800}});
    moveTo(f.chart, f.middleOf(0));
    ASSERT_TRUE(f.popoverShown());
    leave(f.chart);
    clock.advance(Platform::Milliseconds(99));
    EXPECT_TRUE(f.popoverShown());
    clock.advance(Platform::Milliseconds(1));
    EXPECT_FALSE(f.popoverShown());
    EXPECT_EQ(f.handler().overlayController(), nullptr);

    moveTo(f.chart, f.middleOf(1));
    leave(f.chart);
    clock.advance(Platform::Milliseconds(50));
    moveTo(f.chart, f.middleOf(0));
    clock.advance(Platform::Milliseconds(200));
    EXPECT_TRUE(f.popoverShown());
    // Off the entries (outside the plot) counts as leaving.
    moveTo(f.chart, QPointF(1, 1));
    clock.advance(Platform::Milliseconds(100));
    EXPECT_FALSE(f.popoverShown());
}

// Here the popover closes at once, without any advance of the clock. Its rows describe an entry
// that setData() has just replaced, so waiting out the usual delay would show values that are no
// longer in the chart.
TEST_F(ChartOverlayTest, NewDataClosesAnOpenPopover)
{
    BarFixture f({{3600}, {1800}});
    moveTo(f.chart, f.middleOf(0));
    ASSERT_TRUE(f.popoverShown());
    f.chart.setData(makeBarChartData({makeBarChartDataSet({makeBarChartDataEntry(0, 5)}, std::nullopt)}));
    EXPECT_FALSE(f.popoverShown());
    EXPECT_EQ(f.handler().overlayController(), nullptr);
}

TEST_F(ChartOverlayTest, TheUserDefaultTurnsOverlaysOff)
{
    const QString key = QStringLiteral("ChartOverlayHandler.disableOverlays");
    // Set before the chart is built, because the preference is read when tracking is set up and
    // not on each move. The preferences object is shared, so the value has to be put back to false
    // below or later tests would run without overlays.
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, key);
    BarFixture f({{3600}, {1800}});
    EXPECT_FALSE(f.handler().isTracking());
    moveTo(f.chart, f.middleOf(0));
    EXPECT_FALSE(f.popoverShown());
    VantryLegacy::MainAppPreferences::sharedInstance().set(false, key);
    // Read again when the tracking is set up again (the view shown anew).
    f.chart.hide();
    f.chart.show();
    moveTo(f.chart, f.middleOf(0));
    EXPECT_TRUE(f.popoverShown());
}

TEST_F(ChartOverlayTest, NoOverlayWhileSampleDataIsShown)
{
    QTemporaryDir folder;
    DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.usingSampleData = true;
    options.observeExternalChanges = false;
    // The open database decides for the whole process whether sample data is shown, and the charts
    // ask for it without being given the wrapper. It must therefore be open before the fixture is
    // created. The temporary folder is declared first, so it outlives this local wrapper.
    auto wrapper = DatabaseWrapper::open(options);
    ASSERT_TRUE(DatabaseWrapper::usingSampleData());
    {
        // The inner block destroys the chart before the shared database is cleared. Clearing it
        // afterwards keeps the sample data state from reaching the tests that follow.
        BarFixture f({{3600}, {1800}});
        EXPECT_FALSE(f.handler().isEnabled());
        moveTo(f.chart, f.middleOf(0));
        EXPECT_FALSE(f.popoverShown());
    }
    DatabaseWrapper::clearSharedInstance();
}

TEST_F(ChartOverlayTest, APieSliceShowsItsLabelAndWholePercent)
{
    OverlayPieChartView pie;
    PieChartDataSet set;
    // The values are plain amounts, not percentages: they add up to 60, and the overlay has to
    // work out each share itself. The second slice has an empty label to cover the overlay without
    // a title.
    set.entries = {{25, "Writing", std::nullopt, QColor("#d0302a")}, {35, "", std::nullopt, QColor("#2a9fd0")}};
    PieChartSlices::withData(set)(pie);
    pie.resize(400, 400);
    pie.show();
    QApplication::processEvents();

    moveTo(pie, pie.markerPosition(0));
    ASSERT_TRUE(pie.overlayHandler().popover() && pie.overlayHandler().popover()->isVisible());
    const ChartOverlayViewController *overlay = pie.overlayHandler().overlayController();
    EXPECT_EQ(overlay->titleText(), QStringLiteral("Writing"));
    // 25 of 60 is 41.7 %: the fraction is dropped.
    EXPECT_EQ(overlay->rows(), (std::vector<Row>{{"Value:", "41 %", std::nullopt, std::nullopt}}));

    moveTo(pie, pie.markerPosition(1));
    EXPECT_TRUE(pie.overlayHandler().overlayController()->titleText().isEmpty()); // no label, no title
    // 35 of 60 is 58.3 %, shown as 58. As fractions are dropped for each slice separately, the two
    // shares read 41 and 58 and add up to 99, not 100.
    EXPECT_EQ(pie.overlayHandler().overlayController()->rows().front().value, QStringLiteral("58 %"));

    // The hole and the outside are not slices.
    moveTo(pie, QPointF(2, 2));
    clock.advance(Platform::Milliseconds(100));
    EXPECT_EQ(pie.overlayHandler().overlayController(), nullptr);
}

} // namespace
