#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace VantryUI {

// The calendar unit a chart of time puts into one bar. The raw values are stored in the
// chart's pop-up and the identifiers reach usage events; neither ever changes.
enum class TimeGroupingMode : int { hour = 0, day = 1, week = 2, month = 3, year = 4 };

const std::vector<TimeGroupingMode> &allTimeGroupingModes();
std::optional<TimeGroupingMode> timeGroupingModeFromRawValue(int rawValue);
inline int rawValue(TimeGroupingMode mode)
{
    return int(mode);
}
// "hour", "day", "week", "month", "year".
QString identifier(TimeGroupingMode mode);
// The unit as running text fills it in, as in "Time per day" and "5h per day".
QString shortTitle(TimeGroupingMode mode);

// The whole calendar days from the start of a range to its end, in the zone: a range of one
// day (whatever its length across a clock change) counts 1. Nothing for an invalid range.
std::optional<qint64> wholeDayCount(const VantryDatabase::DateRange &range, const QTimeZone &zone);

// The grouping a chart of a range starts with: hours for at most a day, days up to 8 days,
// weeks up to 35 days, months beyond; hours when the days cannot be counted.
TimeGroupingMode timeGroupingModeForDayCount(std::optional<qint64> days);
TimeGroupingMode timeGroupingMode(const VantryDatabase::DateRange &range, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace VantryUI
