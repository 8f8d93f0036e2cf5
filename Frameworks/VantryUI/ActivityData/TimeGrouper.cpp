/*
 * Divides a date range into consecutive hours, days, weeks, months or years and labels them for
 * charts. groups finds the unit holding the range's start with startOfGroup, then steps with
 * startOfNextGroup until the range's end is reached. Hours are worked out on the instant with the
 * zone's offset; the larger units go through logical days, which begin at hourShift instead of
 * midnight. The zone and shift are handed on to each Group, so its labels name the same days that
 * its bounds were computed from.
 */
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include <QLocale>

namespace VantryUI {

using DateRangePicker::PickedDateRange;

namespace {

constexpr qint64 hourMs = 3600 * 1000;

QDateTime floorToLocalHour(const QDateTime &instant, const QTimeZone &zone)
{
    // Through the offset rather than a local QDateTime: in the repeated hour of a clock change
    // a local time names two instants, and a local construction would pick the first.
    const qint64 offsetMs = qint64(zone.offsetFromUtc(instant)) * 1000;
    const qint64 local = instant.toMSecsSinceEpoch() + offsetMs;
    // The doubled remainder also rounds down before 1970: a local value of -1 goes to -3,600,000,
    // not 0. At an offset of +5:30, 10:45 UTC is 16:15 locally and floors to 16:00, which is 10:30
    // UTC.
    const qint64 floored = local - ((local % hourMs) + hourMs) % hourMs;
    return QDateTime::fromMSecsSinceEpoch(floored - offsetMs, Qt::UTC);
}

QString timeText(const QDateTime &instant, const QTimeZone &zone)
{
    return QLocale().toString(instant.toTimeZone(zone).time(), QLocale::ShortFormat);
}

} // namespace

TimeGrouper::Group::Group(TimeGroupingMode mode, QDateTime start, QDateTime end, QTimeZone zone, int hourShift)
    : m_mode(mode), m_start(std::move(start)), m_end(std::move(end)), m_zone(std::move(zone)), m_hourShift(hourShift)
{
}

QDate TimeGrouper::Group::firstDay() const
{
    // An hour belongs to its calendar day, so the shift applies only to the larger units.
    return PickedDateRange::logicalDay(m_start, m_mode == TimeGroupingMode::hour ? 0 : m_hourShift, m_zone);
}

QString TimeGrouper::Group::axisLabel() const
{
    const QLocale locale;
    switch (m_mode) {
    case TimeGroupingMode::hour:
        return timeText(m_start, m_zone);
    case TimeGroupingMode::day:
        return locale.toString(firstDay(), QStringLiteral("ddd d"));
    case TimeGroupingMode::week:
        return locale.toString(firstDay(), QStringLiteral("d MMM"));
    case TimeGroupingMode::month:
        return locale.toString(firstDay(), QStringLiteral("MMM"));
    case TimeGroupingMode::year:
        return locale.toString(firstDay(), QStringLiteral("yyyy"));
    }
    return {};
}

QString TimeGrouper::Group::longTitle() const
{
    const QLocale locale;
    const QDate first = firstDay();
    switch (m_mode) {
    case TimeGroupingMode::hour:
        return locale.toString(m_start.toTimeZone(m_zone).date(), QLocale::LongFormat) + QStringLiteral(", ") + timeText(m_start, m_zone)
               + QStringLiteral(" – ") + timeText(m_end, m_zone);
    case TimeGroupingMode::day:
        return locale.toString(first, QLocale::LongFormat);
    case TimeGroupingMode::week: {
        // The end is exclusive: one millisecond earlier falls on the last day of the week, whereas
        // the end itself would name the first day of the next.
        const QDate last = PickedDateRange::logicalDay(m_end.addMSecs(-1), m_hourShift, m_zone);
        return locale.toString(first, QStringLiteral("d MMM")) + QStringLiteral(" – ")
               + locale.toString(last, QStringLiteral("d MMM yyyy"));
    }
    case TimeGroupingMode::month:
        return locale.toString(first, QStringLiteral("MMMM yyyy"));
    case TimeGroupingMode::year:
        return locale.toString(first, QStringLiteral("yyyy"));
    }
    return {};
}

TimeGrouper::TimeGrouper(TimeGroupingMode mode, QTimeZone zone, int hourShift, Qt::DayOfWeek firstDayOfWeek)
    : m_mode(mode), m_zone(zone.isValid() ? std::move(zone) : QTimeZone(QByteArrayLiteral("UTC"))), m_hourShift(hourShift),
      m_firstDayOfWeek(firstDayOfWeek)
{
}

QDate TimeGrouper::firstDayOfUnit(QDate day) const
{
    switch (m_mode) {
    case TimeGroupingMode::hour:
    case TimeGroupingMode::day:
        return day;
    case TimeGroupingMode::week:
        // Adding 7 keeps the remainder from going negative. For a Wednesday (3), a week starting
        // on Monday (1) goes back 2 days and one starting on Sunday (7) goes back 3.
        return day.addDays(-((day.dayOfWeek() - int(m_firstDayOfWeek) + 7) % 7));
    case TimeGroupingMode::month:
        return QDate(day.year(), day.month(), 1);
    case TimeGroupingMode::year:
        return QDate(day.year(), 1, 1);
    }
    return day;
}

QDateTime TimeGrouper::startOfGroup(const QDateTime &instant) const
{
    if (m_mode == TimeGroupingMode::hour)
        return floorToLocalHour(instant, m_zone);
    const QDate day = PickedDateRange::logicalDay(instant, m_hourShift, m_zone);
    QDateTime start = PickedDateRange::startOfDay(firstDayOfUnit(day), m_hourShift, m_zone);
    // A day whose h:00 fell into a clock change may start a little after the instant.
    if (start > instant)
        start = PickedDateRange::startOfDay(firstDayOfUnit(day.addDays(-1)), m_hourShift, m_zone);
    return start;
}

QDateTime TimeGrouper::startOfNextGroup(const QDateTime &start) const
{
    // Adds elapsed time rather than local time, so an hour repeated by a clock change gets two
    // groups.
    if (m_mode == TimeGroupingMode::hour)
        return start.addMSecs(hourMs);
    // Going back to the unit's first day before adding keeps the steps on unit boundaries, even if
    // start lies inside the unit.
    const QDate first = firstDayOfUnit(PickedDateRange::logicalDay(start, m_hourShift, m_zone));
    QDate next;
    switch (m_mode) {
    case TimeGroupingMode::week:
        next = first.addDays(7);
        break;
    case TimeGroupingMode::month:
        next = first.addMonths(1);
        break;
    case TimeGroupingMode::year:
        next = first.addYears(1);
        break;
    default:
        next = first.addDays(1);
        break;
    }
    // Built from the date, not by adding 24-hour blocks, so days of 23 or 25 hours still end at
    // the shifted start of the next day.
    return PickedDateRange::startOfDay(next, m_hourShift, m_zone);
}

std::vector<TimeGrouper::Group> TimeGrouper::groups(const VantryDatabase::DateRange &range) const
{
    std::vector<Group> result;
    if (!range.isValid() || range.isEmpty())
        return result;
    // Groups are whole units and are not clipped to the range: with weeks from Monday, a range
    // from Wednesday to the next Tuesday gives two full weeks.
    QDateTime start = startOfGroup(range.start());
    while (start < range.end()) {
        QDateTime end = startOfNextGroup(start);
        if (end <= start)
            break; // a zone without a sane calendar; never loop forever
        result.emplace_back(m_mode, start, end, m_zone, m_hourShift);
        // Each end becomes the next start, so the groups have no gaps or overlaps.
        start = std::move(end);
    }
    return result;
}

} // namespace VantryUI
