#pragma once

#include "Vantry/MainWindow/RelativeDateRange.h"

#include <QWidget>

class QLabel;

// The toolbar's date-range control of the main window.
class CustomizedDateRangePickerView : public QWidget {
    Q_OBJECT
public:
    explicit CustomizedDateRangePickerView(QWidget *parent = nullptr);

    RelativeDateRange dateRange() const { return m_dateRange; }
    void setDateRange(const RelativeDateRange &range);

Q_SIGNALS:
    void dateRangeChanged(const RelativeDateRange &range);

private:
    RelativeDateRange m_dateRange;
    QLabel *m_label;
};
