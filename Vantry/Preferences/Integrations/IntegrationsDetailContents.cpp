/*
 * Defines when two detail contents count as the same screen, by comparing the alternative held
 * first and then the data that matters for it.
 */
#include "Vantry/Preferences/Integrations/IntegrationsDetailContents.h"

#include <algorithm>

namespace {

// Makes the comparison independent of fetch order: projects 7, 3 and 3, 7 both give 3, 7.
std::vector<qint64> sortedProjectIdentifiers(const std::vector<VantryDatabase::IntegrationProject> &projects)
{
    std::vector<qint64> ids;
    ids.reserve(projects.size());
    for (const auto &project : projects)
        ids.push_back(project.id.rawValue);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

bool operator==(const IntegrationsDetailContents &a, const IntegrationsDetailContents &b)
{
    // Has to come first: std::get below throws if b holds another alternative.
    if (a.value.index() != b.value.index())
        return false;
    using C = IntegrationsDetailContents;
    if (const auto *add = std::get_if<C::AddIntegration>(&a.value))
        return add->blueprints == std::get<C::AddIntegration>(b.value).blueprints;
    if (const auto *configure = std::get_if<C::ConfigureIntegration>(&a.value)) {
        const auto &other = std::get<C::ConfigureIntegration>(b.value);
        // Integration and projects count by identifier alone, so a change to their other fields
        // leaves the contents equal.
        return configure->integration.id == other.integration.id && configure->descriptor == other.descriptor
               && configure->status == other.status
               && sortedProjectIdentifiers(configure->projects) == sortedProjectIdentifiers(other.projects);
    }
    if (const auto *unrecognized = std::get_if<C::UnrecognizedIntegration>(&a.value))
        return unrecognized->integration.id == std::get<C::UnrecognizedIntegration>(b.value).integration.id;
    // Only NoAvailableBlueprints is left, which carries no data.
    return true;
}
