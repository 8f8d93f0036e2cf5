#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

QString personalProjectsTitle()
{
    return VTR("Personal Projects", "Grouping List: Title of the group of projects that belong to no team.");
}

VirtualGroupingListElement::VirtualGroupingListElement(std::optional<VantryDatabase::TeamMembership> membership, RepresentedGroup group,
                                                       QString title, std::vector<GroupingListElement> children)
    : m_membership(std::move(membership)), m_group(std::move(group)), m_title(std::move(title)), m_children(std::move(children))
{
}

std::shared_ptr<const VirtualGroupingListElement> VirtualGroupingListElement::filtersHeader(std::vector<GroupingListElement> children)
{
    return std::make_shared<const VirtualGroupingListElement>(
        std::nullopt, RepresentedGroup{RepresentedGroup::Case::filters, std::nullopt, {}},
        VTR("Filters", "Grouping List: Title of the group of filters."), std::move(children));
}

std::shared_ptr<const VirtualGroupingListElement> VirtualGroupingListElement::projectsHeader(
    std::optional<VantryDatabase::TeamMembership> membership, bool userHasTeams, std::vector<GroupingListElement> children)
{
    QString title;
    if (membership)
        title = membership->name;
    else if (userHasTeams)
        title = personalProjectsTitle();
    else
        title = VTR("Projects", "Grouping List: Title of the group of projects for a user without teams.");
    const auto membershipID = membership ? std::optional(membership->id) : std::nullopt;
    return std::make_shared<const VirtualGroupingListElement>(
        std::move(membership), RepresentedGroup{RepresentedGroup::Case::projects, membershipID, {}}, std::move(title), std::move(children));
}

std::shared_ptr<const VirtualGroupingListElement> VirtualGroupingListElement::custom(QString identifier, QString title,
                                                                                     std::vector<GroupingListElement> children)
{
    return std::make_shared<const VirtualGroupingListElement>(
        std::nullopt, RepresentedGroup{RepresentedGroup::Case::custom, std::nullopt, std::move(identifier)}, std::move(title),
        std::move(children));
}

GroupingListElement VirtualGroupingListElement::allActivities()
{
    return GroupingListElement::virtualElement(
        custom(allActivitiesIdentifier, VTR("All Activities", "Grouping List: Title of the row that shows every activity.")));
}

} // namespace VantryUI
