#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/ReplaySubject.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/DateComponentGrouper.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"

#include <QLocale>
#include <QTimeZone>

#include <memory>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// The statistics of a date range per hour of day and per weekday: the average time of each
// hour (each weekday) over the range, the productivity score of the time in it, and the time
// per project that the productivity score is made of. Worked out on the given queue while
// active is true (nothing while it is false; becoming active works out the latest inputs);
// the results arrive on the main queue. The series emit once the first result is there.
class TimeGroupedActivityList {
public:
    struct Result {
        // Seconds per occurrence of the hour (weekday) in the range; nothing for one that
        // does not occur in it.
        GraphDataHolder<DateComponentGrouper> timePerHourOfDay;
        GraphDataHolder<DateComponentGrouper> timePerDayOfWeek;
        // The productivity score of the time on projects; nothing where there is none.
        GraphDataHolder<DateComponentGrouper> productivityScorePerHourOfDay;
        GraphDataHolder<DateComponentGrouper> productivityScorePerDayOfWeek;
        // Seconds per project of the time that counts for productivity (time entries only
        // when they are included), the unassigned time and the total.
        VantryDatabase::ItemDurations productivityDurations;
    };

    explicit TimeGroupedActivityList(QTimeZone zone = QTimeZone::systemTimeZone(),
                                     Qt::DayOfWeek firstDayOfWeek = QLocale().firstDayOfWeek());
    TimeGroupedActivityList(const TimeGroupedActivityList &) = delete;
    TimeGroupedActivityList &operator=(const TimeGroupedActivityList &) = delete;

    void prepare(Rx::Observable<VantryDatabase::DateRange> dateRange,
                 Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> projects,
                 Rx::Observable<AppActivityList> filteredAppActivities, Rx::Observable<TaskActivityList> filteredTaskActivities,
                 Rx::Observable<bool> filterAllowsTaskActivities, Rx::Observable<int> hourShift,
                 Rx::Observable<bool> includeTaskActivitiesInProductivityScore, Rx::Observable<bool> active,
                 Platform::DispatchQueue &queueForLongRunningTasks,
                 // The time entries whose time recorded activity must not count again (see
                 // ActivityListViewModel::coveringTaskActivities); nothing: the filtered ones.
                 std::optional<Rx::Observable<TaskActivityList>> coveringTaskActivities = std::nullopt);

    Rx::Observable<GraphDataHolder<DateComponentGrouper>> timePerHourOfDay() const { return m_timePerHour.asObservable(); }
    Rx::Observable<GraphDataHolder<DateComponentGrouper>> timePerDayOfWeek() const { return m_timePerDay.asObservable(); }
    Rx::Observable<GraphDataHolder<DateComponentGrouper>> productivityScorePerHourOfDay() const { return m_scorePerHour.asObservable(); }
    Rx::Observable<GraphDataHolder<DateComponentGrouper>> productivityScorePerDayOfWeek() const { return m_scorePerDay.asObservable(); }
    Rx::Observable<VantryDatabase::ItemDurations> productivityDurations() const { return m_durations.asObservable(); }
    // What each result was worked out from, for the statistics per calendar unit.
    Rx::Observable<std::shared_ptr<const TimeGroupingSource>> source() const { return m_source.asObservable(); }

    // The statistics as a pure function.
    static Result compute(const TimeGroupingSource &source);

private:
    QTimeZone m_zone;
    Qt::DayOfWeek m_firstDayOfWeek;
    Rx::ReplaySubject<GraphDataHolder<DateComponentGrouper>> m_timePerHour{1};
    Rx::ReplaySubject<GraphDataHolder<DateComponentGrouper>> m_timePerDay{1};
    Rx::ReplaySubject<GraphDataHolder<DateComponentGrouper>> m_scorePerHour{1};
    Rx::ReplaySubject<GraphDataHolder<DateComponentGrouper>> m_scorePerDay{1};
    Rx::ReplaySubject<VantryDatabase::ItemDurations> m_durations{1};
    Rx::ReplaySubject<std::shared_ptr<const TimeGroupingSource>> m_source{1};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
