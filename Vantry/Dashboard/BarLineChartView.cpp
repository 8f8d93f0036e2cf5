/*
 * Draws a bar chart model through Qt Charts and maps between bar values and view pixels. New data
 * goes through setData and notifyDataSetChanged into redraw, which throws away the old series and
 * axes and builds new ones from the model. Changes to an axis, the description or the data sets
 * are only stored, so they need a redraw to show. The bars, x labels and value labels come from
 * the first data set, while the value range and the test for empty data look at all sets. m_series
 * is the shared sign that something is drawn: it is null while the message shows, and hit testing
 * and painting check it first.
 */
#include "Vantry/Dashboard/BarLineChartView.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QEvent>
#include <QLegend>
#include <QPainter>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Any type added to the variant must offer stringForValue(value, drawnInChart), or the visit no
// longer compiles.
QString stringForValue(const ChartValueFormatter &formatter, double value, bool drawnInChart)
{
    return std::visit([&](const auto &f) { return f.stringForValue(value, drawnInChart); }, formatter);
}

QString stringForAxisValue(const ChartAxisFormatter &formatter, double position, bool hasAxis)
{
    return std::visit(
        [&](const auto &f) -> QString {
            // std::monostate has no stringForAxisValue, so this must be decided at compile time; a
            // plain if would still compile the other branch for it and fail.
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, std::monostate>)
                return QString();
            else
                return f.stringForAxisValue(position, hasAxis);
        },
        formatter);
}

QColor BarChartDataSet::color(size_t index) const
{
    if (colors.empty())
        return QColor();
    // With 3 colours, index 4 gives colours[1]. The empty case returns first because the modulo
    // would divide by zero.
    return colors[index % colors.size()];
}

// Writes into the shared data sets, so everyone holding one of them sees the change, and a set
// added afterwards does not get it. The same holds for the three setters below.
void BarChartData::setValueFormatter(const ChartValueFormatter &formatter)
{
    for (auto &set : dataSets)
        set->valueFormatter = formatter;
}

void BarChartData::setDrawValues(bool draw)
{
    for (auto &set : dataSets)
        set->drawValues = draw;
}

void BarChartData::setValueFont(const QFont &font)
{
    for (auto &set : dataSets)
        set->valueFont = font;
}

void BarChartData::setValueTextColor(const QColor &color)
{
    for (auto &set : dataSets)
        set->valueTextColor = color;
}

// Sums over the data sets, so two sets of 7 bars give 14, not the 7 positions on the x axis.
size_t BarChartData::entryCount() const
{
    size_t count = 0;
    for (const auto &set : dataSets)
        count += set->entries.size();
    return count;
}

BarLineChartViewBase::BarLineChartViewBase(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    chart()->setBackgroundVisible(false);
    chart()->legend()->hide();
    // The label must exist before redraw runs at the end of the constructor, because redraw shows
    // or hides it.
    m_noDataLabel = new QLabel(this);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_noDataLabel->setTextFormat(Qt::PlainText);
    m_noDataLabel->setWordWrap(true);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_noDataLabel);
    redraw();
}

// Null is allowed and brings up the message. The model is shared, not copied: a caller that
// changes it later must call notifyDataSetChanged or redraw itself.
void BarLineChartViewBase::setData(std::shared_ptr<BarChartData> data)
{
    m_data = std::move(data);
    notifyDataSetChanged();
}

// Redraws before the signal, so listeners that ask for bar positions get those of the new series.
void BarLineChartViewBase::notifyDataSetChanged()
{
    redraw();
    Q_EMIT dataSetChanged();
}

void BarLineChartViewBase::setNoDataText(const QString &text)
{
    m_noDataText = text;
    m_noDataLabel->setText(text);
    m_noDataLabel->setAccessibleName(text);
}

void BarLineChartViewBase::setNoDataFont(const QFont &font)
{
    m_noDataLabel->setFont(font);
}

