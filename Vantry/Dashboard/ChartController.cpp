/*
 * Gives the dashboard's charts their shared look and fits it to the data they show.
 * configureDashboardChart sets the fixed part when a chart is set up and keeps its colours in step
 * with the palette. The two style functions come later, with the data: each reduces its grouper to
 * a GrouperModes and hands it to applyChartStyle, which overrides some of the earlier axis
 * settings. They change the chart and its data without redrawing, so drawing is left to the
 * caller.
 */
#include "Vantry/Dashboard/ChartController.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QChart>
#include <QHashFunctions>

size_t qHash(const ChartStyle &style, size_t seed) noexcept
{
    return qHashMulti(seed, int(style.contentType), int(style.size));
}

FrameObservingBarChartView::FrameObservingBarChartView(QWidget *parent) : BarChartView(parent)
{
    connect(this, &BarLineChartViewBase::frameChanged, this, &FrameObservingBarChartView::frameDidChange);
}

void FrameObservingBarChartView::frameDidChange()
{
    // Qt Charts lays the chart out from the scene's size; the value labels and the zero line
    // are ours and are painted again from the new geometry.
    viewport()->update();
}

FrameObservingPieChartView::FrameObservingPieChartView(QWidget *parent) : PieChartView(parent)
{
    connect(this, &FrameObservingPieChartView::frameChanged, this, &FrameObservingPieChartView::frameDidChange);
}

void FrameObservingPieChartView::frameDidChange()
{
    viewport()->update();
}

void FrameObservingPieChartView::resizeEvent(QResizeEvent *event)
{
    PieChartView::resizeEvent(event);
    // Raised after the base class has handled the resize, so that the slot works with the new
    // geometry.
    Q_EMIT frameChanged();
}

void applyDashboardChartColors(BarLineChartViewBase &chart)
{
    chart.setNoDataTextColor(VantryUI::Appearance::colors.chartNoData());
    for (ChartAxis *axis : {&chart.xAxis(), static_cast<ChartAxis *>(&chart.leftAxis()), static_cast<ChartAxis *>(&chart.rightAxis())})
        axis->labelColor = DashboardAppearance::chartLabel();
    chart.leftAxis().zeroLineColor = DashboardAppearance::chartLabel();
}

void configureDashboardChart(BarLineChartViewBase &chart)
{
    chart.setDescriptionText(QString());
    chart.setLegendEnabled(false);
    chart.doubleTapToZoomEnabled = false;
    chart.highlightPerTapEnabled = false;
    chart.highlightPerDragEnabled = false;
    chart.setNoDataFont(VantryUI::Appearance::fonts.smallChartNoData());
    chart.setNoDataText(VantryUI::GraphEmptyMessage::noData());
    chart.setNoDataTextAlignment(Qt::AlignCenter);
    chart.leftAxis().axisMinimum = 0;
    for (ChartAxis *axis : {&chart.xAxis(), static_cast<ChartAxis *>(&chart.leftAxis()), static_cast<ChartAxis *>(&chart.rightAxis())}) {
        axis->drawLabels = false;
        axis->drawAxisLine = false;
        axis->drawGridLines = false;
        axis->labelFont = DashboardAppearance::smallChartLabel();
    }
    applyDashboardChartColors(chart);
    // The chart is sender and context at once, so the connection ends with it and the captured
    // pointer cannot outlive the view. A second call for the same chart would add a second
    // connection.
    QObject::connect(&chart, &BarLineChartViewBase::paletteChanged, &chart, [view = &chart] {
        applyDashboardChartColors(*view);
        if (const auto &data = view->data()) {
            for (auto &set : data->dataSets) {
                // applyChartStyle gives value labels a colour in large charts only; a set without
                // a valid one is passed over.
                if (set->valueTextColor.isValid())
                    set->valueTextColor = DashboardAppearance::chartLabel();
            }
        }
        view->redraw();
    });
    chart.redraw();
}

