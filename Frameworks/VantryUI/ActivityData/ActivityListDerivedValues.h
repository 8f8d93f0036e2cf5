#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"

#include <memory>
#include <optional>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// Figures about what a list shows, worked out on the queue and delivered on the main queue.
class ActivityListDerivedValues {
public:
    // dateRange, when given, clips the records to it (a record over midnight counts its part).
    ActivityListDerivedValues(const ActivityListViewModel &activityList, Platform::DispatchQueue &queue,
                              std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> dateRange = std::nullopt);

    // Seconds of the listed app activities and time entries; running entries count up to now.
    const Rx::Observable<double> &totalDuration() const { return m_totalDuration; }

    // The same sum, as a pure function.
    static double totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                  const std::optional<VantryDatabase::DateRange> &range, qint64 nowMs);

private:
    Rx::Observable<double> m_totalDuration;
};

// Seconds per project (the activity's own, else the rules' choice), the time on no project and
// the total, of the given lists, on the queue; delivered on the main queue.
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