void BarLineChartViewBase::setNoDataTextColor(const QColor &color)
{
    DashboardAppearance::setTextColor(*m_noDataLabel, color);
}

void BarLineChartViewBase::setNoDataTextAlignment(Qt::Alignment alignment)
{
    m_noDataLabel->setAlignment(alignment);
}

void BarLineChartViewBase::setLegendEnabled(bool enabled)
{
    // Kept as well as applied, since redraw sets the legend's visibility again from this flag.
    m_legendEnabled = enabled;
    chart()->legend()->setVisible(enabled);
}

// True also implies that there is at least one data set, which lets redraw and the other callers
// take the front one without a further check.
bool BarLineChartViewBase::hasDrawableData() const
{
    // A series of nothing but zeros is as empty as no series: it gets the message, not a
    // blank plot.
    if (!m_data)
        return false;
    for (const auto &set : m_data->dataSets) {
        for (const auto &entry : set->entries) {
            if (entry.y != 0)
                return true;
            for (double v : entry.yValues) {
                if (v != 0)
                    return true;
            }
        }
    }
    return false;
}

// Needs data to be set. Both ends start at 0, so a range taken from the data includes the zero
// line: bars of 40 and 100 give 0 to 108. A fixed axisMinimum or axisMaximum replaces its end as
// it stands, without the extra room.
std::pair<double, double> BarLineChartViewBase::valueAxisRange() const
{
    double low = 0, high = 0;
    for (const auto &set : m_data->dataSets) {
        for (const auto &entry : set->entries) {
            if (entry.isStacked()) {
                // Positive and negative segments pile up on opposite sides of zero: 3, -1 and 2
                // reach up to 5 and down to -1, although their sum is 4.
                double positive = 0, negative = 0;
                for (double v : entry.yValues)
                    (v >= 0 ? positive : negative) += v;
                high = std::max(high, positive);
                low = std::min(low, negative);
            } else if (std::isfinite(entry.y)) {
                high = std::max(high, entry.y);
                low = std::min(low, entry.y);
            }
        }
    }
    const double min = m_leftAxis.axisMinimum.value_or(low);
    // A little room above the tallest bar for its value label.
    double max = m_leftAxis.axisMaximum.value_or(high > 0 ? high * 1.08 : high);
    // The axis needs a span above zero. A fixed minimum of 5 over data reaching 3 gives 5 to 6;
    // the negated test also catches a NaN.
    if (!(max > min))
        max = min + 1;
    return {min, max};
}

