#pragma once

#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"
#include "Frameworks/VantryUI/ActivityData/DetailedGroupSpecifier.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// A group of an activity tree. The root has an empty id. Groups of the deepest level hold
// their activities (in time order); the others hold child groups. Nodes are built on the data
// processing queue, then handed to the main thread, which alone reads and changes them from
// then on; a rebuild moves the new content into the nodes that already had the same id, so
// objects that a list holds (its selection, its open rows) stay valid.
class ActivityListHierarchyNode : public std::enable_shared_from_this<ActivityListHierarchyNode> {
public:
    using Pointer = std::shared_ptr<ActivityListHierarchyNode>;

    ActivityListHierarchyNode(DetailedGroupSpecifierChain id) : m_id(std::move(id)) { }

    const DetailedGroupSpecifierChain &id() const { return m_id; }
    // The specifiers this node adds to its parent's id.
    std::vector<DetailedGroupSpecifierWithHash> types() const;
    std::shared_ptr<ActivityListHierarchyNode> parent() const { return m_parent.lock(); }
    const std::vector<Pointer> &children() const { return m_children; }
    const std::vector<ActivityWrapper> &activities() const { return m_activities; }
    bool isRoot() const { return m_id.empty(); }
    // Every activity under this node, depth first in child order.
    std::vector<ActivityWrapper> activityTree() const;
    // The first activity of activityTree() that matches, found without collecting the tree.
    std::optional<ActivityWrapper> firstActivity(const std::function<bool(const ActivityWrapper &)> &matches) const;

    // The project and title a new timer started from this row would take. The row itself
    // decides whether there is one; each part comes from the deepest level providing it.
    struct TimerSuggestion {
        std::optional<qint64> projectID;
        std::optional<QString> title;
        bool operator==(const TimerSuggestion &) const = default;
    };
    std::optional<TimerSuggestion> timerSuggestion() const;

    // Seconds spent, inside the tree's date range, on everything under this node (groups
    // hidden by a duration threshold included).
    double duration() const { return double(m_durationMs) / 1000.0; }
    qint64 durationMs() const { return m_durationMs; }
    // The earliest start and the latest end of what it holds, clipped to the date range.
    qint64 startMs() const { return m_startMs; }
    qint64 endMs() const { return m_endMs; }
    qint64 activityCount() const { return m_activityCount; }

    // The activity (or, without activities, the node) under this node nearest to an instant:
    // distance 0 inside an activity, else to its nearer edge; with onlyCalculateDistanceToEdges
    // the distance to the nearer edge even inside. Nothing for an empty node.
    struct ClosestItem {
        const ActivityListHierarchyNode *node = nullptr;
        std::optional<ActivityWrapper> activity;
        qint64 distanceMs = 0;
    };
    std::optional<ClosestItem> closestItem(const QDateTime &to, bool onlyCalculateDistanceToEdges, qint64 nowMs) const;

    // For the tree builder.
    void setContent(std::vector<Pointer> children, std::vector<ActivityWrapper> activities, qint64 durationMs, qint64 startMs, qint64 endMs,
                    qint64 activityCount);
    void moveContentFrom(ActivityListHierarchyNode &other);
    void setParent(const Pointer &parent) { m_parent = parent; }
    std::vector<Pointer> &mutableChildren() { return m_children; }
    std::vector<ActivityWrapper> &mutableActivities() { return m_activities; }
    void addDuration(qint64 durationMs, qint64 startMs, qint64 endMs);

private:
    DetailedGroupSpecifierChain m_id;
    std::weak_ptr<ActivityListHierarchyNode> m_parent;
    std::vector<Pointer> m_children;
    std::vector<ActivityWrapper> m_activities;
    qint64 m_durationMs = 0;
    qint64 m_startMs = std::numeric_limits<qint64>::max();
    qint64 m_endMs = std::numeric_limits<qint64>::min();
    qint64 m_activityCount = 0;
};

} // namespace VantryUI
