#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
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

    // projects, when given, lets filters test the properties of each record's project (its
    // productivity score): an app activity's own project, else the one its rules give it.
    void prepare(Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<TaskActivityList> normalTaskActivities,
                 Rx::Observable<std::shared_ptr<const VantryDatabase::ApplicationsHolder>> applications,
                 Rx::Observable<std::optional<QString>> searchQuery,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedFilters,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedProjects,
                 Platform::DispatchQueue &queueForLongRunningTasks,
                 std::optional<Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>>> projects = std::nullopt);
    // Narrows the filtered records to those overlapping the span (all without one): the
    // time-filtered lists, which count only the span's time (timeFilter()).
    void prepareTimeFilter(Rx::Observable<std::optional<VantryDatabase::DateRange>> timeFilter,
                           Platform::DispatchQueue &queueForLongRunningTasks);

    // Nothing (nullptr) until prepared and first filtered.
    const Rx::BehaviorRelay<AppActivityList> &filteredAppActivities() const { return m_apps; }
    const Rx::BehaviorRelay<TaskActivityList> &filteredTaskActivities() const { return m_tasks; }
    // Whether the selected filters can hold for time entries at all (they can without filters).
    const Rx::BehaviorRelay<bool> &filterAllowsTaskActivities() const { return m_allowsTasks; }
    // The time entries whose time is theirs alone: recorded activity inside one of them is not
    // counted again where time entries are counted too. The range's entries, whatever the
    // search and the selection, while the filters let time entries through; none otherwise,
    // since the lists then count recorded activity alone.
    const Rx::BehaviorRelay<TaskActivityList> &coveringTaskActivities() const { return m_covering; }
    // The filtered lists narrowed to the timeline's selection; the same as those without one.
    // Each list arrives after the span it was narrowed to.
    const Rx::BehaviorRelay<AppActivityList> &timeFilteredAppActivities() const { return m_timeFiltered; }
    const Rx::BehaviorRelay<TaskActivityList> &timeFilteredTaskActivities() const { return m_timeFilteredTasks; }
    const Rx::BehaviorRelay<std::optional<VantryDatabase::DateRange>> &timeFilter() const { return m_timeFilter; }
    // The range the time-filtered lists count: the given one, narrowed to the selected span.
    Rx::Observable<VantryDatabase::DateRange> timeFilteredDateRange(Rx::Observable<VantryDatabase::DateRange> dateRange) const;

    // The search text as a predicate: every word contained in some text; nothing for no words.
    static std::optional<VantryDatabase::Predicate> searchPredicate(const std::optional<QString> &query);
    // Whether a predicate tests anything a time entry has.
    static bool canMatchTaskActivities(const VantryDatabase::Predicate &predicate);

private:
    Rx::BehaviorRelay<AppActivityList> m_apps{nullptr};
    Rx::BehaviorRelay<TaskActivityList> m_tasks{nullptr};
    Rx::BehaviorRelay<bool> m_allowsTasks{true};
    Rx::BehaviorRelay<TaskActivityList> m_covering{nullptr};
    Rx::BehaviorRelay<AppActivityList> m_timeFiltered{nullptr};
    Rx::BehaviorRelay<TaskActivityList> m_timeFilteredTasks{nullptr};
    Rx::BehaviorRelay<std::optional<VantryDatabase::DateRange>> m_timeFilter{std::nullopt};
    // What the filters kept, as one value, and the span asked for.
    struct Filtered {
        AppActivityList apps;
        TaskActivityList tasks;
    };
    Rx::BehaviorRelay<std::optional<Filtered>> m_filtered{std::nullopt};
    Rx::BehaviorRelay<std::optional<VantryDatabase::DateRange>> m_requestedTimeFilter{std::nullopt};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
