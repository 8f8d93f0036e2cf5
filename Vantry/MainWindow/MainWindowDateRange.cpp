/*
 * Turns the picked date range into the concrete dates the window shows, and a queue's state into a
 * busy signal. A starting range is chosen first and can be rebuilt with another hour shift. The
 * resolved stream then recomputes its bounds whenever the picker, the window's focus, the day or
 * the hour shift emits. The streams made here do their work per subscription, and those given a
 * scheduler or queue hold it by reference, so it must outlive them.
 */
#include "Vantry/MainWindow/MainWindowDateRange.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <memory>

using DateRangePicker::PickedDateRange;
using namespace std::chrono_literals;

namespace MainWindowDateRange {

// A pending range wins over the stored one, but a pending unit that doesn't convert falls through
// to the stored range, and a stored one that doesn't decode falls through to today. The stored
// range comes back exactly as decoded, without hourShift applied.
PickedDateRange initial(int hourShift)
{
    if (const auto pending = PendingInitialDateRange::value())
        if (const auto unit = DateRangePicker::calendarUnitFromRawValue(pending->unit))
            return PickedDateRange::relative(pending->offset, *unit, hourShift);
    if (const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().getData(MainWindowController::dateRangeKey))
        if (const auto decoded = PickedDateRange::decode(*stored))
            return *decoded;
    return PickedDateRange::relative(0, DateRangePicker::CalendarUnit::Day, hourShift);
}

PickedDateRange withHourShift(const PickedDateRange &range, int hourShift)
{
    switch (range.kind()) {
    case PickedDateRange::Kind::Relative:
        return PickedDateRange::relative(range.offset(), range.unit(), hourShift);
    case PickedDateRange::Kind::Absolute:
        return PickedDateRange::absolute(range.firstDay(), range.lastDay(), hourShift);
    case PickedDateRange::Kind::PastDays:
        return PickedDateRange::pastDays(range.dayCountOfPastDays(), range.offset(), hourShift);
    }
    return range;
}

Platform::Scheduler &wallClock()
{
    // Built on first use and kept until exit, so subscriptions may hold the reference.
    static Platform::RealScheduler scheduler;
    return scheduler;
}

Rx::Observable<Rx::Unit> dayChanges(const QTimeZone &zone, Platform::Scheduler &scheduler)
{
    return Rx::Observable<Rx::Unit>::create([zone, &scheduler](const auto &observer) {
        struct Timer {
            Platform::ScheduledWork work;
            bool stopped = false;
        };
        auto timer = std::make_shared<Timer>();
        auto arm = std::make_shared<std::function<void()>>();
        // The function captures itself weakly, since a strong capture would form a cycle and never
        // be freed. The disposable holds the owning reference.
        std::weak_ptr<std::function<void()>> weakArm = arm;
        *arm = [timer, observer, zone, weakArm, &scheduler] {
            // Ends the chain when the observer disposes of the subscription while handling the
            // tick.
            if (timer->stopped)
                return;
            const QDate today = scheduler.now().toTimeZone(zone).date();
            // At 22:30 on 3 March in a UTC+1 zone, this gives 4 March 00:00 local, which is 23:00
            // UTC on 3 March.
            const QDateTime next = QDateTime(today.addDays(1), QTime(0, 0), zone).toUTC();
            timer->work = scheduler.scheduleAt(next, [timer, observer, weakArm] {
                if (timer->stopped)
                    return;
                observer.onNext(Rx::Unit{});
                if (const auto again = weakArm.lock())
                    (*again)();
            });
        };
        (*arm)();
        return Rx::Disposable::create([timer, arm] {
            timer->stopped = true;
            timer->work.cancel();
        });
    });
}

Rx::Observable<VantryDatabase::DateRange> resolved(const Rx::Observable<PickedDateRange> &picker, const Rx::Observable<Rx::Unit> &becameKey,
                                                   const Rx::Observable<Rx::Unit> &dayChanged, const Rx::Observable<int> &hourShift,
                                                   const QTimeZone &zone)
{
    // combineLatest waits for a value from each source, so the two triggers start with one.
    // Refocusing on the same day usually yields equal bounds, which distinctUntilChanged drops.
    return Rx::combineLatest(picker, becameKey.startWith(Rx::Unit{}), dayChanged.startWith(Rx::Unit{}), hourShift, false,
                             [zone](const PickedDateRange &range, const Rx::Unit &, const Rx::Unit &, int) {
                                 const auto [start, end] = range.bounds(Platform::Scheduler::shared().now(), zone);
                                 return VantryDatabase::DateRange(start, end);
                             })
        .distinctUntilChanged();
}

Rx::Observable<bool> unfinishedWork(Platform::DispatchQueue &queue)
{
    return Rx::Observable<bool>::create([&queue](const Rx::Observer<bool> &observer) {
        // Observed before the state is read, so no change falls between the two; the changes
        // delivered later end on the true state.
        const Platform::ObservationToken token = queue.observeUnfinishedWork([observer](bool busy) { observer.onNext(busy); });
        observer.onNext(queue.hasUnfinishedWork());
        return Rx::Disposable::create([&queue, token] { queue.removeObserver(token); });
    });
}

Rx::Observable<bool> busyIndicator(const Rx::Observable<bool> &hasUnfinishedWork)
{
    // A new state discards the delayed one before it. Work lasting 150 ms never shows as busy:
    // true is due at 200 ms, but false replaces it at 150 and arrives at 250. Repeats are dropped
    // first, as they would restart the delay.
    return hasUnfinishedWork.distinctUntilChanged().flatMapLatest(
        [](bool busy) { return Rx::Observable<bool>::just(busy).delay(busy ? 200ms : 100ms); });
}

} // namespace MainWindowDateRange
