/*
 * Lists the chart grouping modes, converts them from stored numbers and to text, and picks the
 * mode a date range starts with. That choice takes two steps: the range is reduced to a count of
 * whole days in a time zone, then the count is compared with fixed limits. A range whose days
 * cannot be counted passes on as an empty count and ends up as hours.
 */
#include "Frameworks/VantryUI/ActivityData/TimeGroupingMode.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

const std::vector<TimeGroupingMode> &allTimeGroupingModes()
{
    static const std::vector<TimeGroupingMode> modes{TimeGroupingMode::hour, TimeGroupingMode::day, TimeGroupingMode::week,
                                                     TimeGroupingMode::month, TimeGroupingMode::year};
    return modes;
}

// The list size is the upper bound, so this holds while the raw values run from 0 without gaps and
// the list has each mode: 4 gives year, 5 and -1 give nothing.
std::optional<TimeGroupingMode> timeGroupingModeFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue >= int(allTimeGroupingModes().size()))
        return std::nullopt;
    return TimeGroupingMode(rawValue);
}

QString identifier(TimeGroupingMode mode)
{
    switch (mode) {
    case TimeGroupingMode::hour:
        return QStringLiteral("hour");
    case TimeGroupingMode::day:
        return QStringLiteral("day");
    case TimeGroupingMode::week:
        return QStringLiteral("week");
    case TimeGroupingMode::month:
        return QStringLiteral("month");
    case TimeGroupingMode::year:
        return QStringLiteral("year");
    }
    return {};
}

// Translated for display, unlike identifier, so the result is not a key to store or compare.
QString shortTitle(TimeGroupingMode mode)
{
    switch (mode) {
    case TimeGroupingMode::hour:
        return VTR("hour", "Charts: Time Grouping: Unit in running text, as in 'Time per hour' and '5m per hour'.");
    case TimeGroupingMode::day:
        return VTR("day", "Charts: Time Grouping: Unit in running text, as in 'Time per day' and '5h per day'.");
    case TimeGroupingMode::week:
        return VTR("week", "Charts: Time Grouping: Unit in running text, as in 'Time per week' and '20h per week'.");
    case TimeGroupingMode::month:
        return VTR("month", "Charts: Time Grouping: Unit in running text, as in 'Time per month' and '80h per month'.");
    case TimeGroupingMode::year:
        return VTR("year", "Charts: Time Grouping: Unit in running text, as in 'Time per year' and '900h per year'.");
    }
    return {};
}

std::optional<qint64> wholeDayCount(const VantryDatabase::DateRange &range, const QTimeZone &zone)
{
    if (!range.isValid() || !zone.isValid())
        return std::nullopt;
    const QDateTime start = range.start().toTimeZone(zone);
    const QDateTime end = range.end().toTimeZone(zone);
    // Dates are subtracted first, then a day comes off if the end has the earlier clock time:
    // Monday 10:00 to Wednesday 09:00 is 2 dates apart but counts 1.
    qint64 days = start.date().daysTo(end.date());
    // Wall-clock times, so that a day of 23 or 25 hours is still one whole day.
    if (days > 0 && end.time() < start.time())
        --days;
    return days;
}

// The limits are tested from the largest down, so each test relies on those above having failed:
// 36 days give months, 35 and 9 weeks, 8 and 2 days, 1 and 0 hours.
TimeGroupingMode timeGroupingModeForDayCount(std::optional<qint64> days)
{
    if (!days)
        return TimeGroupingMode::hour;
    if (*days > 35)
        return TimeGroupingMode::month;
    if (*days >= 9)
        return TimeGroupingMode::week;
    if (*days >= 2)
        return TimeGroupingMode::day;
    return TimeGroupingMode::hour;
}

TimeGroupingMode timeGroupingMode(const VantryDatabase::DateRange &range, const QTimeZone &zone)
{
    return timeGroupingModeForDayCount(wholeDayCount(range, zone));
}

} // namespace VantryUI
