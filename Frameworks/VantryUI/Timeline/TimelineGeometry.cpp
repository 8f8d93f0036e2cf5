#include "Frameworks/VantryUI/Timeline/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace VantryUI {

TimelineGeometry TimelineGeometry::make(TimelineOrientation orientation, const VantryDatabase::DateRange &range,
                                        std::vector<TimelineDimensionConfiguration> rows, double pixelsPerSecond)
{
    TimelineGeometry g;
    g.orientation = orientation;
    g.startMs = range.startMs();
    g.endMs = range.endMs();
    g.pixelsPerSecond = pixelsPerSecond;
    g.rows = std::move(rows);
    if (orientation == TimelineOrientation::vertical) {
        g.header = 30;
        g.footer = 4;
    }
    return g;
}

double TimelineGeometry::primaryLength() const
{
    return 2 * primaryPadding + double(endMs - startMs) / 1000.0 * pixelsPerSecond;
}

double TimelineGeometry::crossLength() const
{
    double length = header + footer;
    for (const auto &row : rows)
        length += row.dimension();
    return length;
}

QSizeF TimelineGeometry::contentSize() const
{
    return toView(QRectF(0, 0, primaryLength(), crossLength())).size();
}

double TimelineGeometry::position(qint64 ms) const
{
    return primaryPadding + double(ms - startMs) / 1000.0 * pixelsPerSecond;
}

qint64 TimelineGeometry::timeAt(double primary) const
{
    return startMs + qint64(std::llround((primary - primaryPadding) / pixelsPerSecond * 1000.0));
}

double TimelineGeometry::rowOffset(int row) const
{
    double offset = header;
    for (int i = 0; i < row && i < int(rows.size()); ++i)
        offset += rows[std::size_t(i)].dimension();
    return offset;
}

int TimelineGeometry::rowAt(double cross) const
{
    double offset = header;
    for (int i = 0; i < int(rows.size()); ++i) {
        const double next = offset + rows[std::size_t(i)].dimension();
        if (cross >= offset && cross < next)
            return i;
        offset = next;
    }
    return -1;
}

int TimelineGeometry::laneAt(int row, double cross) const
{
    if (row < 0 || row >= int(rows.size()))
        return -1;
    const auto &c = rows[std::size_t(row)];
    const double inside = cross - rowOffset(row) - c.inset;
    if (inside < 0)
        return -1;
    const int lane = int(inside / (c.laneSize + c.laneSpacing));
    if (lane >= c.laneCount || inside - lane * (c.laneSize + c.laneSpacing) >= c.laneSize)
        return -1;
    return lane;
}

QRectF TimelineGeometry::toView(const QRectF &r) const
{
    if (orientation == TimelineOrientation::horizontal)
        return r;
    return QRectF(r.y(), r.x(), r.height(), r.width());
}

QPointF TimelineGeometry::toPrimaryCross(const QPointF &p) const
{
    if (orientation == TimelineOrientation::horizontal)
        return p;
    return QPointF(p.y(), p.x());
}

std::optional<QRectF> TimelineGeometry::rect(const VantryDatabase::DateRange &range, std::optional<int> row) const
{
    const qint64 from = std::max(range.startMs(), startMs);
    const qint64 to = std::min(range.endMs(), endMs);
    if (from > to)
        return std::nullopt;
    double crossStart = header;
    double crossSize = crossLength() - header - footer;
    if (row) {
        if (*row < 0 || *row >= int(rows.size()))
            return std::nullopt;
        crossStart = rowOffset(*row);
        crossSize = rows[std::size_t(*row)].dimension();
    }
    const double p0 = position(from);
    return toView(QRectF(p0, crossStart, position(to) - p0, crossSize));
}

QRectF TimelineGeometry::elementRect(int row, const AlignedTimelineElement &element, qint64 endMs) const
{
    const auto &c = rows[std::size_t(row)];
    const double p0 = position(std::max(element.startMs, startMs));
    const double p1 = position(std::min(endMs, this->endMs));
    const double cross = rowOffset(row) + c.inset + element.lane * (c.laneSize + c.laneSpacing);
    return toView(QRectF(p0, cross, std::max(1.0, p1 - p0), c.laneSize));
}

std::vector<TimelineGeometry::HourMark> TimelineGeometry::hourMarks(const QTimeZone &zone, qint64 fromMs, qint64 toMs,
                                                                    double minimumSpacing) const
{
    static constexpr int steps[] = {15, 30, 60, 120, 180, 360, 720};
    int stepMinutes = steps[std::size(steps) - 1];
    for (int s : steps)
        if (s * 60 * pixelsPerSecond >= minimumSpacing) {
            stepMinutes = s;
            break;
        }
    fromMs = std::max(fromMs, startMs);
    toMs = std::min(toMs, endMs);
    std::vector<HourMark> marks;
    if (fromMs > toMs)
        return marks;
    // Walk whole local hours (a daylight-saving change skips or repeats one) and put the marks
    // inside each hour; a step of several hours keeps the local hours it divides.
    QDateTime local = QDateTime::fromMSecsSinceEpoch(fromMs, Qt::UTC).toTimeZone(zone);
    local.setTime(QTime(local.time().hour(), 0));
    qint64 hourMs = local.toMSecsSinceEpoch();
    if (hourMs > fromMs)
        hourMs -= 3600 * 1000;
    for (; hourMs <= toMs; hourMs += 3600 * 1000) {
        const QDateTime hour = QDateTime::fromMSecsSinceEpoch(hourMs, Qt::UTC).toTimeZone(zone);
        if (hour.time().minute() != 0)
            continue;
        if (stepMinutes > 60 && hour.time().hour() % (stepMinutes / 60) != 0)
            continue;
        for (int minute = 0; minute < 60; minute += std::min(stepMinutes, 60)) {
            const qint64 ms = hourMs + qint64(minute) * 60 * 1000;
            if (ms < fromMs || ms > toMs)
                continue;
            const QTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toTimeZone(zone).time();
            marks.push_back({ms, timelineTimeText(time)});
        }
    }
    return marks;
}

} // namespace VantryUI
