/*
 * Checks a backup file and replaces the content of the live database with it. validate unpacks the
 * file into a temporary directory, tests it there and migrates that copy to the current schema,
 * without touching the live database. importFromPackage goes on only with a valid result: it
 * snapshots the present database to a file beside it, then copies table by table through the
 * mutator's connection. Undo is switched off for the copy and its history is cleared at the end.
 */
#include "Frameworks/VantryDatabase/BackupImporter.h"

#include "Frameworks/VantryDatabase/BackupFile.h"
#include "Frameworks/VantryDatabase/BackupManager.h"
#include "Frameworks/VantryDatabase/DatabaseError.h"
#include "Frameworks/VantryDatabase/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Device.h"
#include "Frameworks/VantryDatabase/Schema.h"
#include "Frameworks/VantryDatabase/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/UndoManager.h"
#include "Platform/Foundation/Scheduler.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <string>

namespace VantryDatabase {

namespace {
QString tr(const char *text, const char *comment)
{
    return Platform::localized(text, comment);
}

// Outside texts (names, paths) fill the template by substitution, never as a template.
[[maybe_unused]] QString trf(const char *text, const char *comment, const QStringList &args)
{
    return Platform::format(Platform::localized(text, comment), args);
}

// Sets the message alone; the other members keep their defaults.
BackupValidation refuse(const QString &message)
{
    BackupValidation result;
    result.message = message;
    return result;
}
} // namespace

// Uses local time to the second. If that name exists, "-2", "-3" and so on follow, so an earlier
// snapshot is not overwritten.
QString BackupImporter::previousDatabasePath(const QString &databasePath)
{
    const QString stamp = Platform::Scheduler::shared().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = databasePath + QStringLiteral(".before-import-") + stamp;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = databasePath + QStringLiteral(".before-import-") + stamp + QLatin1Char('-') + QString::number(n);
    return path;
}

// The checks run from cheap to costly: header, versions, claimed size, free space, unpacking, then
// the database itself. Each refusal returns a message for the user, and database errors are turned
// into one too.
BackupValidation BackupImporter::validate(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString damaged =
        trf("“%@” is damaged and cannot be imported.", "Backup: Import: The backup file is damaged.", {name});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(trf("“%@” could not be read.", "Backup: Import: The backup file cannot be read.", {name}));
    const auto header = BackupFile::parseHeader(file.read(BackupFile::headerSize));
    file.close();
    if (!header)
        return refuse(trf("“%@” is not a Vantry backup.", "Backup: Import: The file is not a backup.", {name}));
    // Tested before the damage checks, so that a file in a newer format is reported as newer and
    // not as damaged.
    if (header->formatVersion > BackupFile::formatVersion || int(header->schemaVersion) > Schema::currentVersion())
        return refuse(trf("“%@” was made by a newer version of Vantry. Update Vantry to import it.",
                          "Backup: Import: The backup is newer than this version.", {name}));
    // A header that claims more than its frame can hold is refused before anything is unpacked.
    if (header->formatVersion == 0 || header->schemaVersion == 0
        || header->uncompressedSize > BackupFile::maximumUncompressedSize(header->compressedSize))
        return refuse(damaged);

    // Removes its directory when the last owner lets go. Each early return below thereby cleans
    // up, while success hands the directory on in the result.
    auto work = std::make_shared<QTemporaryDir>();
    if (!work->isValid())
        return refuse(
            tr("The backup could not be unpacked for checking.", "Backup: Error: Temporary file unwritable."));
    const QStorageInfo storage(work->path());
    // The space is compared with the unpacked size, as that is what gets written. When the storage
    // cannot be determined the check is skipped, and a full disk has to show up during extraction.
    if (storage.isValid() && quint64(storage.bytesAvailable()) < header->uncompressedSize)
        return refuse(trf("There is not enough free disk space to import “%@”.",
                          "Backup: Import: Not enough disk space to unpack the backup.", {name}));
    const QString extracted = work->filePath(QStringLiteral("backup.sqlite"));
    switch (BackupFile::extract(path, *header, extracted)) {
    case BackupFile::ExtractResult::Extracted:
        break;
    case BackupFile::ExtractResult::Unreadable:
        return refuse(trf("“%@” could not be read.", "Backup: Import: The backup file cannot be read.", {name}));
    case BackupFile::ExtractResult::Damaged:
        return refuse(damaged);
    case BackupFile::ExtractResult::Unwritable:
        return refuse(
            tr("The backup could not be unpacked for checking.", "Backup: Error: Temporary file unwritable."));
    }

    BackupValidation result;
    try {
        // Opened for writing because the migration below changes the file; this is the unpacked
        // copy, so the user's backup stays as it was.
        SQLiteConnection connection(extracted, SQLiteConnection::OpenMode::ReadWrite);
        const QString integrity = connection.queryText("PRAGMA integrity_check");
        if (integrity != QLatin1String("ok"))
            return refuse(damaged);
        // The header stands outside the database, so its schema version must match the one stored
        // inside.
        const int version = Schema::version(connection);
        if (version != int(header->schemaVersion) || version < 1)
            return refuse(damaged);
        // An older backup is brought up to this version's layout before anything is copied.
        Schema::migrate(connection);
        const QString layout = Schema::validate(connection);
        if (!layout.isEmpty())
            return refuse(damaged);
        // Read before the migration, so it names the version the backup was made with, not the
        // layout the copy has now.
        result.schemaVersion = version;
    } catch (const DatabaseError &) {
        return refuse(damaged);
    }
    result.isValid = true;
    result.databasePath = extracted;
    // Whoever holds the result keeps the unpacked file in existence; databasePath is of use only
    // that long.
    result.workDirectory = work;
    return result;
}

void BackupImporter::importFromPackage(DatabaseMutator &mutator, const QString &path)
{
    // Must live until the end of the function, since it owns the directory the backup connection
    // reads from. The connection is declared later and so is closed before the directory goes.
    const BackupValidation validation = validate(path);
    // Thrown before the mutator is used, so a refused file changes nothing.
    if (!validation.isValid)
        throw DatabaseError(DatabaseError::Kind::Backup, validation.message);

    mutator.disableUndo();
    PotentiallyMutableDatabase &database = mutator.database();
    // Keep what is there now. A second connection sees the last commit, not this transaction.
    BackupManager::snapshot(database.path(), previousDatabasePath(database.path()));

    SQLiteConnection &live = mutator.connection();
    SQLiteConnection backup(validation.databasePath, SQLiteConnection::OpenMode::ReadOnly);
    for (DatabaseTable table : allTables()) {
        const TableDefinition &definition = tableDefinition(table);
        // Builds matching lists for both statements: with columns a and b they are "id, a, b" and
        // "?1, ?2, ?3". The id is not part of definition.columns, hence the start at ?1 and the i
        // + 2. Copying ids keeps references between tables intact.
        std::string columns = "id";
        std::string placeholders = "?1";
        for (size_t i = 0; i < definition.columns.size(); ++i) {
            columns += std::string(", ") + definition.columns[i];
            placeholders.append(", ?").append(std::to_string(i + 2));
        }
        // Rows that exist only in the live database go as well: the import replaces, it does not
        // merge.
        live.execute(std::string("DELETE FROM ") + definition.name);
        auto insert = live.statement(std::string("INSERT INTO ") + definition.name + " (" + columns + ") VALUES ("
                                     + placeholders + ")");
        auto select = backup.statement(std::string("SELECT ") + columns + " FROM " + definition.name);
        const int count = int(definition.columns.size()) + 1;
        while (select->step()) {
            // Result columns count from 0 and parameters from 1. Both statements name the columns
            // in the same order, so position i always fits i + 1.
            for (int i = 0; i < count; ++i)
                insert->bind(i + 1, select->value(i));
            insert->run();
            // A statement that has run must be reset before new values can be bound for the next
            // row.
            insert->reset();
        }
        mutator.markTouched(table);
    }
    // Deleted even if the backup has no such key, so that afterwards the marker is present exactly
    // when the backup has it.
    live.execute("DELETE FROM metadata WHERE key = 'sample_data_generated'");
    {
        auto marker = backup.statement("SELECT value FROM metadata WHERE key = 'sample_data_generated'");
        if (marker->step()) {
            auto copy = live.statement("INSERT INTO metadata (key, value) VALUES ('sample_data_generated', ?1)");
            copy->bind(1, marker->text(0));
            copy->run();
        }
    }
    // This computer keeps recording under its own device row.
    database.refreshCurrentDevice();
    // Earlier undo actions describe rows that have just been replaced, so they no longer fit the
    // data.
    database.undoManager().removeAllActions();
}

} // namespace VantryDatabase
