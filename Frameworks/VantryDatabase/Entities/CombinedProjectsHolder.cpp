/*
 * Splits the projects by team membership, builds one ProjectsHolder for each group and merges
 * their wrappers into one table by id. Lookups by id or title then search that merged table across
 * all the groups.
 */
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include <QRegularExpression>

namespace VantryDatabase {

CombinedProjectsHolder::CombinedProjectsHolder(std::vector<Project> projects)
    : m_noProject(std::make_shared<ProjectWrapper>(std::nullopt, std::nullopt))
{
    std::map<std::optional<Identifier<TeamMembership>>, std::vector<Project>> byMembership;
    // Creates the personal group even when no project belongs to it, so that holder(std::nullopt)
    // does not return null.
    byMembership[std::nullopt];
    for (Project &project : projects)
        byMembership[project.membershipID].push_back(std::move(project));
    for (auto &[membership, list] : byMembership) {
        auto holder = std::make_shared<const ProjectsHolder>(membership, std::move(list));
        for (auto it = holder->wrappersByID().cbegin(); it != holder->wrappersByID().cend(); ++it)
            m_byID.insert(it.key(), it.value());
        m_holders.emplace(membership, std::move(holder));
    }
}

std::shared_ptr<const ProjectsHolder> CombinedProjectsHolder::holder(std::optional<Identifier<TeamMembership>> membershipID) const
{
    const auto it = m_holders.find(membershipID);
    return it == m_holders.end() ? nullptr : it->second;
}

std::shared_ptr<const ProjectWrapper> CombinedProjectsHolder::projectWithIDOrName(const QString &reference) const
{
    // Eighteen digits at most always fit a signed 64-bit integer, so the conversion below cannot
    // overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (digits.match(reference).hasMatch()) {
        if (auto byID = wrapper(Identifier<Project>(reference.toLongLong())))
            return byID;
    }
    std::shared_ptr<const ProjectWrapper> found;
    // The hash has no defined order, so the smallest id decides between equal titles: of projects
    // 7 and 3 with the same title, 3 is returned.
    for (auto it = m_byID.cbegin(); it != m_byID.cend(); ++it) {
        const Project &project = *it.value()->backingEntity();
        if (project.title == reference && (!found || project.id < found->backingEntity()->id))
            found = it.value();
    }
    return found;
}

} // namespace VantryDatabase
