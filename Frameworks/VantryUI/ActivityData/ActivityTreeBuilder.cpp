#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <unordered_map>

namespace VantryUI {

using VantryDatabase::Identifier;
using VantryDatabase::Project;

namespace {

struct SpecifierHasher {
    size_t operator()(const DetailedGroupSpecifierWithHash &s) const noexcept { return s.hash; }
};

struct BuildNode {
    ActivityListHierarchyNode::Pointer node;
    std::unordered_map<DetailedGroupSpecifierWithHash, BuildNode *, SpecifierHasher> index;
    std::vector<std::unique_ptr<BuildNode>> children;
};

QString pathOf(const VantryDatabase::AppActivity &activity)
{
    if (activity.documentPath)
        return *activity.documentPath;
    return activity.pathComponents.join(QLatin1Char('/'));
}

constexpr size_t maximumBuildChunks = 8;
constexpr size_t activitiesPerBuildChunk = 10000;
// How deep the chunks' trees are merged, and the merged tree finished, on one thread: below
// it (an application under a project, say) each subtree is worked on side by side.
constexpr size_t sideBySideDepth = 2;

// The workers that group, merge and finish a long list's chunks; the work that builds a tree
// joins them.
Platform::DispatchQueue &buildingQueue()
{
    return Platform::DispatchQueue::global(Platform::QualityOfService::UserInitiated);
}

// A later chunk's subtree whose group the first chunk's tree has too, merged later on its own.
struct DeferredMerge {
    BuildNode *target;
    std::unique_ptr<BuildNode> source;
};

// Adds what source grouped to target, as if target had grouped source's activities after its
// own: totals add up, activities follow target's, and groups new to target come after its own
// in the order source found them. With deferred, subtrees found on both sides at
// sideBySideDepth are handed to it instead of merged here.
void merge(BuildNode &target, BuildNode &source, size_t depth = 0, std::vector<DeferredMerge> *deferred = nullptr)
{
    ActivityListHierarchyNode &to = *target.node;
    ActivityListHierarchyNode &from = *source.node;
    if (from.activityCount() > 0) {
        std::vector<ActivityWrapper> activities = std::move(to.mutableActivities());
        activities.insert(activities.end(), from.activities().begin(), from.activities().end());
        to.setContent({}, std::move(activities), to.durationMs() + from.durationMs(), std::min(to.startMs(), from.startMs()),
                      std::max(to.endMs(), from.endMs()), to.activityCount() + from.activityCount());
    }
    for (auto &child : source.children) {
        const DetailedGroupSpecifierWithHash &key = child->node->id().back();
        const auto found = target.index.find(key);
        if (found == target.index.end()) {
            target.index.emplace(key, child.get());
            target.children.push_back(std::move(child));
        } else if (deferred && depth + 1 == sideBySideDepth) {
            deferred->push_back({found->second, std::move(child)});
        } else {
            merge(*found->second, *child, depth + 1, deferred);
        }
    }
}

// Merges the later chunks' trees into the first one's: the top of the tree on this thread,
// the subtrees below it side by side, each target's sources in the order of their chunks.
void mergeChunks(BuildNode &root, std::vector<BuildNode> &chunkRoots)
{
    std::vector<DeferredMerge> deferred;
    for (size_t chunk = 1; chunk < chunkRoots.size(); ++chunk)
        merge(root, chunkRoots[chunk], 0, &deferred);
    std::unordered_map<BuildNode *, size_t> groupOfTarget;
    std::vector<std::pair<BuildNode *, std::vector<std::unique_ptr<BuildNode>>>> groups;
    for (DeferredMerge &merging : deferred) {
        const auto [it, isNew] = groupOfTarget.try_emplace(merging.target, groups.size());
        if (isNew)
            groups.emplace_back(merging.target, std::vector<std::unique_ptr<BuildNode>>{});
        groups[it->second].second.push_back(std::move(merging.source));
    }
    buildingQueue().concurrentPerform(groups.size(), [&](size_t g) {
        for (auto &source : groups[g].second) {
            merge(*groups[g].first, *source);
            // Freed here, side by side too: a month's subtrees hold hundreds of thousands of nodes.
            source.reset();
        }
    });
}

// Sorts and links the children of build and of every node below it, leaving out those under
// the threshold. The subtrees finishedDepth levels down (when not 0) are finished already.
void finish(BuildNode &build, const ActivityTreeBuilder::Input &input, qint64 thresholdMs, bool chronological, size_t finishedDepth = 0)
{
    std::vector<ActivityListHierarchyNode::Pointer> children;
    children.reserve(build.children.size());
    for (auto &child : build.children) {
        if (finishedDepth != 1)
            finish(*child, input, thresholdMs, chronological, finishedDepth > 0 ? finishedDepth - 1 : 0);
        if (child->node->durationMs() < thresholdMs)
            continue;
        child->node->setParent(build.node);
        children.push_back(child->node);
    }
    const auto &sort = input.sortDescriptor;
    if (chronological || sort.key == ActivitySortDescriptor::Key::StartDate) {
        const bool ascending = chronological || sort.ascending;
        std::stable_sort(children.begin(), children.end(), [ascending](const auto &a, const auto &b) {
            return ascending ? a->startMs() < b->startMs() : a->startMs() > b->startMs();
        });
    } else if (sort.key == ActivitySortDescriptor::Key::Title) {
        std::vector<std::pair<QString, ActivityListHierarchyNode::Pointer>> titled;
        titled.reserve(children.size());
        for (auto &child : children) {
            const auto &specifier = child->id().back().specifier;
            titled.emplace_back(input.titleForSpecifier ? input.titleForSpecifier(specifier) : specifier.plainStringRepresentation(),
                                std::move(child));
        }
        const bool ascending = sort.ascending;
        std::stable_sort(titled.begin(), titled.end(), [ascending](const auto &a, const auto &b) {
            const int order = a.first.localeAwareCompare(b.first);
            return ascending ? order < 0 : order > 0;
        });
        children.clear();
        for (auto &[title, child] : titled)
            children.push_back(std::move(child));
    } else {
        const bool ascending = sort.ascending;
        std::stable_sort(children.begin(), children.end(), [ascending](const auto &a, const auto &b) {
            if (a->durationMs() != b->durationMs())
                return ascending ? a->durationMs() < b->durationMs() : a->durationMs() > b->durationMs();
            return a->startMs() < b->startMs();
        });
    }
    build.node->mutableChildren() = std::move(children);
    auto &activities = build.node->mutableActivities();
    const auto earlier = [](const ActivityWrapper &a, const ActivityWrapper &b) { return a.startMs() < b.startMs(); };
    // Lists arrive in time order, so this is mostly a check.
    if (!std::is_sorted(activities.begin(), activities.end(), earlier))
        std::stable_sort(activities.begin(), activities.end(), earlier);
}

using Ancestors = QHash<qint64, std::vector<Identifier<Project>>>;

// For every project below another: its parent projects, the top-level one first. Made once
// before grouping, since chunks are grouped on several threads at once.
Ancestors ancestorsOfProjects(const VantryDatabase::CombinedProjectsHolder *projects)
{
    Ancestors result;
    if (!projects)
        return result;
    const auto &byID = projects->projectsByID();
    for (auto it = byID.cbegin(); it != byID.cend(); ++it) {
        std::vector<Identifier<Project>> chain;
        // A parent chain is never longer than the number of projects; this also ends a loop.
        auto parent = it.value() ? it.value()->parent() : nullptr;
        while (parent && parent->backingEntity() && chain.size() < size_t(byID.size())) {
            chain.push_back(parent->backingEntity()->id);
            parent = parent->parent();
        }
        if (chain.empty())
            continue;
        std::reverse(chain.begin(), chain.end());
        result.insert(it.key().rawValue, std::move(chain));
    }
    return result;
}

} // namespace

std::optional<DetailedGroupSpecifier> ActivityTreeBuilder::specifier(GroupingLevel level, const ActivityWrapper &activity,
                                                                     std::optional<Identifier<Project>> project)
{
    const auto *app = activity.appActivity();
    const auto *task = activity.taskActivity();
    switch (level) {
    case GroupingLevel::Project:
    case GroupingLevel::ProjectHierarchy:
        return DetailedGroupSpecifier::project(project);
    case GroupingLevel::ActivityType:
        return DetailedGroupSpecifier::activityType(activity.type());
    case GroupingLevel::TaskTitle:
        return DetailedGroupSpecifier::taskTitle(task ? task->title : std::nullopt);
    case GroupingLevel::Application:
        if (!app)
            return std::nullopt;
        return DetailedGroupSpecifier::application(app->activity.applicationID);
    case GroupingLevel::WindowTitle:
        if (!app)
            return DetailedGroupSpecifier::taskTitle(task->title);
        return DetailedGroupSpecifier::windowTitle(app->activity.windowTitle);
    case GroupingLevel::Path:
        if (!app)
            return std::nullopt;
        if (!app->activity.documentPath && app->activity.pathComponents.isEmpty())
            return DetailedGroupSpecifier::path(std::nullopt);
        return DetailedGroupSpecifier::path(pathOf(app->activity));
    case GroupingLevel::Hour:
        return DetailedGroupSpecifier::timeSlot(activity.startMs() - activity.startMs() % 3600000);
    case GroupingLevel::Activity:
        return DetailedGroupSpecifier::activity(activity.type(), app ? app->activity.id.rawValue : task->id.rawValue);
    }
    return std::nullopt;
}

namespace {

// The wall-clock hours of a time zone, asked for instants mostly in time order.
class LocalHours {
public:
    explicit LocalHours(QTimeZone zone) : m_zone(std::move(zone)) { }

