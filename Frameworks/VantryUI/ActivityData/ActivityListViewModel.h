#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include <memory>
#include <optional>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// What a window lists: the unfiltered activities narrowed by the search text (every word,
// ignoring case, in some text of the record), the selected filters and the selected
// projects' predicate; then, for the timeline's selection, by a span of time. Filtering runs
// on the given queue; results arrive on the main queue.
class ActivityListViewModel {
public:
    ActivityListViewModel() = default;

    void prepare(Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<TaskActivityList> normalTaskActivities,
                 Rx::Observable<std::shared_ptr<const VantryDatabase::ApplicationsHolder>> applications,
                 Rx::Observable<std::optional<QString>> searchQuery,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedFilters,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedProjects,
                 Platform::DispatchQueue &queueForLongRunningTasks);
    // Narrows the filtered app activities to those overlapping the span (all without one).
    void prepareTimeFilter(Rx::Observable<std::optional<VantryDatabase::DateRange>> timeFilter,
                           Platform::DispatchQueue &queueForLongRunningTasks);

    // Nothing (nullptr) until prepared and first filtered.
    const Rx::BehaviorRelay<AppActivityList> &filteredAppActivities() const { return m_apps; }
    const Rx::BehaviorRelay<TaskActivityList> &filteredTaskActivities() const { return m_tasks; }
    // Whether the selected filters can hold for time entries at all (they can without filters).
    const Rx::BehaviorRelay<bool> &filterAllowsTaskActivities() const { return m_allowsTasks; }
    const Rx::BehaviorRelay<AppActivityList> &timeFilteredAppActivities() const { return m_timeFiltered; }

    // The search text as a predicate: every word contained in some text; nothing for no words.
    static std::optional<VantryDatabase::Predicate> searchPredicate(const std::optional<QString> &query);
    // Whether a predicate tests anything a time entry has.
    static bool canMatchTaskActivities(const VantryDatabase::Predicate &predicate);

private:
    Rx::BehaviorRelay<AppActivityList> m_apps{nullptr};
    Rx::BehaviorRelay<TaskActivityList> m_tasks{nullptr};
    Rx::BehaviorRelay<bool> m_allowsTasks{true};
    Rx::BehaviorRelay<AppActivityList> m_timeFiltered{nullptr};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
