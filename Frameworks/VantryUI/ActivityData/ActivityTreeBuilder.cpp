#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include "Platform/Foundation/Scheduler.h"

#include <QHash>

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

void finish(BuildNode &build, const ActivityTreeBuilder::Input &input, qint64 thresholdMs, bool chronological)
{
    std::vector<ActivityListHierarchyNode::Pointer> children;
    children.reserve(build.children.size());
    for (auto &child : build.children) {
        finish(*child, input, thresholdMs, chronological);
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
            titled.emplace_back(input.titleForSpecifier ? input.titleForSpecifier(specifier)
                                                        : specifier.plainStringRepresentation(),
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

} // namespace

std::optional<DetailedGroupSpecifier> ActivityTreeBuilder::specifier(GroupingLevel level, const ActivityWrapper &activity,
                                                                     std::optional<Identifier<Project>> project)
{
    const auto *app = activity.appActivity();
    const auto *task = activity.taskActivity();
    switch (level) {
    case GroupingLevel::Project:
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
    }
    return std::nullopt;
}

ActivityTree ActivityTreeBuilder::build(const Input &input)
{
    ActivityTree tree;
    tree.dateRange = input.dateRange;
    tree.groupingMode = input.groupingMode;
    tree.appActivities = input.appActivities;
    tree.taskActivities = input.taskActivities;
    tree.projects = input.projects;
    BuildNode root;
    root.node = std::make_shared<ActivityListHierarchyNode>(DetailedGroupSpecifierChain{});
    tree.root = root.node;
    if (!input.groupingMode)
        return tree;

    const bool clip = input.dateRange.isValid() && !input.dateRange.isEmpty();
    const qint64 rangeStart = clip ? input.dateRange.startMs() : std::numeric_limits<qint64>::min();
    const qint64 rangeEnd = clip ? input.dateRange.endMs() : std::numeric_limits<qint64>::max();
    const qint64 nowMs = input.now.isValid() ? input.now.toMSecsSinceEpoch() : Platform::Scheduler::shared().now().toMSecsSinceEpoch();
    const auto appLevels = input.groupingMode->levels(ActivityType::AppActivity);
    const auto taskLevels = input.groupingMode->levels(ActivityType::TaskActivity);

    auto add = [&](const ActivityWrapper &activity, const std::vector<GroupingLevel> &levels,
                   std::optional<Identifier<Project>> project) {
        if (levels.empty())
            return;
        if (input.selectedProjects && !input.selectedProjects->contains(project ? project->rawValue : 0))
            return;
        const qint64 start = std::max(activity.startMs(), rangeStart);
        const qint64 end = std::min(activity.endMs(nowMs), rangeEnd);
        if (end <= start)
            return;
        const qint64 duration = end - start;
        BuildNode *current = &root;
        current->node->addDuration(duration, start, end);
        DetailedGroupSpecifierChain chain;
        for (const GroupingLevel level : levels) {
            auto specifier = ActivityTreeBuilder::specifier(level, activity, project);
            if (!specifier)
                continue;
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
            current = next;
            current->node->addDuration(duration, start, end);
        }
        current->node->mutableActivities().push_back(activity);
    };

    if (input.appActivities && !appLevels.empty()) {
        const auto &apps = *input.appActivities;
        if (input.rules && !input.rules->isEmpty()) {
            // Rule matching is the costly part; it runs for all activities at once, in parallel.
            const auto projects = input.rules->projectsFor(apps, true);
            for (size_t i = 0; i < apps.size(); ++i)
                add(ActivityWrapper(&apps[i]), appLevels, projects[i]);
        } else {
            for (const auto &app : apps)
                add(ActivityWrapper(&app), appLevels, app.activity.projectID);
        }
    }
    if (input.taskActivities) {
        for (const auto &task : *input.taskActivities) {
            if (task.deletedAt)
                continue;
            add(ActivityWrapper(&task), taskLevels, task.projectID);
        }
    }
    finish(root, input, input.durationThreshold.count(), input.groupingMode->isChronological());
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
    return root;
}

} // namespace VantryUI
