#pragma once

#include "Frameworks/VantryDatabase/Entities/FilterWrapper.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

class VirtualGroupingListElement;

// One row of the grouping list: a project, a filter, or an element the list makes up itself
// (a group header, "All Activities"). A value over one snapshot of the holders; two elements
// are equal when they stand for the same thing, even when they come from different snapshots,
// so a selection or an expansion survives a rebuild of the holders.
class GroupingListElement {
public:
    enum class Kind { project, filter, synthetic };

    static GroupingListElement project(std::shared_ptr<const VantryDatabase::ProjectWrapper> wrapper);
    static GroupingListElement filter(std::shared_ptr<const VantryDatabase::FilterWrapper> wrapper);
    static GroupingListElement virtualElement(std::shared_ptr<const VirtualGroupingListElement> element);
    // A made-up row without children, told apart by its identifier.
    static GroupingListElement synthetic(QString identifier, QString title);

    Kind kind() const { return m_kind; }
    // Set for the matching kind only.
    const std::shared_ptr<const VantryDatabase::ProjectWrapper> &projectWrapper() const { return m_project; }
    const std::shared_ptr<const VantryDatabase::FilterWrapper> &filterWrapper() const { return m_filter; }
    const std::shared_ptr<const VirtualGroupingListElement> &virtualGroupingListElement() const { return m_virtual; }
    QString syntheticIdentifier() const;

    QString title() const;
    // The project's colour name, empty for everything else.
    QString color() const;
    // The element this one is shown under among projects or filters (never a group header).
    std::optional<GroupingListElement> parent() const;

    std::vector<GroupingListElement> childElements() const;
    std::vector<GroupingListElement> childElementsWithoutArchived() const;
    std::vector<GroupingListElement> displayedChildElements(bool displaysArchivedElements) const
    {
        return displaysArchivedElements ? childElements() : childElementsWithoutArchived();
    }
    // The element followed by its displayed descendants, depth first.
    std::vector<GroupingListElement> displayableChildrenSubtree(bool displaysArchivedElements = false) const;

    // The stored project or filter is archived (filters never are).
    bool isArchived() const;
    bool isTitleEditable() const;
    bool isGroupHeader() const;
    // The membership that owns a project or a project group; none for personal ones and for
    // everything that is not about projects.
    std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> membershipID() const;

    // A text that names what the element stands for and stays the same across snapshots:
    // "project:12", "filter:3", "projects:personal", "projects:team:4", "filters", "virtual:...".
    QString persistentKey() const;

    bool operator==(const GroupingListElement &other) const;

private:
    explicit GroupingListElement(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    std::shared_ptr<const VantryDatabase::ProjectWrapper> m_project;
    std::shared_ptr<const VantryDatabase::FilterWrapper> m_filter;
    std::shared_ptr<const VirtualGroupingListElement> m_virtual;
};

} // namespace VantryUI
