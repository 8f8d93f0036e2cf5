#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace VantryDatabase {

// The tables whose rows the model reads and writes. Every one has an integer "id" primary key,
// which lets the mutator keep before-images for undo in one generic way.
enum class DatabaseTable {
    Applications,
    Devices,
    AppActivities,
    Projects,
    TaskActivities,
    Filters,
    Integrations,
    IntegrationProjects,
    SyncedPreferences,
    TeamMemberships,
};

using DatabaseTables = QSet<DatabaseTable>;

inline size_t qHash(DatabaseTable table, size_t seed = 0) noexcept
{
    return ::qHash(int(table), seed);
}

struct TableDefinition {
    const char *name;
    // Every column but "id", in the order the generic row statements use.
    std::vector<const char *> columns;
};

const TableDefinition &tableDefinition(DatabaseTable table);
const std::vector<DatabaseTable> &allTables();
DatabaseTables allTablesSet();

} // namespace VantryDatabase
