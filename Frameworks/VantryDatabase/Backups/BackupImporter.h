#pragma once

#include "Frameworks/VantryDatabase/Backups/BackupValidation.h"

#include <QString>

#include <functional>

namespace VantryDatabase {

class DatabaseMutator;

// What an import added to the live database.
struct BackupImportSummary {
    qint64 appActivities = 0;
    qint64 taskActivities = 0;
    qint64 projects = 0;
    // Every added record, those above included.
    qint64 total = 0;
};

// Reads .vantrysbackup files. Nothing reaches the live database before the whole file has
// been checked: header, size, checksum, the SQLite file's integrity and its layout.
class BackupImporter {
public:
    // Records done and records in all, from the thread that imports.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    static BackupValidation validate(const QString &path);

    // Imports the backup's records into the mutation's database, inside the mutation's
    // transaction (so a failure leaves the database as it was), keeping everything the database
    // holds: a record of the backup that the database has already (the same identifier and the
    // same creation, or the same natural key for applications, devices and synced preferences)
    // stays as the database has it; one that is missing is added under its identifier; one whose
    // identifier the database gives to another record is added under a new identifier, and the
    // backup's records that refer to it follow. Before that, a copy of the current database is
    // kept next to it as "Vantry.sqlite.before-import-<time>". The import leaves no undo step and
    // clears the undo history. Throws DatabaseError with a message for the user.
    static BackupImportSummary importFromPackage(DatabaseMutator &mutator, const QString &path, const Progress &progress = {});
    // The same with a file validate() accepted.
    static BackupImportSummary importValidated(DatabaseMutator &mutator, const BackupValidation &validation, const Progress &progress = {});

    // Where the copy of the previous database goes.
    static QString previousDatabasePath(const QString &databasePath);
};

} // namespace VantryDatabase
