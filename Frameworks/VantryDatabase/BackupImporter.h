#pragma once

#include "Frameworks/VantryDatabase/BackupValidation.h"

#include <QString>

namespace VantryDatabase {

class DatabaseMutator;

// Reads .vantrysbackup files. Nothing reaches the live database before the whole file has
// been checked: header, size, checksum, the SQLite file's integrity and its layout.
class BackupImporter {
public:
    static BackupValidation validate(const QString &path);

    // Replaces the data of the mutation's database with the backup's, inside the mutation's
    // transaction (so a failure leaves the database as it was). Before that, a copy of the
    // current database is kept next to it as "Vantry.sqlite.before-import-<time>". The import
    // leaves no undo step and clears the undo history. Throws DatabaseError with a message
    // for the user.
    static void importFromPackage(DatabaseMutator &mutator, const QString &path);

    // Where the copy of the previous database goes.
    static QString previousDatabasePath(const QString &databasePath);
};

} // namespace VantryDatabase
