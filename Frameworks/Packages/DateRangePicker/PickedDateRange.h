#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace DateRangePicker {

// The calendar's unit values, as links and stored ranges carry them.
enum class CalendarUnit : quint64 { Day = 16, Week = 8192, Month = 8, Year = 4 };

std::optional<CalendarUnit> calendarUnitFromRawValue(quint64 rawValue);

// What the date-range picker holds: a range relative to now (offset periods of a unit away from
// the current one: 0 is today / this week, -1 the one before), the last few days up to today,
// or an absolute span of whole days, first and last day included. With an hour shift of h, every day runs from
// h:00 to h:00 of the next day (a negative h starts it the evening before), so a relative
// range follows the clock and an absolute one names days as the user sees them.
class PickedDateRange {
public:
    enum class Kind { Relative, Absolute, PastDays };

    // Today, with days starting at midnight.
    PickedDateRange() = default;
    static PickedDateRange relative(qint64 offset, CalendarUnit unit, int hourShift = 0);
    // first and last are swapped when given in the wrong order.
    static PickedDateRange absolute(QDate first, QDate last, int hourShift = 0);
    // The last count days up to today (offset 0), or the count days that many spans earlier
    // (offset -1: the count days before those); count is at least 1.
    static PickedDateRange pastDays(qint64 count, qint64 offset = 0, int hourShift = 0);

    Kind kind() const { return m_kind; }
    bool isRelative() const { return m_kind == Kind::Relative; }
    bool isPastDays() const { return m_kind == Kind::PastDays; }
    // For past days: how many.
    qint64 dayCountOfPastDays() const { return m_count; }
    qint64 offset() const { return m_offset; }
    CalendarUnit unit() const { return m_unit; }
    int hourShift() const { return m_hourShift; }
    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }

    // The calendar day an instant belongs to under an hour shift.
    static QDate logicalDay(const QDateTime &instant, int hourShift, const QTimeZone &zone);
    // When a logical day starts, in UTC.
    static QDateTime startOfDay(QDate day, int hourShift, const QTimeZone &zone);

    // The first and last logical day the range covers at the instant now.
    std::pair<QDate, QDate> days(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek = Qt::Monday) const;
    // The half-open span [start, end) in UTC.
    std::pair<QDateTime, QDateTime> bounds(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek = Qt::Monday) const;
    qint64 dayCount(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek = Qt::Monday) const;

    // The range steps periods later (earlier for a negative steps): a relative range by its
    // unit, an absolute one by its own length, or by whole months when it spans whole months.
    PickedDateRange stepped(qint64 steps) const;

    QJsonObject toJson() const;
    static std::optional<PickedDateRange> fromJson(const QJsonObject &object);
    QByteArray encode() const;
    static std::optional<PickedDateRange> decode(const QByteArray &data);

    bool operator==(const PickedDateRange &other) const;

private:
    Kind m_kind = Kind::Relative;
    qint64 m_offset = 0;
    CalendarUnit m_unit = CalendarUnit::Day;
    qint64 m_count = 1;
    int m_hourShift = 0;
    QDate m_first;
    QDate m_last;
};

} // namespace DateRangePicker
