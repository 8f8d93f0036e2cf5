#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include <QWidget>

class QLabel;

// The toolbar's date-range control of the main window.
class CustomizedDateRangePickerView : public QWidget {
    Q_OBJECT
public:
    explicit CustomizedDateRangePickerView(QWidget *parent = nullptr);

    DateRangePicker::PickedDateRange dateRange() const { return m_dateRange; }
    void setDateRange(const DateRangePicker::PickedDateRange &range);

Q_SIGNALS:
    void dateRangeChanged(const DateRangePicker::PickedDateRange &range);

private:
    DateRangePicker::PickedDateRange m_dateRange;
    QLabel *m_label;
};
