/*
 * Checks a backup by unpacking it into a temporary directory, then merges its rows into the live
 * database table by table. The validation result carries both the path of the unpacked database
 * and ownership of its directory, so it has to stay alive until the merge is over. The merge
 * follows a fixed list of rules, in which parents come before the tables that refer to them, and
 * records for each backup row which live identifier it ended up with. Later tables use those
 * records to translate their references. A snapshot of the live database is taken before the first
 * row is added, and the undo history is emptied at the end.
 */
#include "Frameworks/VantryDatabase/Backups/BackupImporter.h"

#include "Frameworks/VantryDatabase/Backups/BackupFile.h"
#include "Frameworks/VantryDatabase/Backups/BackupManager.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/Device.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Platform/Foundation/Scheduler.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <QHash>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace VantryDatabase {

namespace {
// Leaves isValid as constructed; the one place that sets it to true is the end of validate().
BackupValidation refuse(const QString &message)
{
    BackupValidation result;
    result.message = message;
    return result;
}
} // namespace

// The stamp has a resolution of one second, so a second import within the same second would hit
// the same name. The loop then tries the suffixes -2, -3 and so on until a name is free.
QString BackupImporter::previousDatabasePath(const QString &databasePath)
{
    const QString stamp = Platform::Scheduler::shared().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = databasePath + QStringLiteral(".before-import-") + stamp;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = databasePath + QStringLiteral(".before-import-") + stamp + QLatin1Char('-') + QString::number(n);
    return path;
}

