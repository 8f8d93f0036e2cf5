#pragma once

#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// The title of the personal projects' group while the user belongs to a team.
QString personalProjectsTitle();

// A row the list makes up: a group header (the filters, or the projects of one membership) or
// a row of its own such as "All Activities".
class VirtualGroupingListElement {
public:
    struct RepresentedGroup {
        enum class Case {
            filters,  // the filter group
            projects, // the projects of membershipID (none: the personal projects)
            custom,   // a row of its own, named by identifier
        };
        Case kind = Case::custom;
        std::optional<VantryDatabase::Identifier<VantryDatabase::TeamMembership>> membershipID;
        QString identifier;

        bool operator==(const RepresentedGroup &) const = default;
    };

    static inline const QString allActivitiesIdentifier = QStringLiteral("allActivities");

    static std::shared_ptr<const VirtualGroupingListElement> filtersHeader(std::vector<GroupingListElement> children);
    // membership none: the personal projects; titled "Projects" for a user without teams.
    static std::shared_ptr<const VirtualGroupingListElement> projectsHeader(std::optional<VantryDatabase::TeamMembership> membership,
                                                                            bool userHasTeams, std::vector<GroupingListElement> children);
    static std::shared_ptr<const VirtualGroupingListElement> custom(QString identifier, QString title,
                                                                    std::vector<GroupingListElement> children = {});
    // The row that stands for every activity: selecting it narrows nothing.
    static GroupingListElement allActivities();

    VirtualGroupingListElement(std::optional<VantryDatabase::TeamMembership> membership, RepresentedGroup group, QString title,
                               std::vector<GroupingListElement> children);

    const std::optional<VantryDatabase::TeamMembership> &membership() const { return m_membership; }
    const RepresentedGroup &representedGroup() const { return m_group; }
    const QString &title() const { return m_title; }
    const std::vector<GroupingListElement> &children() const { return m_children; }
    bool isGroupHeader() const { return m_group.kind != RepresentedGroup::Case::custom; }

private:
    std::optional<VantryDatabase::TeamMembership> m_membership;
    RepresentedGroup m_group;
    QString m_title;
    std::vector<GroupingListElement> m_children;
};

} // namespace VantryUI
