#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include "Frameworks/Packages/DateRangePicker/DateRangeErrorLogger.h"

#include <QJsonDocument>

#include <limits>

namespace DateRangePicker {

namespace {
// Hour shifts beyond a day either way are no sensible setting; they are clamped.
constexpr int maximumHourShift = 23;
// Offsets far beyond any calendar are clamped so date arithmetic cannot overflow.
constexpr qint64 maximumOffset = 100000;

int clampShift(int hourShift)
{
    return std::clamp(hourShift, -maximumHourShift, maximumHourShift);
}

bool isWholeMonths(QDate first, QDate last)
{
    return first.day() == 1 && last.addDays(1).day() == 1;
}
} // namespace

std::optional<CalendarUnit> calendarUnitFromRawValue(quint64 rawValue)
{
    switch (rawValue) {
    case quint64(CalendarUnit::Day):
    case quint64(CalendarUnit::Week):
    case quint64(CalendarUnit::Month):
    case quint64(CalendarUnit::Year):
        return CalendarUnit(rawValue);
    default:
        return std::nullopt;
    }
}

PickedDateRange PickedDateRange::relative(qint64 offset, CalendarUnit unit, int hourShift)
{
    PickedDateRange range;
    range.m_kind = Kind::Relative;
    range.m_offset = std::clamp(offset, -maximumOffset, maximumOffset);
    range.m_unit = unit;
    range.m_hourShift = clampShift(hourShift);
    return range;
}

PickedDateRange PickedDateRange::absolute(QDate first, QDate last, int hourShift)
{
    PickedDateRange range;
    range.m_kind = Kind::Absolute;
    if (last < first)
        std::swap(first, last);
    range.m_first = first;
    range.m_last = last;
    range.m_hourShift = clampShift(hourShift);
    return range;
}

PickedDateRange PickedDateRange::pastDays(qint64 count, qint64 offset, int hourShift)
{
    PickedDateRange range;
    range.m_kind = Kind::PastDays;
    range.m_count = std::clamp<qint64>(count, 1, maximumOffset);
    range.m_offset = std::clamp(offset, -maximumOffset / range.m_count, maximumOffset / range.m_count);
    range.m_hourShift = clampShift(hourShift);
    return range;
}

QDate PickedDateRange::logicalDay(const QDateTime &instant, int hourShift, const QTimeZone &zone)
{
    return instant.toTimeZone(zone).addSecs(-qint64(hourShift) * 3600).date();
}

QDateTime PickedDateRange::startOfDay(QDate day, int hourShift, const QTimeZone &zone)
{
    // Wall-clock hours, so a day across a clock change still starts at h:00.
    int dayOffset = 0;
    int hour = hourShift;
    if (hour < 0) {
        dayOffset = -1;
        hour += 24;
    }
    return QDateTime(day.addDays(dayOffset), QTime(hour, 0), zone).toUTC();
}

std::pair<QDate, QDate> PickedDateRange::days(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek) const
{
    if (m_kind == Kind::Absolute)
        return {m_first, m_last};
    const QDate today = logicalDay(now, m_hourShift, zone);
    if (m_kind == Kind::PastDays) {
        const QDate last = today.addDays(m_offset * m_count);
        return {last.addDays(1 - m_count), last};
    }
    switch (m_unit) {
    case CalendarUnit::Day: {
        const QDate day = today.addDays(m_offset);
        return {day, day};
    }
    case CalendarUnit::Week: {
        const int back = (today.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
        const QDate first = today.addDays(-back + 7 * m_offset);
        return {first, first.addDays(6)};
    }
    case CalendarUnit::Month: {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(int(m_offset));
        return {first, first.addMonths(1).addDays(-1)};
    }
    case CalendarUnit::Year: {
        const QDate first = QDate(today.year(), 1, 1).addYears(int(m_offset));
        return {first, first.addYears(1).addDays(-1)};
    }
    }
    return {today, today};
}

std::pair<QDateTime, QDateTime> PickedDateRange::bounds(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek) const
{
    const auto [first, last] = days(now, zone, firstDayOfWeek);
    return {startOfDay(first, m_hourShift, zone), startOfDay(last.addDays(1), m_hourShift, zone)};
}

qint64 PickedDateRange::dayCount(const QDateTime &now, const QTimeZone &zone, Qt::DayOfWeek firstDayOfWeek) const
{
    const auto [first, last] = days(now, zone, firstDayOfWeek);
    return first.daysTo(last) + 1;
}

PickedDateRange PickedDateRange::stepped(qint64 steps) const
{
    if (m_kind == Kind::Relative)
        return relative(m_offset + steps, m_unit, m_hourShift);
    if (m_kind == Kind::PastDays)
        return pastDays(m_count, m_offset + steps, m_hourShift);
    if (isWholeMonths(m_first, m_last)) {
        const int months = (m_last.year() - m_first.year()) * 12 + m_last.month() - m_first.month() + 1;
        const QDate first = m_first.addMonths(int(steps * months));
        return absolute(first, first.addMonths(months).addDays(-1), m_hourShift);
    }
    const qint64 length = m_first.daysTo(m_last) + 1;
    return absolute(m_first.addDays(steps * length), m_last.addDays(steps * length), m_hourShift);
}

QJsonObject PickedDateRange::toJson() const
{
    if (m_kind == Kind::Relative)
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("relative")},
                           {QStringLiteral("offset"), m_offset},
                           {QStringLiteral("unit"), qint64(m_unit)},
                           {QStringLiteral("hourShift"), m_hourShift}};
    if (m_kind == Kind::PastDays)
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("pastDays")},
                           {QStringLiteral("count"), m_count},
                           {QStringLiteral("offset"), m_offset},
                           {QStringLiteral("hourShift"), m_hourShift}};
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("absolute")},
                       {QStringLiteral("start"), m_first.toString(Qt::ISODate)},
                       {QStringLiteral("end"), m_last.toString(Qt::ISODate)},
                       {QStringLiteral("hourShift"), m_hourShift}};
}

