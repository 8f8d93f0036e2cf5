#pragma once

#include "Frameworks/VantryDatabase/FilterWrapper.h"
#include "Frameworks/VantryDatabase/ProjectWrapper.h"

#include <QString>

#include <memory>

// One row of the grouping list: a project, a filter, or an element the list makes up itself
// (such as "All Activities"). Two elements are equal when they stand for the same thing, even
// when they come from different snapshots of the projects or filters.
class GroupingListElement {
public:
    enum class Kind { project, filter, synthetic };

    static GroupingListElement project(std::shared_ptr<const VantryDatabase::ProjectWrapper> wrapper);
    static GroupingListElement filter(std::shared_ptr<const VantryDatabase::FilterWrapper> wrapper);
    static GroupingListElement synthetic(QString identifier, QString title);

    Kind kind() const { return m_kind; }
    // Set for the matching kind only.
    const std::shared_ptr<const VantryDatabase::ProjectWrapper> &projectWrapper() const { return m_project; }
    const std::shared_ptr<const VantryDatabase::FilterWrapper> &filterWrapper() const { return m_filter; }
    QString syntheticIdentifier() const { return m_identifier; }

    QString title() const;
    // The element this one is shown under in the list, if any.
    std::optional<GroupingListElement> parent() const;

    bool operator==(const GroupingListElement &other) const;

private:
    GroupingListElement(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::shared_ptr<const VantryDatabase::ProjectWrapper> m_project;
    std::shared_ptr<const VantryDatabase::FilterWrapper> m_filter;
    QString m_identifier;
    QString m_title;
};
