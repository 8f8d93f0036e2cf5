#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace VantryDatabase {

// A half-open span of time [start, end) in UTC. An empty range (start == end) contains nothing.
class DateRange {
public:
    DateRange() = default;
    // A range whose end lies before its start is normalised by swapping the two.
    DateRange(const QDateTime &start, const QDateTime &end);
    static DateRange fromMilliseconds(qint64 startMs, qint64 endMs);

    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    qint64 startMs() const { return m_start.toMSecsSinceEpoch(); }
    qint64 endMs() const { return m_end.toMSecsSinceEpoch(); }
    std::chrono::milliseconds duration() const;
    bool isEmpty() const { return m_start == m_end; }
    bool isValid() const { return m_start.isValid() && m_end.isValid(); }

    bool contains(const QDateTime &instant) const;
    // Whether other lies wholly inside this range (an empty other at the end does not).
    bool contains(const DateRange &other) const;
    bool intersects(const DateRange &other) const;
    // The common part, or nothing when the ranges do not overlap by a positive length.
    std::optional<DateRange> intersectionWith(const DateRange &other) const;

    bool operator==(const DateRange &other) const { return m_start == other.m_start && m_end == other.m_end; }

private:
    QDateTime m_start;
    QDateTime m_end;
};

// The name the views use for a concrete range.
using DateRangeHolder = DateRange;

} // namespace VantryDatabase
