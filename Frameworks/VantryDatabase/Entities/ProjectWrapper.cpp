/*
 * Links projects into a tree and answers questions by walking it. Parents own their children
 * through shared pointers, while children refer back weakly, so no ownership cycle keeps a tree
 * alive. Upward walks therefore see ancestors only while something else holds the tree.
 */
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"

#include <QStringList>

namespace VantryDatabase {

ProjectWrapper::ProjectWrapper(std::optional<Project> backingEntity, std::optional<Identifier<TeamMembership>> membershipID)
    : m_project(std::move(backingEntity)), m_membershipID(membershipID)
{
}

std::optional<Identifier<Project>> ProjectWrapper::projectID() const
{
    if (!m_project)
        return std::nullopt;
    return m_project->id;
}

std::vector<std::shared_ptr<const ProjectWrapper>> ProjectWrapper::childrenWithoutArchived() const
{
    std::vector<std::shared_ptr<const ProjectWrapper>> result;
    for (const auto &child : m_children) {
        if (child->m_project && !child->m_project->isArchived)
            result.push_back(child);
    }
    return result;
}

QString ProjectWrapper::joinedTitleChain() const
{
    QStringList titles;
    std::shared_ptr<const ProjectWrapper> hold;
    for (const ProjectWrapper *node = this; node && node->m_project;) {
        titles.prepend(node->m_project->title);
        // The raw node pointer stays valid only because hold owns the parent. The parent is locked
        // before the assignment releases the previous node.
        hold = node->m_parent.lock();
        node = hold.get();
    }
    return titles.join(QStringLiteral(" ▸ "));
}

bool ProjectWrapper::isTransitivelyArchived() const
{
    std::shared_ptr<const ProjectWrapper> hold;
    for (const ProjectWrapper *node = this; node;) {
        if (node->m_project && node->m_project->isArchived)
            return true;
        hold = node->m_parent.lock();
        node = hold.get();
    }
    return false;
}

void ProjectWrapper::adopt(const std::shared_ptr<ProjectWrapper> &parent, const std::shared_ptr<ProjectWrapper> &child, bool parentIsRoot)
{
    parent->m_children.push_back(child);
    // Top-level projects get no parent link, so upward walks end at them and parent() does not
    // expose the root.
    if (!parentIsRoot)
        child->m_parent = parent;
}

} // namespace VantryDatabase
