/*
 * Turns a set of changing inputs into an activity tree, built on a worker queue and published on
 * the main one. Each input change while active takes a new generation number, and a build goes on
 * only while its number is still the newest. The state holding that number is shared with the
 * queued blocks through weak pointers, so they can outlive the holder. The accessors at the end
 * read the last published tree and are empty before the first.
 */
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Platform/Foundation/DispatchQueue.h"

namespace VantryUI {

namespace {
// Trees with at most this many top-level rows open all of them.
constexpr size_t expandAllLimit = 3;
} // namespace

struct HierarchicalActivityHolder::State {
    // Atomic because the worker queue compares it while new inputs may be raising it.
    std::atomic<quint64> generation{0};
    // A plain bool read in the main-queue block, so the holder has to be destroyed on the main
    // queue too.
    bool alive = true;
};

HierarchicalActivityHolder::HierarchicalActivityHolder() : m_state(std::make_shared<State>()) { }

HierarchicalActivityHolder::~HierarchicalActivityHolder()
{
    // A worker block may hold a strong pointer to the state at this moment, so a later lock() can
    // still succeed; this flag stops delivery in that case.
    m_state->alive = false;
}

void HierarchicalActivityHolder::prepare(
    Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> projects,
    Rx::Observable<VantryDatabase::DateRange> dateRange, Rx::Observable<AppActivityList> filteredAppActivities,
    Rx::Observable<TaskActivityList> filteredTaskActivities, Rx::Observable<TaskActivityList> unfilteredTaskActivities,
    Rx::Observable<ProjectSelection> selectedProjects, Rx::Observable<std::shared_ptr<const GroupingMode>> groupingMode,
    Rx::Observable<std::chrono::milliseconds> durationThreshold, Rx::Observable<ActivitySortDescriptor> sortDescriptor,
    Rx::Observable<bool> active, Platform::DispatchQueue &queueForLongRunningTasks)
{
    // The unfiltered time entries are those whose time is theirs alone: recorded activity inside
    // them does not count again where the tree shows time entries too. The rows of time
    // entries (running timers among them) come from the filtered ones.
    using ProjectsAndRules =
        std::pair<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>, std::shared_ptr<const VantryDatabase::ProjectRuleSet>>;
    // The rule set is made here, once per projects value, rather than in the combining function,
    // which runs for changes of the other inputs too. Pairing it with its holder keeps the two in
    // step; a null holder gets an empty rule set.
    auto rules = projects.map([](const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &holder) {
        return ProjectsAndRules(holder, holder ? std::make_shared<const VantryDatabase::ProjectRuleSet>(*holder)
                                               : std::make_shared<const VantryDatabase::ProjectRuleSet>());
    });
    auto inputs = Rx::combineLatest(rules, dateRange, filteredAppActivities, filteredTaskActivities, unfilteredTaskActivities,
                                    selectedProjects, groupingMode, durationThreshold, sortDescriptor, active, true,
                                    [](const ProjectsAndRules &projectsAndRules, const VantryDatabase::DateRange &range,
                                       const AppActivityList &apps, const TaskActivityList &tasks, const TaskActivityList &covering,
                                       const ProjectSelection &selection, const std::shared_ptr<const GroupingMode> &mode,
                                       std::chrono::milliseconds threshold, const ActivitySortDescriptor &sort, bool isActive) {
                                        ActivityTreeBuilder::Input input;
                                        input.dateRange = range;
                                        input.appActivities = apps;
                                        input.taskActivities = tasks;
                                        input.coveringTaskActivities = covering;
                                        input.groupingMode = mode;
                                        input.projects = projectsAndRules.first;
                                        input.rules = projectsAndRules.second;
                                        input.selectedProjects = selection;
                                        input.durationThreshold = threshold;
                                        input.sortDescriptor = sort;
                                        return std::make_pair(isActive, input);
                                    });
    // The blocks below capture this weak pointer and copies of the relays instead of this, so one
    // that runs after the holder is gone touches none of its members.
    std::weak_ptr<State> weakState = m_state;
    auto treeRelay = m_tree;
    auto didUpdate = m_didUpdate;
    auto expandAll = m_expandAll;
    Platform::DispatchQueue *queue = &queueForLongRunningTasks;
    m_bag.insert(inputs.subscribe([=](const std::pair<bool, ActivityTreeBuilder::Input> &value) {
        // Returns before the generation is raised, so a build already under way when active turns
        // false is still delivered.
        if (!value.first)
            return;
        auto state = weakState.lock();
        if (!state)
            return;
        // Outdates the builds before it: if number 5 is still queued or running when this becomes
        // 6, the checks below drop 5.
        const quint64 generation = ++state->generation;
        ActivityTreeBuilder::Input input = value.second;
        // Taken when the input arrives, so waiting in the queue does not shift the time the tree
        // is built for.
        input.now = Platform::Scheduler::shared().now();
        queue->async([=] {
            auto queuedState = weakState.lock();
            // Checked before the costly build, so a burst of changes does not build a tree for
            // each one still waiting.
            if (!queuedState || queuedState->generation != generation)
                return;
            auto built = std::make_shared<ActivityTree>(ActivityTreeBuilder::build(input));
            Platform::DispatchQueue::main().async([=] {
                auto shownState = weakState.lock();
                // Checked again because a newer input, or the destructor, may have come during the
                // build.
                if (!shownState || !shownState->alive || shownState->generation != generation)
                    return;
                const auto previous = treeRelay.value();
                ActivityTree tree = *built;
                // Done here rather than on the worker queue because it needs the tree shown right
                // now, which another delivery may have replaced since this build began.
                tree.root = ActivityTreeBuilder::adoptIdentities(tree.root, previous ? previous->root : nullptr);
                // Set before the tree is published, so whoever reacts to the new tree already
                // finds the advice that belongs to it: 3 top-level rows give true, 4 give false.
                expandAll.accept(tree.root->children().size() <= expandAllLimit);
                treeRelay.accept(tree);
                // Comes last, so a subscriber that calls root() or children() in response gets the
                // new tree.
                didUpdate.accept(Rx::Unit{});
            });
        });
    }));
}

ActivityListHierarchyNode::Pointer HierarchicalActivityHolder::root() const
{
    const auto tree = m_tree.value();
    return tree ? tree->root : nullptr;
}

std::vector<ActivityListHierarchyNode::Pointer> HierarchicalActivityHolder::children(const ActivityListHierarchyNode *node) const
{
    if (node)
        return node->children();
    const auto top = root();
    return top ? top->children() : std::vector<ActivityListHierarchyNode::Pointer>{};
}

} // namespace VantryUI
