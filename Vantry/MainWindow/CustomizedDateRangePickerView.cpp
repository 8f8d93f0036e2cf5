#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"

#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {

using DateRangePicker::CalendarUnit;
using DateRangePicker::PickedDateRange;

QString describe(const PickedDateRange &range)
{
    if (!range.isRelative()) {
        const QString first = QLocale().toString(range.firstDay(), QLocale::ShortFormat);
        if (range.firstDay() == range.lastDay())
            return first;
        return VTRF("%@ – %@", "Date Range Picker: An absolute range from its first to its last day.", first,
                    QLocale().toString(range.lastDay(), QLocale::ShortFormat));
    }
    if (range.unit() == CalendarUnit::Day && range.offset() == 0)
        return VTR("Today", "Date Range Picker: Title of the range that is the current day.");
    QString unit;
    switch (range.unit()) {
    case CalendarUnit::Day:
        unit = VTR("Day", "Date Range Picker: Name of the day unit.");
        break;
    case CalendarUnit::Week:
        unit = VTR("Week", "Date Range Picker: Name of the week unit.");
        break;
    case CalendarUnit::Month:
        unit = VTR("Month", "Date Range Picker: Name of the month unit.");
        break;
    case CalendarUnit::Year:
        unit = VTR("Year", "Date Range Picker: Name of the year unit.");
        break;
    }
    const QString offset = range.offset() > 0 ? QStringLiteral("+%1").arg(range.offset()) : QString::number(range.offset());
    return VTRF("%@ %@", "Date Range Picker: A unit and how many of it lie between the range and now.", unit, offset);
}

} // namespace

CustomizedDateRangePickerView::CustomizedDateRangePickerView(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    setDateRange(m_dateRange);
}

void CustomizedDateRangePickerView::setDateRange(const DateRangePicker::PickedDateRange &range)
{
    const bool changed = !(range == m_dateRange);
    m_dateRange = range;
    m_label->setText(describe(range));
    if (changed)
        Q_EMIT dateRangeChanged(range);
}
