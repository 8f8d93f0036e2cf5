#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"

#include <algorithm>

namespace VantryUI {

std::vector<DetailedGroupSpecifierWithHash> ActivityListHierarchyNode::types() const
{
    const auto parentNode = parent();
    const size_t inherited = parentNode ? parentNode->m_id.size() : 0;
    return {m_id.begin() + qMin(inherited, m_id.size()), m_id.end()};
}

void ActivityListHierarchyNode::setContent(std::vector<Pointer> children, std::vector<ActivityWrapper> activities, qint64 durationMs,
                                           qint64 startMs, qint64 endMs, qint64 activityCount)
{
    m_children = std::move(children);
    m_activities = std::move(activities);
    m_durationMs = durationMs;
    m_startMs = startMs;
    m_endMs = endMs;
    m_activityCount = activityCount;
}

void ActivityListHierarchyNode::moveContentFrom(ActivityListHierarchyNode &other)
{
    setContent(std::move(other.m_children), std::move(other.m_activities), other.m_durationMs, other.m_startMs, other.m_endMs,
               other.m_activityCount);
}

void ActivityListHierarchyNode::addDuration(qint64 durationMs, qint64 startMs, qint64 endMs)
{
    m_durationMs += durationMs;
    m_startMs = std::min(m_startMs, startMs);
    m_endMs = std::max(m_endMs, endMs);
    ++m_activityCount;
}

std::optional<ActivityListHierarchyNode::ClosestItem> ActivityListHierarchyNode::closestItem(const QDateTime &to,
                                                                                             bool onlyCalculateDistanceToEdges,
                                                                                             qint64 nowMs) const
{
    const qint64 t = to.toMSecsSinceEpoch();
    auto distance = [&](qint64 start, qint64 end) -> qint64 {
        if (t >= start && t < end && !onlyCalculateDistanceToEdges)
            return 0;
        return std::min(std::abs(t - start), std::abs(t - end));
    };
    std::optional<ClosestItem> best;
    auto consider = [&](ClosestItem candidate) {
        if (!best || candidate.distanceMs < best->distanceMs)
            best = candidate;
    };
    for (const auto &activity : m_activities)
        consider({this, activity, distance(activity.startMs(), activity.endMs(nowMs))});
    for (const auto &child : m_children) {
        // A child whose span lies further away than the best so far cannot hold a nearer one.
        if (best && child->m_startMs <= child->m_endMs
            && std::min(std::abs(t - child->m_startMs), std::abs(t - child->m_endMs)) > best->distanceMs
            && (t < child->m_startMs || t >= child->m_endMs))
            continue;
        if (auto inner = child->closestItem(to, onlyCalculateDistanceToEdges, nowMs))
            consider(*inner);
    }
    if (!best && m_activityCount > 0 && m_children.empty())
        best = ClosestItem{this, std::nullopt, distance(m_startMs, m_endMs)};
    return best;
}

std::vector<ActivityWrapper> ActivityListHierarchyNode::activityTree() const
{
    std::vector<ActivityWrapper> result(m_activities);
    for (const auto &child : m_children) {
        const auto below = child->activityTree();
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

std::optional<ActivityWrapper> ActivityListHierarchyNode::firstActivity(const std::function<bool(const ActivityWrapper &)> &matches) const
{
    for (const ActivityWrapper &activity : m_activities) {
        if (matches(activity))
            return activity;
    }
    for (const auto &child : m_children) {
        if (auto found = child->firstActivity(matches))
            return found;
    }
    return std::nullopt;
}

std::optional<ActivityListHierarchyNode::TimerSuggestion> ActivityListHierarchyNode::timerSuggestion() const
{
    const auto contribution = [](const ActivityListHierarchyNode &node) -> std::optional<TimerSuggestion> {
        std::optional<qint64> projectID;
        std::optional<QString> title;
        bool projectMissing = true;
        for (const auto &type : node.types()) {
            const DetailedGroupSpecifier &specifier = type.specifier;
            if (specifier.kind() == DetailedGroupSpecifier::Kind::Project) {
                if (const auto id = specifier.projectID()) {
                    projectID = id->rawValue;
                    projectMissing = false;
                }
            } else if (specifier.kind() == DetailedGroupSpecifier::Kind::TaskTitle && specifier.hasValue()) {
                title = specifier.text();
            }
        }
        if (projectMissing && !title)
            return std::nullopt;
        return TimerSuggestion{projectMissing ? std::nullopt : projectID, title};
    };
    if (isRoot())
        return std::nullopt;
    const auto own = contribution(*this);
    if (!own)
        return std::nullopt;
    TimerSuggestion result;
    std::vector<const ActivityListHierarchyNode *> chain;
    for (auto node = parent(); node && !node->isRoot(); node = node->parent())
        chain.insert(chain.begin(), node.get());
    chain.push_back(this);
    for (const auto *node : chain) {
        const auto part = node == this ? own : contribution(*node);
        if (!part)
            continue;
        if (part->projectID)
            result.projectID = part->projectID;
        if (part->title)
            result.title = part->title;
    }
    return result;
}

} // namespace VantryUI
