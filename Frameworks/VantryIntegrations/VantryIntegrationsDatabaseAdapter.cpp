/*
 * Reads the integrations to list and merges fetched projects into the program's database. A merge
 * indexes the stored projects by external ID, then inserts the unknown ones and updates changed
 * titles within one mutate call. Errors take two routes: listing presents them and yields an empty
 * list, while merging returns their text to the caller.
 */
#include "Frameworks/VantryIntegrations/VantryIntegrationsDatabaseAdapter.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include <QHash>

namespace VantryIntegrations {

using VantryDatabase::Integration;
using VantryDatabase::IntegrationProject;

std::vector<Integration> VantryIntegrationsDatabaseAdapter::listedIntegrations()
{
    return m_db.fetchOrPresentErrorAndReturnNil(__FILE__, __LINE__, [this] { return Integration::fetchAll(m_db, false); })
        .value_or(std::vector<Integration>());
}

std::optional<QString> VantryIntegrationsDatabaseAdapter::mergeProjects(VantryDatabase::Identifier<Integration> integrationID,
                                                                        const std::vector<IntegrationProject> &projects)
{
    try {
        m_db.mutate([&](VantryDatabase::DatabaseMutator &mutator) {
            // Stored projects without an external ID stay out of the index, so the merge neither
            // matches nor changes them.
            QHash<QString, IntegrationProject> existing;
            for (const IntegrationProject &project : IntegrationProject::fetch(m_db, integrationID, false))
                if (project.externalID)
                    existing.insert(*project.externalID, project);
            // Taken by value because the integration's identifier is filled in before inserting.
            // Stored projects absent from the incoming list are left as they are.
            for (IntegrationProject project : projects) {
                if (!project.externalID)
                    continue;
                const auto found = existing.constFind(*project.externalID);
                if (found == existing.constEnd()) {
                    project.integrationID = integrationID;
                    // The inserted row joins the index, so a second incoming project with the same
                    // external ID finds it and is not inserted again.
                    existing.insert(*project.externalID, mutator.insertIntegrationProject(project));
                } else if (found->title != project.title) {
                    // Writes the title column alone, leaving the row's other columns untouched.
                    mutator.updateRow(VantryDatabase::DatabaseTable::IntegrationProjects, found->id.rawValue,
                                      {{"title", VantryDatabase::ColumnCodec::optionalString(project.title)}});
                }
            }
        });
        return std::nullopt;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace VantryIntegrations
