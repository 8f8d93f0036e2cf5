/*
 * Answers each question about a row by switching on its kind and reading the one pointer that kind
 * uses; the factories set that pointer and leave the others null. The accessors check it before
 * use, so a row around a null wrapper gives empty answers. Parents and children are made on demand
 * as new values, not stored. Identity has two forms, operator== and persistentKey(), which go by
 * what a row stands for and not by its title; the item model finds rows by key and confirms them
 * by equality, so a change to one has to consider the other.
 */
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"

#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

namespace VantryUI {

using VantryDatabase::FilterWrapper;
using VantryDatabase::ProjectWrapper;

GroupingListElement GroupingListElement::project(std::shared_ptr<const ProjectWrapper> wrapper)
{
    GroupingListElement element(Kind::project);
    element.m_project = std::move(wrapper);
    return element;
}

GroupingListElement GroupingListElement::filter(std::shared_ptr<const FilterWrapper> wrapper)
{
    GroupingListElement element(Kind::filter);
    element.m_filter = std::move(wrapper);
    return element;
}

GroupingListElement GroupingListElement::virtualElement(std::shared_ptr<const VirtualGroupingListElement> virtualElement)
{
    GroupingListElement element(Kind::synthetic);
    element.m_virtual = std::move(virtualElement);
    return element;
}

// The identifier ends up in the represented group, which is where syntheticIdentifier(), equality
// and the key look for it.
GroupingListElement GroupingListElement::synthetic(QString identifier, QString title)
{
    return virtualElement(VirtualGroupingListElement::custom(std::move(identifier), std::move(title)));
}

// Tests the pointer and not the kind; projects and filters have none and give an empty text.
QString GroupingListElement::syntheticIdentifier() const
{
    return m_virtual ? m_virtual->representedGroup().identifier : QString();
}

QString GroupingListElement::title() const
{
    switch (m_kind) {
    case Kind::project:
        return m_project && m_project->backingEntity() ? m_project->backingEntity()->title : QString();
    case Kind::filter:
        return m_filter ? m_filter->title() : QString();
    case Kind::synthetic:
        return m_virtual ? m_virtual->title() : QString();
    }
    return {};
}

QString GroupingListElement::color() const
{
    if (m_kind == Kind::project && m_project && m_project->backingEntity())
        return m_project->backingEntity()->color;
    return {};
}

// The two trees mark their top differently: a project stops at a parent that is the root, a filter
// at a parent without a stored filter. In both cases the row counts as top level, since the root
// is never shown.
std::optional<GroupingListElement> GroupingListElement::parent() const
{
    if (m_kind == Kind::project && m_project) {
        if (auto parent = m_project->parent(); parent && !parent->isRoot())
            return project(std::move(parent));
    } else if (m_kind == Kind::filter && m_filter) {
        if (auto parent = m_filter->parent(); parent && parent->backingEntity())
            return filter(std::move(parent));
    }
    return std::nullopt;
}

std::vector<GroupingListElement> GroupingListElement::childElements() const
{
    std::vector<GroupingListElement> children;
    switch (m_kind) {
    case Kind::project:
        if (m_project)
            for (const auto &child : m_project->children())
                children.push_back(project(child));
        break;
    case Kind::filter:
        if (m_filter)
            for (const auto &child : m_filter->children())
                children.push_back(filter(child));
        break;
    case Kind::synthetic:
        if (m_virtual)
            children = m_virtual->children();
        break;
    }
    return children;
}

// Drops direct children only. Whatever lies below an archived child disappears with it as long as
// callers descend through the children returned here.
std::vector<GroupingListElement> GroupingListElement::childElementsWithoutArchived() const
{
    std::vector<GroupingListElement> children = childElements();
    std::erase_if(children, [](const GroupingListElement &child) { return child.isArchived(); });
    return children;
}

// The element itself is included even when it is archived. For A with children B and archived D,
// where B has child C, the result is A, B, C, and with archived elements displayed A, B, C, D.
std::vector<GroupingListElement> GroupingListElement::displayableChildrenSubtree(bool displaysArchivedElements) const
{
    std::vector<GroupingListElement> result{*this};
    for (const GroupingListElement &child : displayedChildElements(displaysArchivedElements)) {
        auto subtree = child.displayableChildrenSubtree(displaysArchivedElements);
        result.insert(result.end(), std::make_move_iterator(subtree.begin()), std::make_move_iterator(subtree.end()));
    }
    return result;
}

bool GroupingListElement::isArchived() const
{
    return m_kind == Kind::project && m_project && m_project->backingEntity() && m_project->backingEntity()->isArchived;
}

// Says only that there is a stored title to change; whether the user may change it is a separate
// question, which the item model puts to its view model.
bool GroupingListElement::isTitleEditable() const
{
    switch (m_kind) {
    case Kind::project:
        return m_project && m_project->backingEntity();
    case Kind::filter:
        return m_filter && m_filter->backingEntity();
    case Kind::synthetic:
        return false;
    }
    return false;
}

bool GroupingListElement::isGroupHeader() const
{
    return m_kind == Kind::synthetic && m_virtual && m_virtual->isGroupHeader();
}

std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> GroupingListElement::membershipID() const
{
    if (m_kind == Kind::project && m_project)
        return m_project->membershipID();
    // Of the made-up rows only a projects group can carry a membership.
    if (m_kind == Kind::synthetic && m_virtual
        && m_virtual->representedGroup().kind == VirtualGroupingListElement::RepresentedGroup::Case::projects)
        return m_virtual->representedGroup().membershipID;
    return std::nullopt;
}

// The prefix keeps a project and a filter with the same number apart, as in "project:3" and
// "filter:3".
QString GroupingListElement::persistentKey() const
{
    switch (m_kind) {
    case Kind::project:
        if (m_project && m_project->projectID())
            return QStringLiteral("project:") + m_project->projectID()->toString();
        // All projects without an identifier share this key, so a list that keeps one row per key
        // shows just one of them.
        return QStringLiteral("project:none");
    case Kind::filter:
        if (m_filter && m_filter->backingEntity())
            return QStringLiteral("filter:") + m_filter->backingEntity()->id.toString();
        return QStringLiteral("filter:none");
    case Kind::synthetic: {
        if (!m_virtual)
            return QStringLiteral("virtual:");
        const auto &group = m_virtual->representedGroup();
        switch (group.kind) {
        case VirtualGroupingListElement::RepresentedGroup::Case::filters:
            return QStringLiteral("filters");
        case VirtualGroupingListElement::RepresentedGroup::Case::projects:
            // A projects group without a membership is the personal one.
            return group.membershipID ? QStringLiteral("projects:team:") + group.membershipID->toString()
                                      : QStringLiteral("projects:personal");
        case VirtualGroupingListElement::RepresentedGroup::Case::custom:
            return QStringLiteral("virtual:") + group.identifier;
        }
    }
    }
    return {};
}

// Sharing a pointer settles it at once; otherwise identifiers decide. Titles, colours and children
// are not compared, so a renamed project still equals its earlier self, and whoever shows rows has
// to detect such changes separately.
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
        // The membership counts here but is not part of the key, so two projects with equal keys
        // can still be unequal.
        return m_project->projectID() == other.m_project->projectID() && m_project->membershipID() == other.m_project->membershipID();
    case Kind::filter: {
        if (m_filter == other.m_filter)
            return true;
        if (!m_filter || !other.m_filter)
            return false;
        const auto &a = m_filter->backingEntity();
        const auto &b = other.m_filter->backingEntity();
        // Two filters without a stored entity equal each other; one with and one without do not.
        return a && b ? a->id == b->id : (!a && !b);
    }
    case Kind::synthetic:
        if (m_virtual == other.m_virtual)
            return true;
        if (!m_virtual || !other.m_virtual)
            return false;
        return m_virtual->representedGroup() == other.m_virtual->representedGroup();
    }
    return false;
}

} // namespace VantryUI