namespace {

// What applyChartStyle needs to know of either grouper. isHour belongs to time groups,
// dateComponentMode to hours of a day or days of a week; the two callers below never set both.
struct GrouperModes {
    bool isHour = false;
    std::optional<VantryUI::DateComponentGroupingMode> dateComponentMode;
    // The hour or weekday at each bar position.
    std::vector<int> components;
};

DateComponentValueFormatter componentFormatter(VantryUI::DateComponentGroupingMode mode, std::vector<int> components)
{
    DateComponentValueFormatter formatter(mode);
    formatter.setComponentsForPositions(std::move(components));
    return formatter;
}

// Later steps overwrite earlier ones, so their order matters: the content type sets the value
// range, the grouper the x labels, and the size then adjusts both.
void applyChartStyle(BarLineChartViewBase &chart, BarChartData &data, GrouperModes grouper, const ChartAxisFormatter &formatter,
                     ChartStyle style)
{
    using VantryUI::DateComponentGroupingMode;
    chart.extraBottomOffset = 2;
    ChartAxis &x = chart.xAxis();
    ChartYAxis &left = chart.leftAxis();
    x.valueFormatter = formatter;
    x.drawLabels = true;
    x.wordWrapEnabled = true;

    if (style.contentType == ChartStyle::ContentType::time) {
        left.axisMinimum = 0;
        // Drops the upper bound of 1 or 1.1 that a score style may have left on this chart.
        left.axisMaximum.reset();
        data.setValueFormatter(DurationValueFormatter(false));
    } else {
        left.axisMinimum = -1;
        left.axisMaximum = 1;
        data.setValueFormatter(ProductivityScoreValueFormatter());
    }

    if (grouper.dateComponentMode) {
        x.granularity = *grouper.dateComponentMode == DateComponentGroupingMode::hourOfDay ? 6 : 1;
        x.valueFormatter = componentFormatter(*grouper.dateComponentMode, grouper.components);
        x.avoidFirstLastClipping = true;
    } else {
        x.granularity = 1;
    }

    if (style.size == ChartStyle::Size::small) {
        data.setDrawValues(false);
        left.drawZeroLine = chart.isBarChart();
        // With 7 entries the granularity becomes 6, the distance between positions 0 and 6.
        if (!grouper.dateComponentMode) {
            // Only the first and the last positions carry labels.
            x.granularity = double(data.entryCount()) - 1;
            if (grouper.isHour) {
                x.valueFormatter = componentFormatter(DateComponentGroupingMode::hourOfDay, grouper.components);
                x.avoidFirstLastClipping = true;
            }
        }
        if (chart.isLineChart()) {
            chart.extraLeftOffset = 20;
            chart.extraRightOffset = 20;
        }
    } else {
        left.drawZeroLine = true;
        data.setValueFont(DashboardAppearance::chartValue());
        data.setValueTextColor(DashboardAppearance::chartLabel());
        data.setDrawValues(true);
        // Widens the bounds of 1 set above: in a range of 2.2, a bar for a score of 1 ends about
        // 4.5 % of the height short of the edge.
        if (style.contentType == ChartStyle::ContentType::productivityScore) {
            left.axisMinimum = -1.1;
            left.axisMaximum = 1.1;
        }
    }
}

} // namespace

void applyTimeChartStyle(BarLineChartViewBase &chart, BarChartData &data, const VantryUI::TimeGrouper &grouper,
                         const ChartAxisFormatter &formatter, ChartStyle style)
{
    GrouperModes modes{grouper.mode() == VantryUI::TimeGroupingMode::hour, std::nullopt, {}};
    if (modes.isHour) {
        // The hours come from the groups behind the date formatter; with another kind of formatter
        // the list stays empty.
        if (const auto *groups = std::get_if<XAxisDateFormatter>(&formatter)) {
            for (const auto &group : groups->groups()) {
                // A group of another type still takes its place, as -1, so that the hours after it
                // keep their positions: 9:00, such a group and 11:00 give 9, -1, 11. Hours are
                // those of the grouper's time zone.
                const auto *hour = dynamic_cast<const VantryUI::TimeGrouper::Group *>(group.get());
                modes.components.push_back(hour ? hour->start().toTimeZone(grouper.timeZone()).time().hour() : -1);
            }
        }
    }
    applyChartStyle(chart, data, modes, formatter, style);
}

void applyDateComponentChartStyle(BarLineChartViewBase &chart, BarChartData &data, const VantryUI::DateComponentGrouper &grouper,
                                  const ChartAxisFormatter &formatter, ChartStyle style)
{
    GrouperModes modes{false, grouper.mode(), {}};
    for (const auto &group : grouper.groups())
        modes.components.push_back(group.component());
    applyChartStyle(chart, data, modes, formatter, style);
}

void ChartControllerBase::animateDefault()
{
    if (BarLineChartViewBase *chart = barLineChartView()) {
        chart->chart()->setAnimationOptions(QChart::SeriesAnimations);
        chart->redraw();
    }
}
