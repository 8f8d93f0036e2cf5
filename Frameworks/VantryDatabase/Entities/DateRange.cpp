/*
 * Implements half-open time ranges, whose ends the constructor converts to UTC and puts in order.
 * The comparisons rely on that order.
 */
#include "Frameworks/VantryDatabase/Entities/DateRange.h"

namespace VantryDatabase {

DateRange::DateRange(const QDateTime &start, const QDateTime &end) : m_start(start.toUTC()), m_end(end.toUTC())
{
    if (m_end < m_start)
        std::swap(m_start, m_end);
}

DateRange DateRange::fromMilliseconds(qint64 startMs, qint64 endMs)
{
    return DateRange(QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC), QDateTime::fromMSecsSinceEpoch(endMs, Qt::UTC));
}

std::chrono::milliseconds DateRange::duration() const
{
    return std::chrono::milliseconds(m_start.msecsTo(m_end));
}

bool DateRange::contains(const QDateTime &instant) const
{
    return m_start <= instant && instant < m_end;
}

bool DateRange::contains(const DateRange &other) const
{
    // An empty range is tested as a single instant: within [10, 20), an empty range at 10 is
    // contained, but one at 20 is not.
    if (other.isEmpty())
        return contains(other.m_start);
    return m_start <= other.m_start && other.m_end <= m_end;
}

bool DateRange::intersects(const DateRange &other) const
{
    // Strict comparisons keep touching ranges apart: [0, 10) and [10, 20) do not intersect.
    return m_start < other.m_end && other.m_start < m_end;
}

std::optional<DateRange> DateRange::intersectionWith(const DateRange &other) const
{
    if (!intersects(other))
        return std::nullopt;
    return DateRange(std::max(m_start, other.m_start), std::min(m_end, other.m_end));
}

} // namespace VantryDatabase
