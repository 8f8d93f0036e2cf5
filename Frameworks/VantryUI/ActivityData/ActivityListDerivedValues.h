#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"

#include <memory>
#include <optional>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// Time as the lists count it, added up record by record: each inside the range (all of it
// without one), a running time entry up to now, and of recorded activity only what the
// covering time entries leave. App activities are best added in order of their start.
class CountedTime {
public:
    CountedTime(const TaskActivityList &covering, const std::optional<VantryDatabase::DateRange> &range, qint64 nowMs);
    CountedTime(const CountedTime &) = delete;
    CountedTime &operator=(const CountedTime &) = delete;

    // Each adds what it counts, and answers it.
    qint64 add(const VantryDatabase::AppActivityWithStrings &app);
    qint64 add(const VantryDatabase::TaskActivity &task);
    qint64 totalMs() const { return m_total; }

private:
    TaskActivityCoverage m_coverage;
    TaskActivityCoverage::Sweep m_sweep;
    qint64 m_rangeStart;
    qint64 m_rangeEnd;
    qint64 m_now;
    qint64 m_total = 0;
};

// Figures about what a list shows, worked out on the queue and delivered on the main queue.
// Time is counted once: recorded activity inside a time entry is the entry's time (see
// TaskActivityCoverage).
class ActivityListDerivedValues {
public:
    // dateRange, when given, clips the records to it (a record over midnight counts its part).
    ActivityListDerivedValues(const ActivityListViewModel &activityList, Platform::DispatchQueue &queue,
                              std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> dateRange = std::nullopt);

    // Seconds of the listed app activities and time entries; running entries count up to now.
    const Rx::Observable<double> &totalDuration() const { return m_totalDuration; }

    // The same sum, as a pure function: the time entries, and the app activities outside the
    // covering time entries (those of tasks when none are given).
    static double totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                  const std::optional<VantryDatabase::DateRange> &range, qint64 nowMs);
    static double totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks, const TaskActivityList &covering,
                                  const std::optional<VantryDatabase::DateRange> &range, qint64 nowMs);

private:
    Rx::Observable<double> m_totalDuration;
};

// Seconds per project (the activity's own, else the rules' choice), the time on no project and
// the total, of the given lists, on the queue; delivered on the main queue. Recorded activity
// inside a time entry counts as that entry's alone.
Rx::Observable<VantryDatabase::ItemDurations> totalDurationsByElementObservable(
    Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<TaskActivityList> normalTaskActivities,
    Platform::DispatchQueue &queue,
    std::optional<Rx::Observable<std::shared_ptr<const VantryDatabase::ProjectRuleSet>>> rules = std::nullopt,
    std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> dateRange = std::nullopt);

// The same table as a pure function.
VantryDatabase::ItemDurations itemDurationsOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                              const VantryDatabase::ProjectRuleSet *rules,
                                              const std::optional<VantryDatabase::DateRange> &range, qint64 nowMs);

} // namespace VantryUI
