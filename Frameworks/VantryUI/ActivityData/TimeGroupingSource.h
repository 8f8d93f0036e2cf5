#pragma once

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include <QDate>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// The activities of a date range as the time statistics count them: each clipped to the
// range, with its effective project (its own, else the project rules'), and the range cut
// into wall-clock hours of the time zone. While time entries count, recorded activity inside
// them is their time: it counts for the applications and, while time entries stay out of the
// productivity score, for the score, but not again as time. Made once on the data processing queue and shared
// by the statistics per hour of day and per weekday and those per calendar unit.
struct TimeGroupingSource {
    struct Input {
        VantryDatabase::DateRange dateRange;
        std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
        AppActivityList appActivities;
        TaskActivityList taskActivities;
        // The time entries whose time recorded activity must not count again; nothing: the
        // listed ones.
        TaskActivityList coveringTaskActivities;
        // Time entries count only when the selected filters can hold for them.
        bool filterAllowsTaskActivities = true;
        int hourShift = 0;
        bool includeTaskActivitiesInProductivityScore = false;
        QDateTime now; // the end of running time entries
        QTimeZone zone = QTimeZone::systemTimeZone();
        Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    };

    struct Piece {
        qint64 startMs = 0;
        qint64 endMs = 0;
        std::optional<qint64> projectID;
        std::optional<qint64> applicationID; // app activities only
        bool countsForProductivity = true;
        // False for recorded activity that a time entry covers.
        bool countsForTime = true;
    };

    // One wall-clock hour: its local hour and the weekday of the logical day (under the hour
    // shift) it belongs to. A day across a clock change has 23 or 25 of them.
    struct HourSlot {
        qint64 startMs = 0;
        qint64 endMs = 0;
        int hour = 0;
        int weekday = 1; // Qt::DayOfWeek
        QDate day;
    };

    VantryDatabase::DateRange dateRange;
    QTimeZone zone;
    int hourShift = 0;
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;
    qint64 nowMs = 0;
    std::vector<Piece> pieces; // positive lengths only, inside the range
    std::vector<HourSlot> slots;
    QHash<qint64, double> productivityScores; // of the known projects, -1 to 1

    // Whether the range holds any time at all.
    bool hasTime() const { return !pieces.empty(); }
    // The time for the productivity score: per project, on no project, and in all.
    VantryDatabase::ItemDurations productivityDurations() const;
    // The productivity score of a project, nothing for no project or an unknown one.
    std::optional<double> scoreOf(const std::optional<qint64> &projectID) const;
    // The slot holding an instant inside the range.
    size_t slotIndex(qint64 ms) const;

    static std::shared_ptr<const TimeGroupingSource> make(const Input &input);
};

// Calls add(index, startMs, endMs) for each part of [startMs, endMs) inside each of the
// consecutive spans whose starts are given (ascending); the last span ends at lastEnd.
template <class Starts, class Add>
void splitAcross(const Starts &starts, qint64 lastEnd, qint64 startMs, qint64 endMs, Add add)
{
    if (starts.empty() || endMs <= startMs)
        return;
    auto it = std::upper_bound(starts.begin(), starts.end(), startMs);
    size_t index = it == starts.begin() ? 0 : size_t(it - starts.begin()) - 1;
    qint64 position = std::max(startMs, starts[index]);
    while (position < endMs && index < starts.size()) {
        const qint64 spanEnd = index + 1 < starts.size() ? starts[index + 1] : lastEnd;
        const qint64 partEnd = std::min(endMs, spanEnd);
        if (partEnd > position)
            add(index, position, partEnd);
        position = partEnd;
        ++index;
    }
}

} // namespace VantryUI
