#pragma once

#include "Frameworks/VantryUI/Timeline/TimelineRows.h"

#include <QRectF>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace VantryUI {

// Where things go on the timeline. Laid out in two axes, primary (time) and cross (rows);
// the orientation only decides which of them is x, so both orientations share every rule.
struct TimelineGeometry {
    TimelineOrientation orientation = TimelineOrientation::horizontal;
    qint64 startMs = 0;
    qint64 endMs = 0;
    double pixelsPerSecond = 0.01;
    // Room before the first and after the last instant, for the labels at the edges.
    double primaryPadding = 12;
    // The hour labels' band before the rows, and the room after them.
    double header = 22;
    double footer = 14;
    std::vector<TimelineDimensionConfiguration> rows;

    // A geometry for rows prepared for a range, with the header of the orientation.
    static TimelineGeometry make(TimelineOrientation orientation, const VantryDatabase::DateRange &range,
                                 std::vector<TimelineDimensionConfiguration> rows, double pixelsPerSecond);
    // The part of the dimension across the time axis that is not rows.
    static double baseDimension(TimelineOrientation orientation) { return orientation == TimelineOrientation::horizontal ? 36 : 34; }

    double primaryLength() const;
    double crossLength() const;
    QSizeF contentSize() const;

    double position(qint64 ms) const;
    qint64 timeAt(double primary) const;
    double rowOffset(int row) const;
    // The row and lane under a cross coordinate; -1 outside the rows (or between lanes).
    int rowAt(double cross) const;
    int laneAt(int row, double cross) const;

    // Swaps the axes for a vertical timeline: x is primary for horizontal, cross for vertical.
    QRectF toView(const QRectF &primaryCross) const;
    QPointF toPrimaryCross(const QPointF &view) const;
    double primaryOf(const QPointF &view) const { return toPrimaryCross(view).x(); }

    // A range's place, clipped to the shown range: across one row, or across all rows when
    // row is nothing. Nothing when the range lies outside the shown range or the row does not exist.
    std::optional<QRectF> rect(const VantryDatabase::DateRange &range, std::optional<int> row = std::nullopt) const;
    // An element's place in its row and lane; at least one point long.
    QRectF elementRect(int row, const AlignedTimelineElement &element, qint64 endMs) const;

    struct HourMark {
        qint64 ms;
        QString label;
    };
    // Marks at whole local hours (or halves, quarters when there is room, every few hours when
    // there is not) between fromMs and toMs; the labels are local times in the locale's format.
    std::vector<HourMark> hourMarks(const QTimeZone &zone, qint64 fromMs, qint64 toMs, double minimumSpacing = 56) const;
};

} // namespace VantryUI
