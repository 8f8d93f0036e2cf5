#pragma once

#include "Frameworks/VantryDatabase/Entities/Project.h"

#include <memory>
#include <optional>
#include <vector>

namespace VantryDatabase {

// A node of one membership's project tree. The root node of each tree has no backing project.
class ProjectWrapper {
public:
    ProjectWrapper(std::optional<Project> backingEntity, std::optional<Identifier<TeamMembership>> membershipID);

    const std::optional<Project> &backingEntity() const { return m_project; }
    std::optional<Identifier<Project>> projectID() const;
    std::optional<Identifier<TeamMembership>> membershipID() const { return m_membershipID; }
    // Nothing at the top level (and for the root).
    std::shared_ptr<const ProjectWrapper> parent() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<const ProjectWrapper>> &children() const { return m_children; }
    std::vector<std::shared_ptr<const ProjectWrapper>> childrenWithoutArchived() const;
    bool isRoot() const { return !m_project.has_value(); }

    // "Parent ▸ Child" from the top level down.
    QString joinedTitleChain() const;
    // Whether this project or one of its ancestors is archived.
    bool isTransitivelyArchived() const;
    bool canSortChildrenAlphabetically() const { return m_children.size() > 1; }

    // For building trees only.
    static void adopt(const std::shared_ptr<ProjectWrapper> &parent, const std::shared_ptr<ProjectWrapper> &child, bool parentIsRoot);

private:
    std::optional<Project> m_project;
    std::optional<Identifier<TeamMembership>> m_membershipID;
    std::weak_ptr<const ProjectWrapper> m_parent;
    std::vector<std::shared_ptr<const ProjectWrapper>> m_children;
};

} // namespace VantryDatabase
