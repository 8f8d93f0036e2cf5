#pragma once

#include <QString>
#include <QStringList>

namespace VantryDatabase {

class Database;

// Writes backups of the database: a consistent copy (VACUUM INTO, taken on a connection of
// its own so that neither program waits) compressed into a .vantrysbackup file.
class BackupManager {
public:
    // backupsDirectory empty: DatabaseLocation::backupsDirectory().
    explicit BackupManager(const Database &database, QString backupsDirectory = QString(), int automaticBackupsToKeep = 10);

    // "Vantry <yyyy-MM-dd HHmmss>.vantrysbackup" in the backups folder; the oldest automatic
    // backups beyond the limit are removed. Answers the new file's path. Throws DatabaseError.
    QString createAutomaticBackup();
    // A backup at destinationPath. Throws DatabaseError.
    void createBackup(const QString &destinationPath);

    // The automatic backups, oldest first.
    QStringList automaticBackups() const;
    QString backupsDirectory() const { return m_directory; }

    static const QString fileSuffix;

    // A consistent copy of the database file at databasePath, written to copyPath.
    static void snapshot(const QString &databasePath, const QString &copyPath);

private:
    const Database &m_database;
    QString m_directory;
    int m_keep;
};

} // namespace VantryDatabase
