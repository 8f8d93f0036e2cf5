#pragma once

#include "Frameworks/VantryDatabase/Entities/ProjectsHolder.h"

#include <QHash>

#include <map>
#include <memory>
#include <optional>

namespace VantryDatabase {

// All projects the user sees: the personal tree and one tree per team membership.
class CombinedProjectsHolder {
public:
    explicit CombinedProjectsHolder(std::vector<Project> projects);

    // The holders by membership; the personal projects are under the absent membership.
    const std::map<std::optional<Identifier<TeamMembership>>, std::shared_ptr<const ProjectsHolder>> &holders() const { return m_holders; }
    std::shared_ptr<const ProjectsHolder> holder(std::optional<Identifier<TeamMembership>> membershipID) const;
    const QHash<Identifier<Project>, std::shared_ptr<const ProjectWrapper>> &projectsByID() const { return m_byID; }
    std::shared_ptr<const ProjectWrapper> wrapper(Identifier<Project> id) const { return m_byID.value(id); }
    // A tree root without project, standing for "no project".
    const std::shared_ptr<const ProjectWrapper> &rootWithoutProject() const { return m_noProject; }
    bool isEmpty() const { return m_byID.isEmpty(); }

    // A reference from a link: a decimal identifier of an existing project wins; otherwise the
    // first project (by identifier) whose title equals the text exactly.
    std::shared_ptr<const ProjectWrapper> projectWithIDOrName(const QString &reference) const;

private:
    std::map<std::optional<Identifier<TeamMembership>>, std::shared_ptr<const ProjectsHolder>> m_holders;
    QHash<Identifier<Project>, std::shared_ptr<const ProjectWrapper>> m_byID;
    std::shared_ptr<const ProjectWrapper> m_noProject;
};

} // namespace VantryDatabase
