/*
 * Builds list elements of three kinds, projects, filters and synthetic groups, so that a list can
 * treat them alike. A factory fills only the fields its kind uses; title(), parent() and the
 * comparison therefore look at the kind first and then at those fields, allowing for a null
 * wrapper.
 */
#include "Vantry/ActivityLists/GroupingListElement.h"

GroupingListElement GroupingListElement::project(std::shared_ptr<const VantryDatabase::ProjectWrapper> wrapper)
{
    GroupingListElement element(Kind::project);
    element.m_project = std::move(wrapper);
    return element;
}

GroupingListElement GroupingListElement::filter(std::shared_ptr<const VantryDatabase::FilterWrapper> wrapper)
{
    GroupingListElement element(Kind::filter);
    element.m_filter = std::move(wrapper);
    return element;
}

GroupingListElement GroupingListElement::synthetic(QString identifier, QString title)
{
    GroupingListElement element(Kind::synthetic);
    element.m_identifier = std::move(identifier);
    element.m_title = std::move(title);
    return element;
}

QString GroupingListElement::title() const
{
    switch (m_kind) {
    case Kind::project:
        return m_project && m_project->backingEntity() ? m_project->backingEntity()->title : QString();
    case Kind::filter:
        return m_filter ? m_filter->title() : QString();
    case Kind::synthetic:
        return m_title;
    }
    return {};
}

std::optional<GroupingListElement> GroupingListElement::parent() const
{
    if (m_kind == Kind::project && m_project) {
        // The root project is not reported as a parent, so a loop that climbs with parent() ends
        // at a top-level project.
        if (auto parent = m_project->parent(); parent && !parent->isRoot())
            return project(std::move(parent));
    } else if (m_kind == Kind::filter && m_filter) {
        // For filters the climb ends at a parent wrapper without a backing entity.
        if (auto parent = m_filter->parent(); parent && parent->backingEntity())
            return filter(std::move(parent));
    }
    return std::nullopt;
}

bool GroupingListElement::operator==(const GroupingListElement &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::project:
        if (m_project == other.m_project)
            return true;
        if (!m_project || !other.m_project)
            return false;
        // Two wrappers of one project are equal, but the membership counts too: project 5 under
        // membership 1 is not project 5 under membership 2.
        return m_project->projectID() == other.m_project->projectID()
            && m_project->membershipID() == other.m_project->membershipID();
    case Kind::filter: {
        if (m_filter == other.m_filter)
            return true;
        if (!m_filter || !other.m_filter)
            return false;
        const auto &a = m_filter->backingEntity();
        const auto &b = other.m_filter->backingEntity();
        // Two wrappers that both lack an entity are equal; one with and one without are not.
        return a && b ? a->id == b->id : (!a && !b);
    }
    case Kind::synthetic:
        // The title plays no part, so a group whose title changes still matches.
        return m_identifier == other.m_identifier;
    }
    return false;
}
