#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"

#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString describe(const RelativeDateRange &range)
{
    if (range.unit == RelativeDateRange::dayUnit && range.offset == 0)
        return VTR("Today", "Date Range Picker: Title of the range that is the current day.");
    QString unit;
    switch (range.unit) {
    case RelativeDateRange::dayUnit:
        unit = VTR("Day", "Date Range Picker: Name of the day unit.");
        break;
    case RelativeDateRange::weekUnit:
        unit = VTR("Week", "Date Range Picker: Name of the week unit.");
        break;
    case RelativeDateRange::monthUnit:
        unit = VTR("Month", "Date Range Picker: Name of the month unit.");
        break;
    case RelativeDateRange::yearUnit:
        unit = VTR("Year", "Date Range Picker: Name of the year unit.");
        break;
    default:
        unit = QString::number(range.unit);
        break;
    }
    const QString offset = range.offset > 0 ? QStringLiteral("+%1").arg(range.offset) : QString::number(range.offset);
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

void CustomizedDateRangePickerView::setDateRange(const RelativeDateRange &range)
{
    const bool changed = !(range == m_dateRange);
    m_dateRange = range;
    m_label->setText(describe(range));
    if (changed)
        Q_EMIT dateRangeChanged(range);
}
