#pragma once

#include "Frameworks/VantryUI/ActivityData/AbstractGroupedDataHolderGroup.h"

#include <Qt>

#include <vector>

namespace VantryUI {

// What a chart over date components puts into one bar: an hour of the day (components 0 to
// 23, wall-clock hours) or a day of the week (components 1 to 7, Monday to Sunday).
enum class DateComponentGroupingMode : int { hourOfDay = 0, dayOfWeek = 1 };

// The text of a component: hours as "9" or "9 AM" (long: "09:00 – 10:00", "9 AM – 10 AM"),
// weekdays by their short or full name in the current locale. Empty for a component out of range.
QString labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel, bool shouldUseAMPMHourFormat);
// Whether the current locale writes hours with a day-period marker.
bool localeUsesAMPMHourFormat();

// The hours of a day, starting at the hour shift (so a day that starts at 4:00 lists 4 to
// 3), or the days of the week, starting at the first day of the week.
class DateComponentGrouper {
public:
    class Group : public AbstractGroupedDataHolderGroup {
    public:
        Group(DateComponentGroupingMode mode, int component, bool shouldUseAMPMHourFormat)
            : m_mode(mode), m_component(component), m_ampm(shouldUseAMPMHourFormat)
        {
        }

        DateComponentGroupingMode mode() const { return m_mode; }
        int component() const { return m_component; }

        QString axisLabel() const override { return labelForComponent(m_mode, m_component, false, m_ampm); }
        QString longTitle() const override { return labelForComponent(m_mode, m_component, true, m_ampm); }

        bool operator==(const Group &other) const { return m_mode == other.m_mode && m_component == other.m_component; }

    private:
        DateComponentGroupingMode m_mode;
        int m_component;
        bool m_ampm;
    };

    explicit DateComponentGrouper(DateComponentGroupingMode mode = DateComponentGroupingMode::hourOfDay, int hourShift = 0,
                                  Qt::DayOfWeek firstDayOfWeek = Qt::Monday, bool shouldUseAMPMHourFormat = localeUsesAMPMHourFormat());

    DateComponentGroupingMode mode() const { return m_mode; }
    int hourShift() const { return m_hourShift; }
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDayOfWeek; }

    // 24 or 7 groups, in chart order.
    std::vector<Group> groups() const;
    // The position of a component in groups(); -1 when it is out of range.
    int indexOfComponent(int component) const;

    bool operator==(const DateComponentGrouper &other) const
    {
        return m_mode == other.m_mode && m_hourShift == other.m_hourShift && m_firstDayOfWeek == other.m_firstDayOfWeek;
    }

private:
    DateComponentGroupingMode m_mode;
    int m_hourShift;
    Qt::DayOfWeek m_firstDayOfWeek;
    bool m_ampm;
};

} // namespace VantryUI