namespace {

void styleAxis(QAbstractAxis *axis, const ChartAxis &model)
{
    axis->setLabelsVisible(model.drawLabels);
    axis->setLineVisible(model.drawAxisLine);
    axis->setGridLineVisible(model.drawGridLines);
    axis->setMinorGridLineVisible(false);
    axis->setLabelsFont(model.labelFont);
    // A long label keeps its whole text rather than an ellipsis where it may wrap.
    axis->setTruncateLabels(!model.wordWrapEnabled);
    // An invalid colour means none was chosen, and the axis keeps its own brush.
    if (model.labelColor.isValid())
        axis->setLabelsBrush(model.labelColor);
}

// Gives a whole number of at least 1: 2.7 becomes 2, and 0, 0.5 or NaN becomes 1. labelStride uses
// it as a loop step, which would never advance at 0.
double granularityOf(const ChartAxis &axis)
{
    return axis.granularity >= 1 ? std::floor(axis.granularity) : 1;
}

// The width a label takes on the axis: a label that may wrap needs only its longest word.
int labelWidth(const QFontMetrics &metrics, const QString &label, bool wraps)
{
    if (!wraps)
        return metrics.horizontalAdvance(label);
    int widest = 0;
    for (const QString &word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

// Builds everything afresh and emits no signal, so resizeEvent can call it without announcing new
// data.
void BarLineChartViewBase::redraw()
{
    // This deletes the series, which clears the m_series pointer. If the early return below is
    // taken, it stays null.
    chart()->removeAllSeries();
    // removeAxis hands ownership back to the caller, hence the delete; without it each redraw
    // would leak two axes.
    for (QAbstractAxis *axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }
    chart()->setTitle(m_descriptionText);
    chart()->legend()->setVisible(m_legendEnabled);
    chart()->setMargins(QMargins(int(extraLeftOffset), 0, int(extraRightOffset), int(extraBottomOffset)));
    const bool drawable = hasDrawableData();
    m_noDataLabel->setVisible(!drawable);
    if (!drawable) {
        viewport()->update();
        return;
    }

    const BarChartDataSet &set = *m_data->dataSets.front();
    const size_t count = set.entries.size();
    size_t segments = 0;
    // One entry with segments is enough to make the whole chart stacked.
    for (const auto &entry : set.entries)
        segments = std::max(segments, entry.yValues.size());

    QAbstractBarSeries *series = nullptr;
    if (segments > 0) {
        // One bar set per segment: segment i has the same item, label and colour in every bar.
        series = new QStackedBarSeries;
        for (size_t s = 0; s < segments; ++s) {
            auto *bars = new QBarSet(s < set.stackLabels.size() ? set.stackLabels[s] : QString());
            bars->setColor(set.color(s));
            bars->setBorderColor(Qt::transparent);
            // Values are matched to categories by position, so a bar with fewer segments must
            // still append a 0.
            for (const auto &entry : set.entries)
                bars->append(s < entry.yValues.size() ? entry.yValues[s] : 0);
            series->append(bars);
        }
    } else if (set.colors.size() > 1) {
        // Qt Charts colours whole bar sets: a bar of its own colour is a set of its own, the
        // others stacked on it at zero.
        series = new QStackedBarSeries;
        // Bars of 5, 7 and 2 become the sets (5, 0, 0), (0, 7, 0) and (0, 0, 2). Stacking keeps
        // each at full width in the middle of its slot, where a plain series would place the sets
        // side by side.
        for (size_t i = 0; i < count; ++i) {
            auto *bars = new QBarSet(QString());
            bars->setColor(set.color(i));
            bars->setBorderColor(Qt::transparent);
            for (size_t j = 0; j < count; ++j)
                bars->append(j == i ? set.entries[j].y : 0);
            series->append(bars);
        }
    } else {
        series = new QBarSeries;
        auto *bars = new QBarSet(set.label.value_or(QString()));
        bars->setColor(set.colors.empty() ? QColor(10, 132, 255) : set.colors.front());
        bars->setBorderColor(Qt::transparent);
        for (const auto &entry : set.entries)
            bars->append(entry.y);
        series->append(bars);
    }
    series->setBarWidth(m_data->barWidth);
    chart()->addSeries(series);
    m_series = series;

    auto *x = new QBarCategoryAxis;
    // Remembered so that resizeEvent can tell whether a new width calls for other labels.
    m_drawnLabelStride = labelStride();
    QStringList categories = xAxisLabels();
    // Categories must differ; invisible padding keeps empty and repeated labels apart.
    for (int i = 0; i < categories.size(); ++i)
        categories[i] += QString(i, QChar(0x200B));
    x->append(categories);
    styleAxis(x, m_xAxis);
    chart()->addAxis(x, Qt::AlignBottom);
    // A series can be attached only to an axis that is already in the chart, and must be in the
    // chart itself, so both are added first.
    series->attachAxis(x);

    auto *y = new QValueAxis;
    const auto [min, max] = valueAxisRange();
    y->setRange(min, max);
    styleAxis(y, m_leftAxis);
    chart()->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    viewport()->update();
}

// Returns one text per entry, blank ones included, because the list doubles as the axis
// categories. With a stride of 4, positions 0, 4, 8 and so on have a text.
QStringList BarLineChartViewBase::xAxisLabels() const
{
    QStringList labels;
    if (!m_data || m_data->dataSets.empty())
        return labels;
    const size_t count = m_data->dataSets.front()->entries.size();
    const double stride = labelStride();
    for (size_t i = 0; i < count; ++i)
        labels << (m_xAxis.drawLabels && std::fmod(double(i), stride) == 0 ? stringForAxisValue(m_xAxis.valueFormatter, double(i), true)
                                                                           : QString());
    return labels;
}

double BarLineChartViewBase::labelStride() const
{
    const double granularity = granularityOf(m_xAxis);
    const size_t count = m_data && !m_data->dataSets.empty() ? m_data->dataSets.front()->entries.size() : 0;
    if (count < 2 || !m_xAxis.drawLabels)
        return granularity;
    // The plot takes the view's width less the room of the axes and margins, which stays put
    // while the view is resized.
    const QRectF plot = chart()->plotArea();
    const double plotWidth = plot.width() > 0 ? width() - (chart()->size().width() - plot.width()) : width();
    const double slot = plotWidth / double(count);
    // With no room at all, a stride of the entry count leaves just the label at position 0.
    if (slot <= 0)
        return double(count);
    const QFontMetrics metrics(m_xAxis.labelFont);
    int widest = 0;
    // Measures only positions the granularity allows, as the others cannot carry a label.
    for (size_t i = 0; i < count; i += size_t(granularity))
        widest = std::max(widest,
                          labelWidth(metrics, stringForAxisValue(m_xAxis.valueFormatter, double(i), true), m_xAxis.wordWrapEnabled));
    // Neighbouring labels keep a gap of a few pixels between them.
    const double needed = std::ceil((widest + 6) / slot);
    // Rounds up to a multiple of the granularity. With 24 bars on 240 pixels a slot is 10 wide; a
    // widest label of 24 needs (24 + 6) / 10 = 3 slots, and a granularity of 2 turns that into 4.
    return granularity * std::max(1.0, std::ceil(needed / granularity));
}

// Goes from values to chart, to scene, to view coordinates; the last step rounds to whole pixels.
// The result depends on the axes attached to m_series, so callers check that first.
QPointF BarLineChartViewBase::chartPoint(double x, double y) const
{
    const QPointF inChart = chart()->mapToPosition(QPointF(x, y), m_series);
    return mapFromScene(chart()->mapToScene(inChart));
}

// Returns an empty rectangle when nothing is drawn or an index is out of range. A stacked bar
// spans from its negative total to its positive total, a plain one from 0 to y.
QRectF BarLineChartViewBase::barBounds(int dataSetIndex, int entryIndex) const
{
    if (!m_series || !m_data || dataSetIndex < 0 || size_t(dataSetIndex) >= m_data->dataSets.size())
        return QRectF();
    const auto &entries = m_data->dataSets[size_t(dataSetIndex)]->entries;
    if (entryIndex < 0 || size_t(entryIndex) >= entries.size())
        return QRectF();
    const BarChartDataEntry &entry = entries[size_t(entryIndex)];
    double top = entry.y, bottom = 0;
    if (entry.isStacked()) {
        top = 0;
        for (double v : entry.yValues)
            (v >= 0 ? top : bottom) += v;
    }
    // Bars are centred on their index: at a width of 0.85, bar 2 runs from 1.575 to 2.425.
    const double half = m_data->barWidth / 2;
    const QPointF a = chartPoint(entryIndex - half, std::max(top, bottom));
    const QPointF b = chartPoint(entryIndex + half, std::min(top, bottom));
    return QRectF(a, b).normalized();
}

std::vector<double> BarLineChartViewBase::barTops() const
{
    std::vector<double> tops;
    if (!m_series || !m_data || m_data->dataSets.empty())
        return tops;
    for (size_t i = 0; i < m_data->dataSets.front()->entries.size(); ++i)
        tops.push_back(barBounds(0, int(i)).top());
    return tops;
}

// Hits the whole slot, not just the painted bar: the gap beside a bar and the space above it count
// too, as long as the point is inside the plot area.
std::optional<ChartHighlight> BarLineChartViewBase::highlightAt(const QPointF &point) const
{
    if (!m_series || !hasDrawableData())
        return std::nullopt;
    const QPointF inChart = chart()->mapFromScene(mapToScene(point.toPoint()));
    if (!chart()->plotArea().contains(inChart))
        return std::nullopt;
    const QPointF value = chart()->mapToValue(inChart, m_series);
    const auto &entries = m_data->dataSets.front()->entries;
    // Slot borders lie halfway between indexes, so 2.4 is bar 2 and 2.6 is bar 3. The finite test
    // below must come before the cast to int.
    const double index = std::round(value.x());
    if (!std::isfinite(index) || index < 0 || index >= double(entries.size()))
        return std::nullopt;
    ChartHighlight highlight{0, int(index), -1};
    const BarChartDataEntry &entry = entries[size_t(index)];
    if (entry.isStacked()) {
        // The segment under the pointer, else the nearest one with a value.
        double below = 0;
        int last = -1;
        // Walks up the stack with a running total. For segments 2, 0 and 3, a pointer at 1 finds
        // segment 0 and one at 4 finds segment 2; at 9, above the bar, the last positive one is
        // taken. Without a positive segment the index stays -1.
        for (size_t s = 0; s < entry.yValues.size(); ++s) {
            if (entry.yValues[s] <= 0)
                continue;
            last = int(s);
            below += entry.yValues[s];
            if (value.y() < below) {
                highlight.stackIndex = int(s);
                break;
            }
        }
        if (highlight.stackIndex < 0)
            highlight.stackIndex = last;
    }
    return highlight;
}

// The base class resizes the chart first. A full redraw happens only when the label stride
// changes, and frameChanged comes last so that listeners measure the final bars.
void BarLineChartViewBase::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // A narrower view labels fewer positions so that no two labels overlap.
    if (m_series && labelStride() != m_drawnLabelStride)
        redraw();
    Q_EMIT frameChanged();
}

void BarLineChartViewBase::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT paletteChanged();
}

void BarLineChartViewBase::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_series || !hasDrawableData())
        return;
    painter->save();
    // The painter works in scene coordinates here, so chart positions pass through mapToScene
    // before they are used.
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    if (m_leftAxis.drawZeroLine) {
        const QPointF zero = chart()->mapToScene(chart()->mapToPosition(QPointF(0, 0), m_series));
        painter->setPen(QPen(m_leftAxis.zeroLineColor.isValid() ? m_leftAxis.zeroLineColor : QColor(Qt::gray), 1));
        painter->drawLine(QPointF(plot.left(), zero.y()), QPointF(plot.right(), zero.y()));
    }
    // Value labels are ours: Qt Charts cannot use the dashboard's formatters.
    const BarChartDataSet &set = *m_data->dataSets.front();
    if (set.drawValues) {
        painter->setFont(set.valueFont);
        painter->setPen(set.valueTextColor.isValid() ? set.valueTextColor : QColor(Qt::gray));
        const QFontMetricsF metrics(set.valueFont);
        for (size_t i = 0; i < set.entries.size(); ++i) {
            const BarChartDataEntry &entry = set.entries[i];
            // Stacked bars get one label too, placed at and showing entry.y. A formatter can
            // suppress a label by returning an empty text.
            const QString text = set.valueFormatter ? stringForValue(*set.valueFormatter, entry.y, true) : QString::number(entry.y);
            if (text.isEmpty())
                continue;
            const QPointF top = chart()->mapToScene(chart()->mapToPosition(QPointF(double(i), entry.y), m_series));
            const double width = metrics.horizontalAdvance(text);
            // drawText takes the baseline: 2 pixels above the end of a bar at or above zero, but a
            // full ascent lower for a negative bar, so the text hangs beneath it.
            const double y = entry.y >= 0 ? top.y() - 2 : top.y() + metrics.ascent() + 2;
            painter->drawText(QPointF(top.x() - width / 2, y), text);
        }
    }
    painter->restore();
}