    // The start of the hour holding ms, and the start of the next one.
    std::pair<qint64, qint64> hourAround(qint64 ms)
    {
        if (ms < m_start || ms >= m_end) {
            const qint64 offset = qint64(m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC))) * 1000;
            const qint64 local = ms + offset;
            const qint64 localHour = local - ((local % 3600000) + 3600000) % 3600000;
            m_start = localHour - offset;
            m_end = m_start + 3600000;
            // A clock change inside the hour leaves it shorter; it never starts after ms.
            m_start = std::min(m_start, ms);
        }
        return {m_start, m_end};
    }

private:
    QTimeZone m_zone;
    qint64 m_start = 0;
    qint64 m_end = 0;
};

} // namespace

ActivityTree ActivityTreeBuilder::build(const Input &input)
{
    ActivityTree tree;
    tree.dateRange = input.dateRange;
    tree.groupingMode = input.groupingMode;
    tree.appActivities = input.appActivities;
    tree.taskActivities = input.taskActivities;
    tree.projects = input.projects;
    BuildNode root;
    // A month's tree takes a while to free; the window that lets go of it last does not wait.
    root.node = Platform::DispatchQueue::makeSharedReleasedOffTheMainThread<ActivityListHierarchyNode>(DetailedGroupSpecifierChain{});
    tree.root = root.node;
    if (!input.groupingMode)
        return tree;

    const bool clip = input.dateRange.isValid() && !input.dateRange.isEmpty();
    const qint64 rangeStart = clip ? input.dateRange.startMs() : std::numeric_limits<qint64>::min();
    const qint64 rangeEnd = clip ? input.dateRange.endMs() : std::numeric_limits<qint64>::max();
    const qint64 nowMs = input.now.isValid() ? input.now.toMSecsSinceEpoch() : Platform::Scheduler::shared().now().toMSecsSinceEpoch();
    const auto appLevels = input.groupingMode->levels(ActivityType::AppActivity);
    const auto taskLevels = input.groupingMode->levels(ActivityType::TaskActivity);
    // Recorded activity inside a time entry is the entry's time where the tree holds both.
    const bool countsCoveredTimeOnce = input.groupingMode->leavesOutAppActivitiesDuringTaskActivities();
    const bool keepsCoveredRows = input.groupingMode->keepsRowsOfCoveredAppActivities();
    const TaskActivityCoverage coverage = countsCoveredTimeOnce ? TaskActivityCoverage::of(
                                              input.coveringTaskActivities ? input.coveringTaskActivities : input.taskActivities, nowMs)
                                                                : TaskActivityCoverage();

    // The step taken at each level by the last activity added. Consecutive activities mostly
    // share their groups (the same title for a while), so comparing with the last step spares
    // the hashing of the specifier and the lookup among its siblings.
    struct LastStep {
        BuildNode *parent = nullptr;
        std::optional<DetailedGroupSpecifier> specifier;
        BuildNode *child = nullptr;
    };
    std::vector<LastStep> lastTaskSteps(taskLevels.size());
    const auto nests = [](const std::vector<GroupingLevel> &levels) {
        return std::find(levels.begin(), levels.end(), GroupingLevel::ProjectHierarchy) != levels.end();
    };
    const Ancestors ancestors = nests(appLevels) || nests(taskLevels) ? ancestorsOfProjects(input.projects.get()) : Ancestors();
    const auto splitsByHour = [](const std::vector<GroupingLevel> &levels) {
        return std::find(levels.begin(), levels.end(), GroupingLevel::Hour) != levels.end();
    };
    const bool appsByHour = splitsByHour(appLevels);
    const bool tasksByHour = splitsByHour(taskLevels);
    const QTimeZone zone = input.zone.isValid() ? input.zone : QTimeZone::systemTimeZone();

    // Adds one stretch of an activity: [start, end) inside the range, of which duration counts.
    auto addStretch = [&](BuildNode &top, const ActivityWrapper &activity, const std::vector<GroupingLevel> &levels,
                          std::optional<Identifier<Project>> project, std::vector<LastStep> &lastSteps, qint64 start, qint64 end,
                          qint64 duration, std::optional<qint64> hourStart) {
        BuildNode *current = &top;
        current->node->addDuration(duration, start, end);
        const auto descend = [&](std::optional<DetailedGroupSpecifier> specifier, LastStep &last) {
            if (last.parent == current && last.specifier == specifier) {
                current = last.child;
                current->node->addDuration(duration, start, end);
                return;
            }
            last.parent = current;
            last.specifier = specifier;
            DetailedGroupSpecifierWithHash key(std::move(*specifier));
            auto found = current->index.find(key);
            BuildNode *next;
            if (found == current->index.end()) {
                auto child = std::make_unique<BuildNode>();
                DetailedGroupSpecifierChain id = current->node->id();
                id.push_back(key);
                child->node = std::make_shared<ActivityListHierarchyNode>(std::move(id));
                next = child.get();
                current->index.emplace(std::move(key), next);
                current->children.push_back(std::move(child));
            } else {
                next = found->second;
            }
            last.child = next;
            current = next;
            current->node->addDuration(duration, start, end);
        };
        for (size_t step = 0; step < levels.size(); ++step) {
            auto specifier = levels[step] == GroupingLevel::Hour && hourStart
                                 ? std::optional(DetailedGroupSpecifier::timeSlot(*hourStart))
                                 : ActivityTreeBuilder::specifier(levels[step], activity, project);
            if (!specifier)
                continue;
            if (levels[step] == GroupingLevel::ProjectHierarchy && project) {
                // The parents' rows come first; they keep no last step of their own, so the
                // project's own row keeps its quick path.
                if (const auto parents = ancestors.constFind(project->rawValue); parents != ancestors.cend()) {
                    for (const Identifier<Project> &parent : *parents) {
                        LastStep uncached;
                        descend(DetailedGroupSpecifier::project(parent), uncached);
                    }
                }
            }
            descend(std::move(specifier), lastSteps[step]);
        }
        current->node->mutableActivities().push_back(activity);
    };

    // Adds an activity: its time inside the range, less what the covering time entries hold
    // when it is recorded activity; by hour, each hour's part on its own.
    auto add = [&](BuildNode &top, const ActivityWrapper &activity, const std::vector<GroupingLevel> &levels,
                   std::optional<Identifier<Project>> project, std::vector<LastStep> &lastSteps, bool byHour, LocalHours &hours,
                   TaskActivityCoverage::Sweep *sweep) {
        if (levels.empty())
            return;
        if (input.selectedProjects && !input.selectedProjects->contains(project ? project->rawValue : 0))
            return;
        const qint64 start = std::max(activity.startMs(), rangeStart);
        const qint64 end = std::min(activity.endMs(nowMs), rangeEnd);
        if (end <= start)
            return;
        const auto counted = [&](qint64 s, qint64 e) { return sweep ? sweep->uncoveredMs(s, e) : e - s; };
        // Recorded activity wholly inside time entries keeps its row where the grouping wants it
        // (to be seen, selected and dragged), with no time of its own: the entries count it.
        const auto addCounted = [&](qint64 s, qint64 e, std::optional<qint64> hourStart) {
            const qint64 duration = counted(s, e);
            if (duration > 0 || !sweep || keepsCoveredRows)
                addStretch(top, activity, levels, project, lastSteps, s, e, duration, hourStart);
        };
        if (!byHour) {
            addCounted(start, end, std::nullopt);
            return;
        }
        for (qint64 position = start; position < end;) {
            const auto [hourStart, hourEnd] = hours.hourAround(position);
            const qint64 partEnd = std::min(end, hourEnd);
            addCounted(position, partEnd, hourStart);
            position = partEnd;
        }
    };

    if (input.appActivities && !appLevels.empty()) {
        const auto &apps = *input.appActivities;
        // Rule matching runs for all activities at once, in parallel.
        std::vector<std::optional<Identifier<Project>>> projects;
        const bool withRules = input.rules && !input.rules->isEmpty();
        if (withRules)
            projects = input.rules->projectsFor(apps, true);
        const auto addRange = [&](BuildNode &into, size_t from, size_t to) {
            std::vector<LastStep> lastSteps(appLevels.size());
            LocalHours hours(zone);
            TaskActivityCoverage::Sweep sweep(coverage);
            TaskActivityCoverage::Sweep *covering = countsCoveredTimeOnce ? &sweep : nullptr;
            for (size_t i = from; i < to; ++i)
                add(into, ActivityWrapper(&apps[i]), appLevels, withRules ? projects[i] : apps[i].activity.projectID, lastSteps, appsByHour,
                    hours, covering);
        };
        // Many activities are grouped in consecutive chunks at once, each into a tree of its
        // own, and the trees then merged in order: the result is the one of a single pass.
        auto &queue = buildingQueue();
        const size_t chunks = std::min<size_t>(
            {maximumBuildChunks, size_t(queue.maximumConcurrency()) + 1, std::max<size_t>(1, apps.size() / activitiesPerBuildChunk)});
        if (chunks < 2) {
            addRange(root, 0, apps.size());
        } else {
            std::vector<BuildNode> chunkRoots(chunks);
            for (size_t chunk = 1; chunk < chunks; ++chunk)
                chunkRoots[chunk].node = std::make_shared<ActivityListHierarchyNode>(DetailedGroupSpecifierChain{});
            queue.concurrentPerform(chunks, [&](size_t chunk) {
                addRange(chunk == 0 ? root : chunkRoots[chunk], apps.size() * chunk / chunks, apps.size() * (chunk + 1) / chunks);
            });
            mergeChunks(root, chunkRoots);
        }
    }
    if (input.taskActivities) {
        LocalHours hours(zone);
        for (const auto &task : *input.taskActivities) {
            if (task.deletedAt)
                continue;
            add(root, ActivityWrapper(&task), taskLevels, task.projectID, lastTaskSteps, tasksByHour, hours, nullptr);
        }
    }
    // The subtrees below the top are finished side by side, then the top on this thread.
    const qint64 thresholdMs = input.durationThreshold.count();
    const bool chronological = input.groupingMode->isChronological();
    std::vector<BuildNode *> subtrees;
    const std::function<void(BuildNode &, size_t)> collect = [&](BuildNode &node, size_t depth) {
        for (auto &child : node.children) {
            if (depth + 1 == sideBySideDepth)
                subtrees.push_back(child.get());
            else
                collect(*child, depth + 1);
        }
    };
    collect(root, 0);
    buildingQueue().concurrentPerform(subtrees.size(), [&](size_t i) { finish(*subtrees[i], input, thresholdMs, chronological); });
    finish(root, input, thresholdMs, chronological, sideBySideDepth);
    return tree;
}

