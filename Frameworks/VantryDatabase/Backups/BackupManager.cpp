/*
 * Writes compressed backups of the database and thins out the automatic ones.
 * createAutomaticBackup picks a free dated name and hands it to createBackup, which has snapshot
 * make a plain SQLite copy in a temporary folder, reads the schema version from that copy and
 * passes both to BackupFile::write. Only after that succeeds are old files removed, so a backup
 * that throws costs none of the existing ones. automaticBackups supplies the list, oldest first,
 * that the removal works from.
 */
#include "Frameworks/VantryDatabase/Backups/BackupManager.h"

#include "Frameworks/VantryDatabase/Backups/BackupFile.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLog.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/Scheduler.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace VantryDatabase {

const QString BackupManager::fileSuffix = QStringLiteral(".vantrysbackup");

namespace {
const QRegularExpression &automaticName()
{
    // Stricter than the wildcard used to list the folder: a file someone named "Vantry before
    // move.vantrysbackup" does not match, so it is neither counted nor deleted as an automatic
    // backup.
    static const QRegularExpression pattern(QStringLiteral("^Vantry \\d{4}-\\d{2}-\\d{2} \\d{6}( \\d+)?\\.vantrysbackup$"));
    return pattern;
}
} // namespace

// Holds the database by reference, so it must outlive this object. A limit of 0 or less becomes 1,
// which keeps the removal loop from emptying the folder.
BackupManager::BackupManager(const Database &database, QString backupsDirectory, int automaticBackupsToKeep)
    : m_database(database), m_directory(backupsDirectory.isEmpty() ? DatabaseLocation::backupsDirectory() : std::move(backupsDirectory)),
      m_keep(std::max(1, automaticBackupsToKeep))
{
}

void BackupManager::snapshot(const QString &databasePath, const QString &copyPath)
{
    // VACUUM INTO refuses a target that already has content, so a leftover copy has to go first.
    QFile::remove(copyPath);
    // Owner-only from the start: VACUUM INTO fills an empty file and keeps its mode.
    if (!DatabaseLocation::createPrivateFile(copyPath))
        throw DatabaseError(DatabaseError::Kind::Backup,
                            VTRF("A copy of the database could not be made: %@", "Backup: Error: Snapshot failed.",
                                 QString::fromLocal8Bit(std::strerror(errno))));
    try {
        // A connection of its own reads the last committed state without holding this
        // process's database lock; WAL lets both programs keep writing meanwhile.
        SQLiteConnection reader(databasePath, SQLiteConnection::OpenMode::ReadWrite);
        // Waits up to five seconds for a lock held by another connection before the copy fails.
        reader.setBusyTimeout(5000);
        auto vacuum = reader.statement("VACUUM INTO ?1");
        vacuum->bind(1, copyPath);
        vacuum->run();
    } catch (const DatabaseError &error) {
        // A failed VACUUM may leave a partial file, which must not be mistaken for a copy. The
        // SQLite code is carried over into the new error.
        QFile::remove(copyPath);
        throw DatabaseError(DatabaseError::Kind::Backup,
                            VTRF("A copy of the database could not be made: %@", "Backup: Error: Snapshot failed.", error.message()),
                            error.sqliteCode());
    }
}

void BackupManager::createBackup(const QString &destinationPath)
{
    Platform::Paths::ensureDirectory(QFileInfo(destinationPath).absolutePath());
    // The folder and the uncompressed copy in it are deleted when this goes out of scope, also
    // when a later step throws.
    QTemporaryDir work(QFileInfo(destinationPath).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    if (!work.isValid())
        throw DatabaseError(DatabaseError::Kind::Backup,
                            VTR("The backup folder cannot be written.", "Backup: Error: Backup folder unwritable."));
    const QString copy = work.filePath(QStringLiteral("snapshot.sqlite"));
    snapshot(m_database.path(), copy);
    int schemaVersion = 0;
    {
        // The version comes from the copy, not the live database, so it describes exactly the data
        // being packed. The inner scope ends this connection before the file is read for packing.
        SQLiteConnection check(copy, SQLiteConnection::OpenMode::ReadOnly);
        schemaVersion = Schema::version(check);
    }
    BackupFile::write(copy, quint32(schemaVersion), destinationPath);
}

QString BackupManager::createAutomaticBackup()
{
    Platform::Paths::ensureDirectory(m_directory);
    const QDateTime now = Platform::Scheduler::shared().now().toLocalTime();
    const QString stem = QStringLiteral("Vantry ") + now.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = QDir(m_directory).filePath(stem + fileSuffix);
    // Two backups within one second would share a name: the second gets " 2" before the suffix,
    // the third " 3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(m_directory).filePath(stem + QLatin1Char(' ') + QString::number(n) + fileSuffix);
    createBackup(path);

    // Listed after the write, so the new backup counts towards the limit: with a limit of 10 and
    // 11 files found, one goes.
    QStringList backups = automaticBackups();
    while (backups.size() > m_keep) {
        if (!QFile::remove(backups.front()))
            qCWarning(lcVantryDatabase) << "Could not remove the old backup" << backups.front();
        // Dropped from the list even when the file could not be deleted, otherwise the loop would
        // never end. Such a file is listed again at the next backup.
        backups.removeFirst();
    }
    return path;
}

QStringList BackupManager::automaticBackups() const
{
    QDir dir(m_directory);
    QFileInfoList entries = dir.entryInfoList({QStringLiteral("Vantry *") + fileSuffix}, QDir::Files);
    entries.removeIf([](const QFileInfo &info) { return !automaticName().match(info.fileName()).hasMatch(); });
    // The name carries the time; the modification time breaks ties.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QString ka = a.fileName().section(QLatin1Char('.'), 0, 0);
        const QString kb = b.fileName().section(QLatin1Char('.'), 0, 0);
        // The first 24 characters are "Vantry " (7), the date (10), a space and the time (6). A
        // counter after them is left out of the comparison, since as text " 10" would sort before
        // " 2".
        return ka.left(24) != kb.left(24) ? ka.left(24) < kb.left(24) : a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &info : entries)
        paths.append(info.absoluteFilePath());
    return paths;
}

} // namespace VantryDatabase
