#pragma once

#include <QString>

namespace VantryDatabase {

class SQLiteConnection;

// The database's layout, versioned with PRAGMA user_version. Migrations only move forward:
// a file written by a newer program is refused rather than guessed at.
class Schema {
public:
    static int currentVersion();

    // Brings the file up to currentVersion() in one IMMEDIATE transaction, so two processes
    // opening a new file at once migrate it exactly once. Throws DatabaseError.
    static void migrate(SQLiteConnection &connection);

    static int version(SQLiteConnection &connection);

    // Checks that every table and column the model uses exists; answers the first problem,
    // or an empty text when the layout is sound.
    static QString validate(SQLiteConnection &connection);
};

} // namespace VantryDatabase
