/*
 * Reads the hour shift from the preferences when made and again before the base class handles a
 * show event, so a picker shown again works with the current setting.
 */
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

CustomizedDateRangePickerView::CustomizedDateRangePickerView(QWidget *parent) : DateRangePicker::DateRangePickerView(parent)
{
    setHourShift(VantryLegacy::MainAppPreferences::sharedInstance().hourShift());
}

void CustomizedDateRangePickerView::showEvent(QShowEvent *event)
{
    // The setting may have changed while the window was closed.
    setHourShift(VantryLegacy::MainAppPreferences::sharedInstance().hourShift());
    DateRangePicker::DateRangePickerView::showEvent(event);
}