std::optional<PickedDateRange> PickedDateRange::fromJson(const QJsonObject &object)
{
    const QString kind = object.value(QLatin1String("kind")).toString();
    const QJsonValue shiftValue = object.value(QLatin1String("hourShift"));
    if (!shiftValue.isUndefined() && !shiftValue.isDouble())
        return std::nullopt;
    const qint64 shift = shiftValue.toInteger(0);
    if (shift < -maximumHourShift || shift > maximumHourShift)
        return std::nullopt;
    if (kind == u"relative") {
        const QJsonValue offset = object.value(QLatin1String("offset"));
        const QJsonValue unit = object.value(QLatin1String("unit"));
        if (!offset.isDouble() || !unit.isDouble())
            return std::nullopt;
        const qint64 raw = unit.toInteger(-1);
        const auto known = raw < 0 ? std::nullopt : calendarUnitFromRawValue(quint64(raw));
        if (!known)
            return std::nullopt;
        return relative(offset.toInteger(), *known, int(shift));
    }
    if (kind == u"pastDays") {
        const QJsonValue count = object.value(QLatin1String("count"));
        const QJsonValue offset = object.value(QLatin1String("offset"));
        if (!count.isDouble() || count.toInteger(0) < 1 || (!offset.isUndefined() && !offset.isDouble()))
            return std::nullopt;
        return pastDays(count.toInteger(), offset.toInteger(0), int(shift));
    }
    if (kind == u"absolute") {
        const QDate first = QDate::fromString(object.value(QLatin1String("start")).toString(), Qt::ISODate);
        const QDate last = QDate::fromString(object.value(QLatin1String("end")).toString(), Qt::ISODate);
        if (!first.isValid() || !last.isValid())
            return std::nullopt;
        return absolute(first, last, int(shift));
    }
    return std::nullopt;
}

QByteArray PickedDateRange::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<PickedDateRange> PickedDateRange::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        DateRangeErrorLogger::logError(QStringLiteral("A stored date range is no JSON object: ") + error.errorString());
        return std::nullopt;
    }
    auto range = fromJson(document.object());
    if (!range)
        DateRangeErrorLogger::logError(QStringLiteral("A stored date range names no range this picker knows"));
    return range;
}

bool PickedDateRange::operator==(const PickedDateRange &other) const
{
    if (m_kind != other.m_kind || m_hourShift != other.m_hourShift)
        return false;
    if (m_kind == Kind::Relative)
        return m_offset == other.m_offset && m_unit == other.m_unit;
    if (m_kind == Kind::PastDays)
        return m_offset == other.m_offset && m_count == other.m_count;
    return m_first == other.m_first && m_last == other.m_last;
}

} // namespace DateRangePicker
