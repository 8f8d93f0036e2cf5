/*
 * Describes the model's tables to generic code: which ones there are, and the SQL name and columns
 * of each. The list, the set and the definitions are keyed by the same enum but written out by
 * hand, so a new table needs an entry in both the list and the map. The vector and the map are
 * built once, on first use, and shared by reference for the life of the process.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"

#include <map>

namespace VantryDatabase {

const std::vector<DatabaseTable> &allTables()
{
    // allTablesSet() is filled from this list, so a table left out here is missing from the set as
    // well.
    static const std::vector<DatabaseTable> tables = {
        DatabaseTable::Applications,      DatabaseTable::Devices,         DatabaseTable::AppActivities, DatabaseTable::Projects,
        DatabaseTable::TaskActivities,    DatabaseTable::Filters,         DatabaseTable::Integrations,  DatabaseTable::IntegrationProjects,
        DatabaseTable::SyncedPreferences, DatabaseTable::TeamMemberships,
    };
    return tables;
}

// Builds a fresh set on each call, which the caller may change freely.
DatabaseTables allTablesSet()
{
    DatabaseTables set;
    for (DatabaseTable t : allTables())
        set.insert(t);
    return set;
}

// Answers the definition by reference into a static map, so it may be kept. For Devices it gives
// the name "devices" and the columns "uuid" and "name"; "id" is left out.
const TableDefinition &tableDefinition(DatabaseTable table)
{
    // Must match the CREATE TABLE statements of the schema; a test compares them.
    static const std::map<DatabaseTable, TableDefinition> definitions = {
        {DatabaseTable::Applications, {"applications", {"bundle_identifier", "title", "executable", "color"}}},
        {DatabaseTable::Devices, {"devices", {"uuid", "name"}}},
        {DatabaseTable::AppActivities,
         {"app_activities",
          {"start_ms", "end_ms", "application_id", "window_title", "document_path", "document_title", "path_components", "is_private",
           "project_id", "device_id", "is_sample"}}},
        {DatabaseTable::Projects,
         {"projects",
          {"membership_id", "parent_id", "list_position", "title", "color", "productivity_score", "predicate", "rule_list_position",
           "is_archived", "is_sample", "property_bag", "created_ms", "modified_ms"}}},
        {DatabaseTable::TaskActivities,
         {"task_activities",
          {"start_ms", "end_ms", "title", "notes", "project_id", "billing_status", "is_running", "device_id", "is_sample", "property_bag",
           "created_ms", "modified_ms", "deleted_ms"}}},
        {DatabaseTable::Filters,
         {"filters", {"parent_id", "list_position", "title", "predicate", "is_sample", "property_bag", "created_ms", "modified_ms"}}},
        {DatabaseTable::Integrations,
         {"integrations", {"descriptor", "title", "configuration", "status", "created_ms", "modified_ms", "deleted_ms"}}},
        {DatabaseTable::IntegrationProjects, {"integration_projects", {"integration_id", "external_id", "title", "is_hidden"}}},
        {DatabaseTable::SyncedPreferences, {"synced_preferences", {"key", "value"}}},
        {DatabaseTable::TeamMemberships,
         {"team_memberships", {"team_name", "permissions", "shared_operations", "is_active", "bills_time"}}},
    };
    // at() throws std::out_of_range for a table without an entry, where operator[] could not be
    // used on a const map.
    return definitions.at(table);
}

} // namespace VantryDatabase