// Runs the cheap checks on the header first, then the disk space, and unpacks only after those
// pass. Every refusal is returned as a message rather than thrown, and the temporary directory
// goes away with the local pointer.
BackupValidation BackupImporter::validate(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString damaged = VTRF("“%@” is damaged and cannot be imported.", "Backup: Import: The backup file is damaged.", name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(VTRF("“%@” could not be read.", "Backup: Import: The backup file cannot be read.", name));
    // A file shorter than the header gives fewer bytes than asked for, which parseHeader() turns
    // down, so it is reported as not being a backup.
    const auto header = BackupFile::parseHeader(file.read(BackupFile::headerSize));
    file.close();
    if (!header)
        return refuse(VTRF("“%@” is not a Vantry backup.", "Backup: Import: The file is not a backup.", name));
    if (header->formatVersion > BackupFile::formatVersion || int(header->schemaVersion) > Schema::currentVersion())
        return refuse(VTRF("“%@” was made by a newer version of Vantry. Update Vantry to import it.",
                           "Backup: Import: The backup is newer than this version.", name));
    // A header that claims more than its frame can hold is refused before anything is unpacked.
    if (header->formatVersion == 0 || header->schemaVersion == 0
        || header->uncompressedSize > BackupFile::maximumUncompressedSize(header->compressedSize))
        return refuse(damaged);

    // Shared ownership lets the directory outlive this function inside the result. QTemporaryDir
    // deletes its contents when the last owner lets go.
    auto work = std::make_shared<QTemporaryDir>();
    if (!work->isValid())
        return refuse(VTR("The backup could not be unpacked for checking.", "Backup: Error: Temporary file unwritable."));
    const QStorageInfo storage(work->path());
    // If the volume cannot be determined the check is skipped, and a full disk then surfaces as
    // Unwritable from extract().
    if (storage.isValid() && quint64(storage.bytesAvailable()) < header->uncompressedSize)
        return refuse(VTRF("There is not enough free disk space to import “%@”.",
                           "Backup: Import: Not enough disk space to unpack the backup.", name));
    const QString extracted = work->filePath(QStringLiteral("backup.sqlite"));
    switch (BackupFile::extract(path, *header, extracted)) {
    case BackupFile::ExtractResult::Extracted:
        break;
    case BackupFile::ExtractResult::Unreadable:
        return refuse(VTRF("“%@” could not be read.", "Backup: Import: The backup file cannot be read.", name));
    case BackupFile::ExtractResult::Damaged:
        return refuse(damaged);
    case BackupFile::ExtractResult::Unwritable:
        return refuse(VTR("The backup could not be unpacked for checking.", "Backup: Error: Temporary file unwritable."));
    }

    BackupValidation result;
    try {
        // Opened for writing because the migration below alters the database. It works on the
        // unpacked copy; the backup file itself is not touched.
        SQLiteConnection connection(extracted, SQLiteConnection::OpenMode::ReadWrite);
        const QString integrity = connection.queryText("PRAGMA integrity_check");
        if (integrity != QLatin1String("ok"))
            return refuse(damaged);
        const int version = Schema::version(connection);
        // The header's schema version was only a claim until now. It has to agree with the version
        // the database itself reports.
        if (version != int(header->schemaVersion) || version < 1)
            return refuse(damaged);
        // An older backup is brought up to this version's layout before anything is copied.
        Schema::migrate(connection);
        const QString layout = Schema::validate(connection);
        if (!layout.isEmpty())
            return refuse(damaged);
        // This is the version the backup was made with, read before the migration, and not the
        // version the unpacked file has now.
        result.schemaVersion = version;
    } catch (const DatabaseError &) {
        return refuse(damaged);
    }
    // The connection was closed at the end of the try block, so importValidated() can open the
    // migrated file afresh.
    result.isValid = true;
    result.databasePath = extracted;
    result.workDirectory = work;
    return result;
}

namespace {

// How the records of one table are matched with the live database's, and what they refer to.
struct MergeRule {
    DatabaseTable table;
    // Columns that identify a record whatever its identifier.
    std::vector<const char *> naturalKey;
    // Columns that, with the identifier, say a live row is the backup's record (changed since,
    // perhaps).
    std::vector<const char *> identity;
    // Columns that say a live row under another identifier is the backup's record (one an
    // earlier import of this backup added under a new identifier).
    std::vector<const char *> content;
    // Columns that hold the identifier of a record of another table (or of this one).
    std::vector<std::pair<const char *, DatabaseTable>> references;
};

// In the order references need: a table comes after the tables it refers to.
const std::vector<MergeRule> &mergeRules()
{
    using T = DatabaseTable;
    // An empty naturalKey makes merge() match by identifier plus identity, then by content. A
    // table with a natural key is matched by that key alone. Moving a rule above one it refers to
    // would leave its references untranslated, since the mapping they need would not be filled
    // yet.
    static const std::vector<MergeRule> rules = {
        {T::TeamMemberships, {}, {"team_name"}, {"team_name"}, {}},
        {T::Devices, {"uuid"}, {}, {}, {}},
        {T::Applications, {"bundle_identifier", "executable"}, {}, {}, {}},
        {T::SyncedPreferences, {"key"}, {}, {}, {}},
        {T::Integrations, {}, {"descriptor", "created_ms"}, {"descriptor", "created_ms"}, {}},
        {T::IntegrationProjects, {}, {"external_id"}, {"integration_id", "external_id"}, {{"integration_id", T::Integrations}}},
        {T::Projects, {}, {"created_ms"}, {"created_ms", "title"}, {{"membership_id", T::TeamMemberships}, {"parent_id", T::Projects}}},
        {T::Filters, {}, {"created_ms"}, {"created_ms", "title"}, {{"parent_id", T::Filters}}},
        {T::TaskActivities, {}, {"created_ms"}, {"created_ms", "start_ms"}, {{"project_id", T::Projects}, {"device_id", T::Devices}}},
        {T::AppActivities,
         {},
         {"start_ms"},
         {"start_ms", "end_ms", "application_id"},
         {{"application_id", T::Applications}, {"project_id", T::Projects}, {"device_id", T::Devices}}},
    };
    return rules;
}

// Gives the position within a row as merge() selects it, where id occupies 0 and the definition's
// columns start at 1. merge() uses the result as an index without testing for -1, so every column
// named in a rule must exist in the table's definition.
int columnIndex(const TableDefinition &definition, const char *column)
{
    for (size_t i = 0; i < definition.columns.size(); ++i) {
        if (std::string_view(definition.columns[i]) == column)
            return int(i) + 1;
    }
    return -1;
}

// Uses IS rather than = so that NULL matches NULL. For the columns created_ms and title with
// firstParameter 1 it builds "created_ms IS ?1 AND title IS ?2".
std::string whereAllMatch(const std::vector<const char *> &columns, int firstParameter)
{
    std::string where;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            where += " AND ";
        where.append(columns[i]).append(" IS ?").append(std::to_string(firstParameter + int(i)));
    }
    return where;
}

using IdentifierMap = std::map<DatabaseTable, QHash<qint64, qint64>>;

// Holds the state that spans tables: the identifier mappings and the progress count. One instance
// must therefore see all the rules, in their order.
class Merger {
public:
    Merger(SQLiteConnection &live, SQLiteConnection &backup, const BackupImporter::Progress &progress)
        : m_live(live), m_backup(backup), m_progress(progress)
    {
        // The total covers every table in the rules, so progress reaches it only after the last of
        // them has been merged.
        for (const MergeRule &rule : mergeRules())
            m_total += backup.queryInt((std::string("SELECT COUNT(*) FROM ") + tableDefinition(rule.table).name).c_str());
    }

    // Takes each backup row through the same steps: translate its references, look for a live
    // counterpart, and insert it only if there is none. Either way the row's old identifier is
    // mapped to a live one. Returns the number of rows inserted, not the number read.
    qint64 merge(const MergeRule &rule)
    {
        const TableDefinition &definition = tableDefinition(rule.table);
        std::string columns = "id";
        std::string placeholders = "?1";
        for (size_t i = 0; i < definition.columns.size(); ++i) {
            columns += std::string(", ") + definition.columns[i];
            placeholders.append(", ?").append(std::to_string(i + 2));
        }
        const std::string table = definition.name;
        auto select = m_backup.statement("SELECT " + columns + " FROM " + table + " ORDER BY id");
        auto insert = m_live.statement("INSERT INTO " + table + " (" + columns + ") VALUES (" + placeholders + ")");
        std::optional<SQLiteConnection::Cached> byKey;
        if (!rule.naturalKey.empty())
            byKey.emplace(m_live.statement("SELECT id FROM " + table + " WHERE " + whereAllMatch(rule.naturalKey, 1)));
        auto byId = m_live.statement("SELECT id FROM " + table + " WHERE id = ?1"
                                     + (rule.identity.empty() ? std::string() : " AND " + whereAllMatch(rule.identity, 2)));
        std::optional<SQLiteConnection::Cached> byContent;
        if (!rule.content.empty())
            byContent.emplace(m_live.statement("SELECT id FROM " + table + " WHERE " + whereAllMatch(rule.content, 1) + " LIMIT 1"));
        // Separate from byId, which also demands matching identity columns. This one tells whether
        // the identifier is in use by any record at all.
        auto taken = m_live.statement("SELECT 1 FROM " + table + " WHERE id = ?1");
        // A record that cannot keep its identifier gets one that neither side uses yet.
        qint64 nextFree = std::max(m_live.queryInt(("SELECT COALESCE(MAX(id), 0) FROM " + table).c_str()),
                                   m_backup.queryInt(("SELECT COALESCE(MAX(id), 0) FROM " + table).c_str()))
                          + 1;

        // This reference stays valid while m_mappings[target] below may add entries, because
        // std::map does not move its elements.
        QHash<qint64, qint64> &mapping = m_mappings[rule.table];
        // Rows added with a reference to their own table, set once every row of it is mapped.
        std::vector<std::tuple<qint64, const char *, qint64>> pendingSelfReferences;
        const int count = int(definition.columns.size()) + 1;
        qint64 added = 0;
        while (select->step()) {
            const qint64 oldID = select->int64(0);
            std::vector<QVariant> values(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                values[size_t(i)] = select->value(i);
            // The backup's references in this database's identifiers.
            for (const auto &[column, target] : rule.references) {
                // Must happen before the lookups, since some content keys contain references. An
                // app activity, for instance, is compared by application_id, which means something
                // in the live table only once translated.
                const int index = columnIndex(definition, column);
                QVariant &value = values[size_t(index)];
                if (value.isNull() || target == rule.table)
                    continue;
                const auto &targetMapping = m_mappings[target];
                const auto found = targetMapping.constFind(value.toLongLong());
                // An identifier without a mapping is left as it is.
                if (found != targetMapping.constEnd())
                    value = *found;
            }
            // Counted before any of the continue statements, so rows that are matched and skipped
            // still advance the progress.
            step(1);

            // The live row the statement finds with the given columns of the backup's row.
            const auto liveRow = [&](SQLiteStatement &find, const std::vector<const char *> &keyColumns,
                                     int firstParameter) -> std::optional<qint64> {
                // The caller resets the statement first, as SQLite does not accept new bindings on
                // one that has been stepped and not reset.
                for (size_t i = 0; i < keyColumns.size(); ++i)
                    find.bind(firstParameter + int(i), values[size_t(columnIndex(definition, keyColumns[i]))]);
                return find.step() ? std::optional<qint64>(find.int64(0)) : std::nullopt;
            };
            if (byKey) {
                (*byKey)->reset();
                if (const auto found = liveRow(**byKey, rule.naturalKey, 1)) {
                    mapping.insert(oldID, *found);
                    continue;
                }
            }
            byId->reset();
            byId->bind(1, oldID);
            // For tables with a natural key an equal identifier proves nothing: live device 3 and
            // backup device 3 may have different uuids. Such a row goes on to the insert, where it
            // gets a new identifier if its own is taken.
            if (rule.naturalKey.empty() && liveRow(*byId, rule.identity, 2)) {
                // Already here: what the database holds now wins.
                mapping.insert(oldID, oldID);
                continue;
            }
            if (byContent) {
                (*byContent)->reset();
                if (const auto found = liveRow(**byContent, rule.content, 1)) {
                    mapping.insert(oldID, *found);
                    continue;
                }
            }
            taken->reset();
            taken->bind(1, oldID);
            const bool idTaken = taken->step();

            std::vector<std::pair<const char *, qint64>> selfReferences;
            for (const auto &[column, target] : rule.references) {
                const int index = columnIndex(definition, column);
                if (target != rule.table || values[size_t(index)].isNull())
                    continue;
                // The row referred to may come later in the id order and have no live identifier
                // yet. The column is therefore inserted as NULL and the old target remembered for
                // the updates after the loop.
                selfReferences.emplace_back(column, values[size_t(index)].toLongLong());
                values[size_t(index)] = QVariant();
            }
            // nextFree starts above both sides' highest identifiers, so it cannot collide with a
            // backup row still to come. With a live maximum of 40 and a backup maximum of 55, the
            // first displaced row gets 56 and the next 57.
            const qint64 newID = idTaken ? nextFree++ : oldID;
            insert->reset();
            insert->bind(1, newID);
            for (int i = 1; i < count; ++i)
                insert->bind(i + 1, values[size_t(i)]);
            insert->run();
            mapping.insert(oldID, newID);
            for (const auto &[column, oldTarget] : selfReferences)
                pendingSelfReferences.emplace_back(newID, column, oldTarget);
            ++added;
        }
        for (const auto &[id, column, oldTarget] : pendingSelfReferences) {
            auto update = m_live.statement("UPDATE " + table + " SET " + column + " = ?1 WHERE id = ?2");
            // The mapping is complete by now. If project 5 with parent 9 was added as 56 and
            // project 9 kept its identifier, row 56 gets parent 9. Rows that were already in the
            // live database are not in this list and keep the parent they have.
            update->bind(1, mapping.value(oldTarget, oldTarget));
            update->bind(2, id);
            update->run();
        }
        return added;
    }

private:
    void step(qint64 rows)
    {
        m_done += rows;
        // Reports every thousandth row and the last one; 2500 rows give calls at 1000, 2000 and
        // 2500. With no rows at all there is no call.
        if (m_progress && (m_done % 1000 == 0 || m_done == m_total))
            m_progress(m_done, m_total);
    }

    SQLiteConnection &m_live;
    SQLiteConnection &m_backup;
    // Only a reference is kept, so the caller's function has to outlive the Merger.
    const BackupImporter::Progress &m_progress;
    IdentifierMap m_mappings;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace

BackupImportSummary BackupImporter::importFromPackage(DatabaseMutator &mutator, const QString &path, const Progress &progress)
{
    // The temporary validation result lives until the end of this statement, which keeps the
    // unpacked database on disk for the whole import.
    return importValidated(mutator, validate(path), progress);
}

BackupImportSummary BackupImporter::importValidated(DatabaseMutator &mutator, const BackupValidation &validation, const Progress &progress)
{
    // Thrown before the mutator is touched, so a refused backup leaves the undo state and the
    // files beside the database alone.
    if (!validation.isValid)
        throw DatabaseError(DatabaseError::Kind::Backup, validation.message);

    mutator.disableUndo();
    PotentiallyMutableDatabase &database = mutator.database();
    // Keep what is there now. A second connection sees the last commit, not this transaction.
    BackupManager::snapshot(database.path(), previousDatabasePath(database.path()));

    SQLiteConnection &live = mutator.connection();
    SQLiteConnection backup(validation.databasePath, SQLiteConnection::OpenMode::ReadOnly);
    Merger merger(live, backup, progress);
    BackupImportSummary summary;
    for (const MergeRule &rule : mergeRules()) {
        // Called for every rule even if it adds nothing, because the mappings of matched rows are
        // needed by the tables that follow.
        const qint64 added = merger.merge(rule);
        summary.total += added;
        if (rule.table == DatabaseTable::AppActivities)
            summary.appActivities = added;
        else if (rule.table == DatabaseTable::TaskActivities)
            summary.taskActivities = added;
        else if (rule.table == DatabaseTable::Projects)
            summary.projects = added;
        // A table whose rows were all present already has not changed and is not marked.
        if (added)
            mutator.markTouched(rule.table);
    }
    {
        // Sample data stays marked as generated when either side generated it.
        auto marker = backup.statement("SELECT value FROM metadata WHERE key = 'sample_data_generated'");
        if (marker->step()) {
            // OR IGNORE keeps the marker the live database may already hold; the backup's value is
            // used only if there is none.
            auto copy = live.statement("INSERT OR IGNORE INTO metadata (key, value) VALUES ('sample_data_generated', ?1)");
            copy->bind(1, marker->text(0));
            copy->run();
        }
    }
    // Comes after the merge, so an exception on the way here leaves this call undone and the
    // history is not emptied for an import that failed.
    database.undoManager().removeAllActions();
    return summary;
}

} // namespace VantryDatabase
