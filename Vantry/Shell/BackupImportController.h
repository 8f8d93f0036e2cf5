#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
struct BackupImportSummary;
} // namespace VantryDatabase

// Imports a backup file that the desktop asks the application to open. The importer checks the
// whole file before the live database is touched, keeps a copy of the previous database and
// adds the backup's records to the database, keeping everything recorded since; a file it
// refuses reaches the user as the database layer's error alert, and the database stays as it
// was. The work runs off the main thread behind a progress window; a summary of what was added
// confirms it. AppDelegate::applicationOpenFiles hands its paths to importBackupFiles.
class BackupImportController {
public:
    BackupImportController() = delete;

    // Names that end in this (case-sensitive) are backups.
    static inline const QString backupSuffix = QStringLiteral(".vantrysbackup");

    // The first backup among paths, in their order; nothing when there is none.
    static std::optional<QString> firstBackupPath(const QStringList &paths);

    // Imports the first backup among paths into the shared database (MainApplicationServices'
    // database); with no shared database nothing is tried. Returns at once; confirms success
    // with an alert and logs the outcome once the import has ended. Main thread.
    static void importBackupFiles(const QStringList &paths);
    // The same with the database given (null: none open). finished, when given, runs on the main
    // thread with the outcome the usage event records (nothing without a database, and then
    // at once).
    static void importBackupFiles(const QStringList &paths, VantryDatabase::PotentiallyMutableDatabase *database,
                                  std::function<void(std::optional<bool>)> finished = {});

    // What the confirmation says was added.
    static QString summaryText(const VantryDatabase::BackupImportSummary &summary);
};
