#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/ActivityData/AbstractGroupedDataHolderGroup.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingMode.h"

#include <QDateTime>
#include <QTimeZone>

#include <vector>

namespace VantryUI {

// Cuts time into consecutive calendar units (hours, days, weeks, months, years) of a time
// zone. Days run from h:00 to h:00 under an hour shift of h; weeks start on the given day;
// units follow the wall clock, so a day across a clock change has 23 or 25 hours.
class TimeGrouper {
public:
    class Group : public AbstractGroupedDataHolderGroup {
    public:
        Group(TimeGroupingMode mode, QDateTime start, QDateTime end, QTimeZone zone, int hourShift);

        TimeGroupingMode mode() const { return m_mode; }
        // The whole unit in UTC, also where it reaches beyond the range it was made for.
        const QDateTime &start() const { return m_start; }
        const QDateTime &end() const { return m_end; }
        VantryDatabase::DateRange dateRange() const { return VantryDatabase::DateRange(m_start, m_end); }
        // The logical day the unit starts on (under the hour shift).
        QDate firstDay() const;

        QString axisLabel() const override;
        QString longTitle() const override;

        bool operator==(const Group &other) const { return m_mode == other.m_mode && m_start == other.m_start && m_end == other.m_end; }

    private:
        TimeGroupingMode m_mode;
        QDateTime m_start;
        QDateTime m_end;
        QTimeZone m_zone;
        int m_hourShift;
    };

    explicit TimeGrouper(TimeGroupingMode mode = TimeGroupingMode::hour, QTimeZone zone = QTimeZone::systemTimeZone(), int hourShift = 0,
                         Qt::DayOfWeek firstDayOfWeek = Qt::Monday);

    TimeGroupingMode mode() const { return m_mode; }
    const QTimeZone &timeZone() const { return m_zone; }
    int hourShift() const { return m_hourShift; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }

    // The units that overlap the range, in order; none for an invalid or empty range.
    std::vector<Group> groups(const VantryDatabase::DateRange &range) const;
    // The start of the unit holding an instant, and the start of the unit after the one
    // starting at start.
    QDateTime startOfGroup(const QDateTime &instant) const;
    QDateTime startOfNextGroup(const QDateTime &start) const;

    bool operator==(const TimeGrouper &other) const
    {
        return m_mode == other.m_mode && m_zone == other.m_zone && m_hourShift == other.m_hourShift
               && m_firstDayOfWeek == other.m_firstDayOfWeek;
    }

private:
    QDate firstDayOfUnit(QDate day) const;

    TimeGroupingMode m_mode;
    QTimeZone m_zone;
    int m_hourShift;
    Qt::DayOfWeek m_firstDayOfWeek;
};

} // namespace VantryUI
