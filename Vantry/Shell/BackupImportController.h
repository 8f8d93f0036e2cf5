#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// Imports a backup file that the desktop asks the application to open. The importer checks the
// whole file before the live database is touched and keeps a copy of the previous database; a
// file it refuses reaches the user as the database layer's error alert, and the database stays
// as it was. AppDelegate::applicationOpenFiles hands its paths to importBackupFiles.
class BackupImportController {
public:
    BackupImportController() = delete;

    // Names that end in this (case-sensitive) are backups.
    static inline const QString backupSuffix = QStringLiteral(".vantrysbackup");

    // The first backup among paths, in their order; nothing when there is none.
    static std::optional<QString> firstBackupPath(const QStringList &paths);

    // Imports the first backup among paths into the shared database (MainApplicationServices'
    // database); with no shared database nothing is tried. Confirms success with an alert and
    // logs the outcome. Main thread.
    static void importBackupFiles(const QStringList &paths);
    // The same with the database given (null: none open).
    static void importBackupFiles(const QStringList &paths, VantryDatabase::PotentiallyMutableDatabase *database);
};