ActivityListHierarchyNode::Pointer ActivityTreeBuilder::adoptIdentities(const ActivityListHierarchyNode::Pointer &fresh,
                                                                        const ActivityListHierarchyNode::Pointer &previous)
{
    if (!fresh || !previous)
        return fresh;
    QHash<DetailedGroupSpecifierChain, ActivityListHierarchyNode::Pointer> old;
    std::vector<ActivityListHierarchyNode *> stack{previous.get()};
    while (!stack.empty()) {
        auto *node = stack.back();
        stack.pop_back();
        old.insert(node->id(), node->shared_from_this());
        for (const auto &child : node->children())
            stack.push_back(child.get());
    }
    // Bottom-up, so a kept node's children are already the kept ones.
    std::function<ActivityListHierarchyNode::Pointer(const ActivityListHierarchyNode::Pointer &)> adopt =
        [&](const ActivityListHierarchyNode::Pointer &node) -> ActivityListHierarchyNode::Pointer {
        for (auto &child : node->mutableChildren())
            child = adopt(child);
        const auto kept = old.value(node->id());
        if (!kept)
            return node;
        kept->moveContentFrom(*node);
        return kept;
    };
    auto root = adopt(fresh);
    std::function<void(const ActivityListHierarchyNode::Pointer &)> relink = [&](const auto &node) {
        for (const auto &child : node->children()) {
            child->setParent(node);
            relink(child);
        }
    };
    root->setParent(nullptr);
    relink(root);
    // The previous nodes not kept are freed with this table: off the window's thread.
    Platform::DispatchQueue::release(std::move(old));
    return root;
}

} // namespace VantryUI
