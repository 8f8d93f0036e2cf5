/*
 * Walks the node tree of the project outline and asks the given callback which rows are open. One
 * walk splits an open row's time between itself and its project rows and collects seconds by
 * project; the other maps the projects inside closed rows to the row that hides them. Without a
 * root or a callback, the first gives no result and the second an empty map.
 */
#include "Vantry/Dashboard/ProjectListDurations.h"

#include "Vantry/Dashboard/KeyedCollections.h"

using VantryUI::DetailedGroupSpecifier;

namespace ProjectListDurations {

bool isProjectRow(const Node &node)
{
    const auto types = node.types();
    return !types.empty() && types.front().specifier.kind() == DetailedGroupSpecifier::Kind::Project;
}

std::optional<qint64> projectIdentifier(const Node &node)
{
    const auto types = node.types();
    if (types.empty() || types.front().specifier.kind() != DetailedGroupSpecifier::Kind::Project)
        return std::nullopt;
    const auto id = types.front().specifier.projectID();
    return id ? std::optional<qint64>(id->rawValue) : std::nullopt;
}

namespace {

using Pair = std::pair<std::optional<qint64>, double>;

void collectVisibleDurations(const Node &node, const IsExpanded &isExpanded, std::vector<Pair> &pairs)
{
    // Under a root of 100 s, an open project A of 60 s holding a project B of 20 s gives B 20 and
    // A 40; closed, A counts 60. The root has no parent and is taken as open without asking.
    double remaining = node.duration();
    if (!node.parent() || isExpanded(node)) {
        for (const auto &child : node.children()) {
            if (!child || !isProjectRow(*child))
                continue; // its time stays with this row
            collectVisibleDurations(*child, isExpanded, pairs);
            remaining -= child->duration();
        }
    }
    if (isProjectRow(node))
        pairs.emplace_back(projectIdentifier(node), remaining);
}

void recordDescendants(const Node &node, qint64 closedRow, QHash<qint64, qint64> &map)
{
    // Goes through rows of other kinds as well, so with project C inside B inside the closed A,
    // both B and C map to A.
    for (const auto &child : node.children()) {
        if (!child)
            continue;
        recordDescendants(*child, closedRow, map);
        if (isProjectRow(*child)) {
            if (const auto id = projectIdentifier(*child))
                map.insert(*id, closedRow);
        }
    }
}

void collectCollapsed(const Node &node, const IsExpanded &isExpanded, QHash<qint64, qint64> &map)
{
    for (const auto &child : node.children()) {
        if (!child)
            continue;
        if (isExpanded(*child)) {
            collectCollapsed(*child, isExpanded, map);
            continue;
        }
        // A closed row is never walked further.
        if (isProjectRow(*child)) {
            // A closed row without a project ID adds nothing for the projects inside it.
            if (const auto id = projectIdentifier(*child))
                recordDescendants(*child, *id, map);
        }
    }
}

} // namespace

std::optional<VantryDatabase::ItemDurations> visibleDurations(const Node *root, const IsExpanded &isExpanded)
{
    if (!root || !isExpanded)
        return std::nullopt;
    std::vector<Pair> pairs;
    collectVisibleDurations(*root, isExpanded, pairs);
    auto [concrete, unassigned] = keyedDictionarySeparatingUnkeyed(pairs, [](const Pair &pair) { return pair; });
    return VantryDatabase::ItemDurations(std::move(concrete), root->duration(), unassigned);
}

QHash<qint64, qint64> collapsedProjectsMap(const Node *root, const IsExpanded &isExpanded)
{
    QHash<qint64, qint64> map;
    if (!root || !isExpanded)
        return map;
    collectCollapsed(*root, isExpanded, map);
    return map;
}

bool shareEnabled(const Node *root)
{
    return root && !root->children().empty();
}

} // namespace ProjectListDurations
