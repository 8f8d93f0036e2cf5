#pragma once

#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"

#include <QHash>

#include <functional>
#include <optional>

// What the per-project card's pie shows of the project outline as the user sees it: an open
// project row is split into its sub-project rows, a closed one counts whole.
namespace ProjectListDurations {

using Node = VantryUI::ActivityListHierarchyNode;
// Whether the outline shows the node's row open; empty when the outline does not exist yet.
using IsExpanded = std::function<bool(const Node &)>;

// Whether the node is a project row, and its project (none for the unassigned row).
bool isProjectRow(const Node &node);
std::optional<qint64> projectIdentifier(const Node &node);

// Seconds per visible project row (sub-project time taken out of open rows); the unassigned
// row's time as unassigned; the root's time as the total. Absent without an outline.
std::optional<VantryDatabase::ItemDurations> visibleDurations(const Node *root, const IsExpanded &isExpanded);

// For every project hidden inside a closed project row: that row's project.
QHash<qint64, qint64> collapsedProjectsMap(const Node *root, const IsExpanded &isExpanded);

// Sharing needs at least one top-level row.
bool shareEnabled(const Node *root);

} // namespace ProjectListDurations
