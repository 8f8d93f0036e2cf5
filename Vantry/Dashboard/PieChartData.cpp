/*
 * Draws a pie chart with icons and a no-data message, and turns activity lists and project
 * durations into updates for it. fromActivityHolder() and fromProjects() choose slices with
 * sliceIndexes(), add up the remainder with restOf() and return a closure; the chart changes only
 * when that closure is run on a PieChartView. The view keeps the data set and redraw() builds a Qt
 * Charts series from it, one slice per entry in the same order. Hit testing and icon drawing rely
 * on that shared order and on pieGeometry().
 */
#include "Vantry/Dashboard/PieChartData.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"
#include "Frameworks/VantryUI/ActivityData/FlatAppActivityGroupingMode.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace VantryDatabase;

PieChartView::PieChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setBackgroundVisible(false);
    m_noDataLabel = new QLabel(this);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_noDataLabel->setTextFormat(Qt::PlainText);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_noDataLabel);
    // redraw() uses m_noDataLabel, so the label must exist by now.
    redraw();
}

void PieChartView::setNoDataText(const QString &text)
{
    m_noDataText = text;
    m_noDataLabel->setText(text);
}

void PieChartView::setNoDataFont(const QFont &font)
{
    m_noDataLabel->setFont(font);
}

void PieChartView::setNoDataTextColor(const QColor &color)
{
    DashboardAppearance::setTextColor(*m_noDataLabel, color);
}

void PieChartView::setData(std::optional<PieChartDataSet> data)
{
    m_data = std::move(data);
    // New slices make an open overlay stale.
    notifyDataSetChanged();
}

// Rebuilds the series without emitting dataSetChanged, as the entries stay the same.
void PieChartView::setHoleSize(double size)
{
    m_holeSize = size;
    redraw();
}

void PieChartView::notifyDataSetChanged()
{
    redraw();
    Q_EMIT dataSetChanged();
}

void PieChartView::redraw()
{
    // This also deletes the old series, so slice pointers taken before a redraw are no longer
    // valid.
    chart()->removeAllSeries();
    m_noDataLabel->setVisible(!m_data);
    if (!m_data)
        return;
    auto *series = new QPieSeries;
    m_series = series;
    series->setHoleSize(m_holeSize);
    for (const PieChartEntry &entry : m_data->entries) {
        QPieSlice *slice = series->append(entry.label, entry.value);
        slice->setColor(entry.color);
        slice->setBorderColor(DashboardAppearance::label().lighter()); // thin separators
        slice->setBorderWidth(1);
        slice->setLabelVisible(m_drawEntryLabels);
        slice->setLabelColor(m_data->valueTextColor);
    }
    // The chart owns the series from here on.
    chart()->addSeries(series);
}

namespace {

struct PieGeometry {
    QPointF center;
    double radius = 0;
    double hole = 0;
};

} // namespace

static std::optional<PieGeometry> pieGeometry(const PieChartView &view, const QPieSeries *series)
{
    if (!series || series->count() == 0)
        return std::nullopt;
    const QRectF plot = view.chart()->plotArea();
    const QPointF center = view.chart()->mapToScene(
        QPointF(plot.left() + plot.width() * series->horizontalPosition(), plot.top() + plot.height() * series->verticalPosition()));
    const double radius = std::min(plot.width(), plot.height()) * series->pieSize() / 2;
    return PieGeometry{view.mapFromScene(center), radius, radius * series->holeSize() / series->pieSize()};
}

std::optional<int> PieChartView::sliceAt(const QPointF &point) const
{
    const auto geometry = pieGeometry(*this, m_series);
    if (!geometry)
        return std::nullopt;
    const QPointF d = point - geometry->center;
    const double distance = std::hypot(d.x(), d.y());
    // Points in the hole or beyond the rim hit no slice; points exactly on either edge still
    // count.
    if (distance > geometry->radius || distance < geometry->hole)
        return std::nullopt;
    // Qt Charts starts at twelve o'clock and runs clockwise.
    double angle = std::atan2(d.x(), -d.y()) * 180 / M_PI;
    // atan2 gives -180 to 180, while slice angles run from 0 to 360. A point straight right of the
    // centre gives 90; one straight left gives -90, which becomes 270.
    if (angle < 0)
        angle += 360;
    const auto slices = m_series->slices();
    for (int i = 0; i < slices.size(); ++i) {
        const double start = slices[i]->startAngle();
        // The end is excluded, so an angle on a border belongs to the slice that starts there, and
        // a slice with no span is not hit.
        if (angle >= start && angle < start + slices[i]->angleSpan())
            return i;
    }
    return std::nullopt;
}

