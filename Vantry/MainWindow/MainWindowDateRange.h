#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"

#include <QTimeZone>

namespace Platform {
class DispatchQueue;
class Scheduler;
} // namespace Platform

// The main window's date range: the picker's value, what it was at the last launch, and the
// start and end it stands for now.
namespace MainWindowDateRange {

// The first range of a window: a link's pending range, else the stored one, else today; the
// pending and today's ranges take the current hour shift.
DateRangePicker::PickedDateRange initial(int hourShift);

// The same range with another hour shift.
DateRangePicker::PickedDateRange withHourShift(const DateRangePicker::PickedDateRange &range, int hourShift);

// One value at the start of every calendar day in zone, by the scheduler's wall clock.
Rx::Observable<Rx::Unit> dayChanges(const QTimeZone &zone, Platform::Scheduler &scheduler);
// The real wall clock, whichever scheduler the rest of the program runs on.
Platform::Scheduler &wallClock();

// The picker's latest value resolved against the clock whenever any driver fires, so a relative
// range moves on with the day, when the window becomes key and when the hour shift changes.
// Repeats of the same start and end are dropped.
Rx::Observable<VantryDatabase::DateRange> resolved(const Rx::Observable<DateRangePicker::PickedDateRange> &picker,
                                                   const Rx::Observable<Rx::Unit> &becameKey, const Rx::Observable<Rx::Unit> &dayChanged,
                                                   const Rx::Observable<int> &hourShift,
                                                   const QTimeZone &zone = QTimeZone::systemTimeZone());

// Whether queue has work queued or running: its current state, then each change, on the main
// thread. The queue must outlive the subscription.
Rx::Observable<bool> unfinishedWork(Platform::DispatchQueue &queue);

// Whether the busy indicator shows: only after 200 ms of uninterrupted work, and until 100 ms
// after the work ended unless new work started meanwhile.
Rx::Observable<bool> busyIndicator(const Rx::Observable<bool> &hasUnfinishedWork);

} // namespace MainWindowDateRange
