/*
 * Arranges a flat list of projects into a tree, an index by id and a rule order, all sharing the
 * same nodes. Sorting comes first, because children are adopted in list order.
 */
#include "Frameworks/VantryDatabase/Entities/ProjectsHolder.h"

#include <algorithm>

namespace VantryDatabase {

ProjectsHolder::ProjectsHolder(std::optional<Identifier<TeamMembership>> membershipID, std::vector<Project> projects)
    : m_membershipID(membershipID)
{
    std::stable_sort(projects.begin(), projects.end(), [](const Project &a, const Project &b) {
        return a.listPosition != b.listPosition ? a.listPosition < b.listPosition : a.id < b.id;
    });
    auto root = std::make_shared<ProjectWrapper>(std::nullopt, membershipID);
    QHash<Identifier<Project>, std::shared_ptr<ProjectWrapper>> nodes;
    // Every node exists before any linking, since a child may be listed ahead of its parent.
    for (const Project &project : projects)
        nodes.insert(project.id, std::make_shared<ProjectWrapper>(project, membershipID));
    for (const Project &project : projects) {
        const auto &node = nodes[project.id];
        // A parent that is missing, or that would close a loop, puts the project at the top.
        std::shared_ptr<ProjectWrapper> parent;
        if (project.parentID && nodes.contains(*project.parentID)) {
            parent = nodes[*project.parentID];
            size_t steps = 0;
            for (auto ancestor = parent; ancestor;) {
                // The walk follows stored parent ids, not links made so far. If A and B name each
                // other, each walk returns to its start and both go to the top. A project hanging
                // below such a loop never meets itself, so the step limit ends its walk: with 3
                // projects, at the fourth step.
                if (ancestor == node || ++steps > projects.size()) {
                    parent.reset();
                    break;
                }
                const auto &p = ancestor->backingEntity();
                ancestor = (p && p->parentID && nodes.contains(*p->parentID)) ? nodes[*p->parentID] : nullptr;
            }
        }
        if (parent)
            ProjectWrapper::adopt(parent, node, false);
        else
            ProjectWrapper::adopt(root, node, true);
        m_byID.insert(project.id, node);
        m_byRule.push_back(node);
    }
    std::stable_sort(m_byRule.begin(), m_byRule.end(), [](const auto &a, const auto &b) {
        const Project &pa = *a->backingEntity();
        const Project &pb = *b->backingEntity();
        // ProjectRuleSet reads this order backwards, so of two equal positions the higher id is
        // tried first.
        return pa.ruleListPosition != pb.ruleListPosition ? pa.ruleListPosition < pb.ruleListPosition : pa.id < pb.id;
    });
    m_root = root;
}

} // namespace VantryDatabase
