/*
 * Turns hours of the day and days of the week into ordered chart groups and locale-aware labels. A
 * group's position is its component rotated by the hour shift or the first weekday; groups() and
 * indexOfComponent() apply opposite rotations, so a change to one needs the matching change in the
 * other. Labels depend on the component alone, not on its position.
 */
#include "Frameworks/VantryUI/ActivityData/DateComponentGrouper.h"

#include <QLocale>
#include <QString>

namespace VantryUI {

namespace {

QString hourText(int hour, bool ampm)
{
    if (!ampm)
        return QString::number(hour);
    const QLocale locale;
    // Hours 0 and 12 both leave remainder 0 and must read 12: 0 gives 12 AM, 12 gives 12 PM, 15
    // gives 3 PM.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(twelve) + QLatin1Char(' ') + (hour < 12 ? locale.amText() : locale.pmText());
}

QString hourTextLong(int hour, bool ampm)
{
    if (ampm)
        return hourText(hour, true);
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

int positiveModulo(int value, int divisor)
{
    // A C++ remainder keeps the dividend's sign, so the divisor is added before the second
    // remainder: -2 with 24 gives 22.
    return ((value % divisor) + divisor) % divisor;
}

} // namespace

QString labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel, bool shouldUseAMPMHourFormat)
{
    switch (mode) {
    case DateComponentGroupingMode::hourOfDay:
        if (component < 0 || component > 23)
            return {};
        if (!longLabel)
            return hourText(component, shouldUseAMPMHourFormat);
        // The end hour wraps, so component 23 ends at hour 0, not 24.
        return hourTextLong(component, shouldUseAMPMHourFormat) + QStringLiteral(" – ")
               + hourTextLong((component + 1) % 24, shouldUseAMPMHourFormat);
    case DateComponentGroupingMode::dayOfWeek:
        if (component < 1 || component > 7)
            return {};
        return QLocale().dayName(component, longLabel ? QLocale::LongFormat : QLocale::ShortFormat);
    }
    return {};
}

bool localeUsesAMPMHourFormat()
{
    return QLocale().timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

DateComponentGrouper::DateComponentGrouper(DateComponentGroupingMode mode, int hourShift, Qt::DayOfWeek firstDayOfWeek,
                                           bool shouldUseAMPMHourFormat)
    : m_mode(mode), m_hourShift(hourShift), m_firstDayOfWeek(firstDayOfWeek), m_ampm(shouldUseAMPMHourFormat)
{
}

std::vector<DateComponentGrouper::Group> DateComponentGrouper::groups() const
{
    std::vector<Group> result;
    if (m_mode == DateComponentGroupingMode::hourOfDay) {
        for (int i = 0; i < 24; ++i)
            result.emplace_back(m_mode, positiveModulo(m_hourShift + i, 24), m_ampm);
    } else {
        // Weekdays count from 1, so the rotation runs on 0 to 6 and adds 1 back: starting on
        // Sunday (7), i = 1 gives 7 % 7 + 1 = 1, Monday.
        for (int i = 0; i < 7; ++i)
            result.emplace_back(m_mode, positiveModulo(int(m_firstDayOfWeek) - 1 + i, 7) + 1, m_ampm);
    }
    return result;
}

int DateComponentGrouper::indexOfComponent(int component) const
{
    // With a shift of 4, hour 3 gives -1, which wraps to 23, the last position.
    if (m_mode == DateComponentGroupingMode::hourOfDay)
        return component < 0 || component > 23 ? -1 : positiveModulo(component - m_hourShift, 24);
    return component < 1 || component > 7 ? -1 : positiveModulo(component - int(m_firstDayOfWeek), 7);
}

} // namespace VantryUI
