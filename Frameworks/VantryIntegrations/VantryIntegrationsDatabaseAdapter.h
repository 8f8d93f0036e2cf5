/*
 * Declares the database-backed implementation of IntegrationsDatabaseAdapter, which lists
 * integrations and merges their projects through one borrowed database reference.
 */
#pragma once

#include "Frameworks/VantryIntegrations/IntegrationsDatabaseAdapter.h"

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryIntegrations {

// The adapter over the program's database.
class VantryIntegrationsDatabaseAdapter final : public IntegrationsDatabaseAdapter {
public:
    // db: not owned; must outlive the adapter.
    explicit VantryIntegrationsDatabaseAdapter(VantryDatabase::PotentiallyMutableDatabase &db) : m_db(db) { }

    std::vector<VantryDatabase::Integration> listedIntegrations() override;
    // Returns nothing on success, otherwise the failure's description; exceptions derived from
    // std::exception do not reach the caller.
    std::optional<QString> mergeProjects(VantryDatabase::Identifier<VantryDatabase::Integration> integrationID,
                                         const std::vector<VantryDatabase::IntegrationProject> &projects) override;

private:
    // Being a reference, it cannot be pointed at another database after construction.
    VantryDatabase::PotentiallyMutableDatabase &m_db;
};

} // namespace VantryIntegrations
