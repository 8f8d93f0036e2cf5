#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"

namespace VantryDatabase {

// What one committed change touched. External changes were made by another process (or another
// connection) and were found by polling; their table set is exact when that process is ours.
struct DatabaseChange {
    DatabaseTables tables;
    bool external = false;

    bool touches(DatabaseTable table) const { return tables.contains(table); }
};

} // namespace VantryDatabase
