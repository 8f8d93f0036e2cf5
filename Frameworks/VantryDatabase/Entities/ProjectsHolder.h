#pragma once

#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"

#include <QHash>

#include <memory>
#include <vector>

namespace VantryDatabase {

// One membership's projects (or the personal ones) as a tree, by identifier and in rule order.
class ProjectsHolder {
public:
    ProjectsHolder(std::optional<Identifier<TeamMembership>> membershipID, std::vector<Project> projects);

    std::optional<Identifier<TeamMembership>> membershipID() const { return m_membershipID; }
    const std::shared_ptr<const ProjectWrapper> &root() const { return m_root; }
    const QHash<Identifier<Project>, std::shared_ptr<const ProjectWrapper>> &wrappersByID() const { return m_byID; }
    std::shared_ptr<const ProjectWrapper> wrapper(Identifier<Project> id) const { return m_byID.value(id); }
    // Ascending ruleListPosition: the last one is tried first.
    const std::vector<std::shared_ptr<const ProjectWrapper>> &byRuleListPosition() const { return m_byRule; }
    bool isEmpty() const { return m_byID.isEmpty(); }

private:
    std::optional<Identifier<TeamMembership>> m_membershipID;
    std::shared_ptr<const ProjectWrapper> m_root;
    QHash<Identifier<Project>, std::shared_ptr<const ProjectWrapper>> m_byID;
    std::vector<std::shared_ptr<const ProjectWrapper>> m_byRule;
};

} // namespace VantryDatabase