// Returns the point at the slice's middle angle, halfway between hole and rim, or (0, 0) when
// there is no such slice. With radius 35 and hole 17.5, a slice from 0 to 180 degrees has its
// middle at 90, so the point lies 26.25 to the right of the centre.
QPointF PieChartView::markerPosition(int index) const
{
    const auto geometry = pieGeometry(*this, m_series);
    if (!geometry || index < 0 || index >= m_series->count())
        return QPointF();
    const QPieSlice *slice = m_series->slices()[index];
    const double middle = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180;
    const double r = (geometry->radius + geometry->hole) / 2;
    return geometry->center + QPointF(std::sin(middle) * r, -std::cos(middle) * r);
}

void PieChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_data || !m_series)
        return;
    // Limiting the count to the shorter list keeps the index valid for both entries and slices.
    const int count = std::min<int>(int(m_data->entries.size()), m_series->count());
    for (int i = 0; i < count; ++i) {
        const auto &icon = m_data->entries[size_t(i)].icon;
        if (!icon || icon->isNull())
            continue;
        // The painter works in scene coordinates here, while markerPosition() answers in view
        // coordinates.
        const QPointF centre = mapToScene(markerPosition(i).toPoint());
        painter->drawImage(QPointF(centre.x() - icon->width() / 2.0, centre.y() - icon->height() / 2.0), *icon);
    }
}

namespace PieChartSlices {

// Looked up on the first call and kept, so later calls return the same text.
QString otherTitle()
{
    static const QString title = VTR("(Other)", "Reporting: Title of the item that aggregates all other times.");
    return title;
}

QString unassignedProjectTitle()
{
    return VTR("(Unassigned)", "Reporting: Title of the time not assigned to any project.");
}

PieChartUpdate noData(const QString &message)
{
    return [message](PieChartView &chart) {
        // Set before the data is cleared, so the label has its new text when redraw() shows it.
        chart.setNoDataText(message);
        chart.setData(std::nullopt);
        chart.notifyDataSetChanged();
    };
}

PieChartUpdate withData(PieChartDataSet dataSet)
{
    // The closure owns its data set and passes on a copy, so it can be run more than once. Entry
    // labels are switched off first because setData() redraws at once and redraw() reads that
    // setting.
    return [dataSet = std::move(dataSet)](PieChartView &chart) {
        chart.setDrawEntryLabels(false);
        chart.setData(dataSet);
    };
}

// Side of the icon's square for a slice's share of the total, where 0 means no icon. Both limits
// are exclusive: 0.10 gives 16, exactly 0.06 gives 12 and exactly 0.03 gives 0.
int iconSide(double fraction)
{
    if (fraction > 0.06)
        return 16;
    if (fraction > 0.03)
        return 12;
    return 0;
}

namespace {

// Read from the palette on each call, so an update built after a palette change has the new
// colour.
QColor otherColor()
{
    return QApplication::palette().color(QPalette::Mid);
}
QColor unassignedColor()
{
    return QColor(0xAE, 0xAE, 0xB2);
}

PieChartDataSet dataSet(std::vector<PieChartEntry> entries)
{
    PieChartDataSet set;
    set.entries = std::move(entries);
    set.drawValues = false;
    set.valueTextColor = Qt::white;
    return set;
}

// The first maxEntries durations at or above the threshold become slices; everything after
// them goes into "(Other)".
template <class Duration>
std::vector<size_t> sliceIndexes(size_t count, double threshold, size_t maxEntries, Duration duration)
{
    std::vector<size_t> indexes;
    // Only the first maxEntries positions are looked at, and one below the threshold is not
    // replaced by a later one. With maxEntries 3 and threshold 10, durations 50, 5, 20, 30 give
    // indexes 0 and 2.
    for (size_t i = 0; i < std::min(count, maxEntries); ++i) {
        if (duration(i) >= threshold)
            indexes.push_back(i);
    }
    return indexes;
}

// Everything that is not a slice, each item counted once, whatever the list's order.
template <class Duration>
double restOf(size_t count, const std::vector<size_t> &slices, Duration duration)
{
    double rest = 0;
    // One cursor moves through slices alongside i, which needs the indexes in ascending order, as
    // sliceIndexes() returns them. For durations 50, 5, 20, 30 and slices 0 and 2 the rest is 5 +
    // 30 = 35.
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        if (next < slices.size() && slices[next] == i) {
            ++next;
            continue;
        }
        rest += duration(i);
    }
    return rest;
}

} // namespace

