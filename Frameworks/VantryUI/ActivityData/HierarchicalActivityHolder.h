#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include <atomic>
#include <memory>
#include <optional>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// Prepares the activity tree of a list. While active is true, every change of an input
// rebuilds the tree on the given queue; the newest result is delivered on the main queue
// (older results still in flight are dropped), keeping the node objects of groups that exist
// before and after. While inactive, nothing is prepared; becoming active prepares the latest
// inputs. unfilteredTaskActivities are the time entries whose time recorded activity inside
// them must not count again (ActivityListViewModel::coveringTaskActivities).
class HierarchicalActivityHolder {
public:
    HierarchicalActivityHolder();
    ~HierarchicalActivityHolder();

    void prepare(Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> projects,
                 Rx::Observable<VantryDatabase::DateRange> dateRange, Rx::Observable<AppActivityList> filteredAppActivities,
                 Rx::Observable<TaskActivityList> filteredTaskActivities, Rx::Observable<TaskActivityList> unfilteredTaskActivities,
                 Rx::Observable<ProjectSelection> selectedProjects, Rx::Observable<std::shared_ptr<const GroupingMode>> groupingMode,
                 Rx::Observable<std::chrono::milliseconds> durationThreshold, Rx::Observable<ActivitySortDescriptor> sortDescriptor,
                 Rx::Observable<bool> active, Platform::DispatchQueue &queueForLongRunningTasks);

    // The tree: date range, grouping mode and root node; nothing before the first result.
    const Rx::BehaviorRelay<std::optional<ActivityTree>> &tree() const { return m_tree; }
    // One value after every delivered tree.
    Rx::Observable<Rx::Unit> didUpdate() const { return m_didUpdate.asObservable(); }
    ActivityListHierarchyNode::Pointer root() const;
    // Whether a list should open every top-level row (a tree with few groups).
    const Rx::BehaviorRelay<bool> &recommendsExpandingAll() const { return m_expandAll; }

    // The children of a node, or the top level for none.
    std::vector<ActivityListHierarchyNode::Pointer> children(const ActivityListHierarchyNode *node) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    Rx::BehaviorRelay<std::optional<ActivityTree>> m_tree{std::nullopt};
    Rx::PublishRelay<Rx::Unit> m_didUpdate;
    Rx::BehaviorRelay<bool> m_expandAll{false};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
