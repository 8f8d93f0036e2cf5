#pragma once

#include "Frameworks/Packages/DateRangePicker/DateRangePickerView.h"

// The toolbar's date-range control of the main window: the package's picker, making its ranges
// with the user's hour shift.
class CustomizedDateRangePickerView : public DateRangePicker::DateRangePickerView {
    Q_OBJECT
public:
    explicit CustomizedDateRangePickerView(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
