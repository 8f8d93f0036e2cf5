#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryIntegrations {

// What the integrations code reads and writes of the database.
class IntegrationsDatabaseAdapter {
public:
    virtual ~IntegrationsDatabaseAdapter() = default;
    // The integrations in use (not deleted); empty when they cannot be read (the error is presented).
    virtual std::vector<VantryDatabase::Integration> listedIntegrations() = 0;
    // Adds the projects whose external id the integration does not have yet and retitles those
    // whose title changed; keeps the others. Nothing, or the error's description.
    virtual std::optional<QString> mergeProjects(VantryDatabase::Identifier<VantryDatabase::Integration> integrationID,
                                                 const std::vector<VantryDatabase::IntegrationProject> &projects) = 0;
};

} // namespace VantryIntegrations
