#pragma once

#include <QString>

namespace VantryDatabase {

// Where the database and its backups live: $XDG_DATA_HOME/Vantry (~/.local/share/Vantry).
class DatabaseLocation {
public:
    static QString dataDirectory();
    static QString defaultDatabasePath();
    static QString backupsDirectory();
};

} // namespace VantryDatabase