PieChartUpdate fromActivityHolder(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list, const QString &context,
                                  size_t maxEntries, double minFraction, const ActivityLookups &lookups)
{
    if (!list || list->empty())
        return noData(VantryUI::GraphEmptyMessage::noData());
    PerformanceLogger::logEvent(QStringLiteral("PieChartSlices.fromActivityHolder"), std::nullopt, {}, context, true, false, false);
    const size_t n = list->size();
    double total = 0;
    for (size_t i = 0; i < n; ++i)
        total += (*list)[i] ? (*list)[i]->duration() : 0;
    // A null item counts as zero, here as in the total.
    auto duration = [&](size_t i) { return (*list)[i] ? (*list)[i]->duration() : 0.0; };
    // The list is not sorted here, so its own order decides which items come first. The threshold
    // is a share of the total: 0.02 of 5000 asks for at least 100.
    const auto indexes = sliceIndexes(n, minFraction * total, maxEntries, duration);

    std::vector<PieChartEntry> entries;
    for (size_t i : indexes) {
        const auto &item = (*list)[i];
        PieChartEntry entry;
        entry.value = duration(i);
        entry.label = item ? item->title() : QString();
        const QList<QImage> icons = item && lookups.icons ? lookups.icons(*item) : QList<QImage>();
        if (!icons.isEmpty() && !icons.last().isNull()) {
            const int side = iconSide(total != 0 ? entry.value / total : 0);
            // A slice too small for an icon gets a null image, which drawForeground() skips. The
            // total is checked because a list of zero durations would divide by zero.
            entry.icon = side > 0 ? icons.last().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation) : QImage();
        }
        // Stays in place unless the item is an application group whose application has a colour of
        // its own.
        entry.color = otherColor();
        if (const auto *group = dynamic_cast<const VantryUI::FlatAppActivityGroup *>(item.get())) {
            if (const auto app = group->node().applicationID(); app && lookups.applicationColor) {
                if (const auto color = lookups.applicationColor(*app))
                    entry.color = *color;
            }
        }
        entries.push_back(std::move(entry));
    }
    // Items were left out, so one last slice stands for them all; if none passed the threshold, it
    // is the only slice.
    if (indexes.size() < n) {
        const double rest = restOf(n, indexes, duration);
        entries.push_back({rest, otherTitle(), std::nullopt, otherColor()});
    }
    return withData(dataSet(std::move(entries)));
}

PieChartUpdate fromProjects(const std::shared_ptr<const CombinedProjectsHolder> &projects, const std::optional<ItemDurations> &durations,
                            size_t maxEntries, double minFraction)
{
    if (!projects || !durations)
        return noData(VantryUI::GraphEmptyMessage::noData());
    PerformanceLogger::logEvent(QStringLiteral("PieChartSlices.fromProjects"), std::nullopt, {}, QString(), true, false, false);
    std::vector<std::pair<ItemDurations::Item, double>> kept;
    const auto items = durations->items();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        // Written as a negated comparison so that NaN is dropped along with zero and negative
        // values. Skipped items do not count towards the total below.
        if (it.key().kind() == ItemDurations::Item::Kind::Other || !(it.value() > 0))
            continue;
        kept.emplace_back(it.key(), it.value());
    }
    // sliceIndexes() looks only at the first positions, so the longest durations must come first.
    // The stable sort keeps equal durations in the order of items.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (kept.empty())
        return noData(VantryUI::GraphEmptyMessage::noData());
    double total = 0;
    for (const auto &pair : kept)
        total += pair.second;
    const auto indexes = sliceIndexes(kept.size(), minFraction * total, maxEntries, [&](size_t i) { return kept[i].second; });

    std::vector<PieChartEntry> entries;
    for (size_t i : indexes) {
        const auto &[item, seconds] = kept[i];
        // An item whose identifier has no wrapper in projects keeps this empty label and colour.
        PieChartEntry entry{seconds, {}, std::nullopt, unassignedColor()};
        if (const auto id = item.identifier()) {
            if (const auto wrapper = projects->wrapper(Identifier<Project>(*id))) {
                entry.label = wrapper->joinedTitleChain();
                // A project without a valid colour name keeps the colour set above.
                if (wrapper->backingEntity() && QColor::isValidColorName(wrapper->backingEntity()->color))
                    entry.color = QColor::fromString(wrapper->backingEntity()->color);
            }
        } else {
            // An item with no identifier is time that belongs to no project.
            entry.label = unassignedProjectTitle();
        }
        entries.push_back(std::move(entry));
    }
    if (indexes.size() < kept.size()) {
        const double rest = restOf(kept.size(), indexes, [&](size_t i) { return kept[i].second; });
        entries.push_back({rest, otherTitle(), std::nullopt, otherColor()});
    }
    return withData(dataSet(std::move(entries)));
}

} // namespace PieChartSlices
