#include "Frameworks/VantryDatabase/Store/Schema.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QSet>

#include <vector>

namespace VantryDatabase {

namespace {

// Each step takes the layout from version (index) to version (index + 1). Never edit a
// released step; add a new one.
const std::vector<const char *> &migrationSteps()
{
    static const std::vector<const char *> steps = {
        // 0 -> 1: the initial layout. Identifiers are never reused (AUTOINCREMENT), so an undo
        // or redo that puts a row back cannot meet a newer row under the same id.
        R"SQL(
CREATE TABLE metadata (key TEXT PRIMARY KEY NOT NULL, value TEXT);
CREATE TABLE change_counters (table_name TEXT PRIMARY KEY NOT NULL, counter INTEGER NOT NULL DEFAULT 0);
CREATE TABLE applications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    bundle_identifier TEXT,
    title TEXT,
    executable TEXT,
    color TEXT);
CREATE INDEX applications_identity ON applications (bundle_identifier, executable);
CREATE TABLE devices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uuid TEXT NOT NULL UNIQUE,
    name TEXT);
CREATE TABLE app_activities (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    start_ms INTEGER NOT NULL,
    end_ms INTEGER NOT NULL,
    application_id INTEGER NOT NULL,
    window_title TEXT,
    document_path TEXT,
    document_title TEXT,
    path_components TEXT,
    is_private INTEGER NOT NULL DEFAULT 0,
    project_id INTEGER,
    device_id INTEGER,
    is_sample INTEGER NOT NULL DEFAULT 0,
    CHECK (end_ms >= start_ms));
CREATE INDEX app_activities_start ON app_activities (start_ms);
CREATE INDEX app_activities_duration ON app_activities (end_ms - start_ms);
CREATE INDEX app_activities_project ON app_activities (project_id);
CREATE TABLE projects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    membership_id INTEGER,
    parent_id INTEGER,
    list_position INTEGER NOT NULL DEFAULT 0,
    title TEXT NOT NULL,
    color TEXT,
    productivity_score REAL NOT NULL DEFAULT 0 CHECK (productivity_score BETWEEN -1 AND 1),
    predicate TEXT,
    rule_list_position INTEGER NOT NULL DEFAULT 0,
    is_archived INTEGER NOT NULL DEFAULT 0,
    is_sample INTEGER NOT NULL DEFAULT 0,
    property_bag TEXT,
    created_ms INTEGER NOT NULL,
    modified_ms INTEGER NOT NULL);
CREATE INDEX projects_parent ON projects (parent_id);
CREATE TABLE task_activities (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    start_ms INTEGER NOT NULL,
    end_ms INTEGER,
    title TEXT,
    notes TEXT,
    project_id INTEGER,
    billing_status TEXT,
    is_running INTEGER NOT NULL DEFAULT 0,
    device_id INTEGER,
    is_sample INTEGER NOT NULL DEFAULT 0,
    property_bag TEXT,
    created_ms INTEGER NOT NULL,
    modified_ms INTEGER NOT NULL,
    deleted_ms INTEGER,
    CHECK (end_ms IS NULL OR end_ms >= start_ms));
CREATE INDEX task_activities_start ON task_activities (start_ms);
CREATE INDEX task_activities_project ON task_activities (project_id);
CREATE TABLE filters (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent_id INTEGER,
    list_position INTEGER NOT NULL DEFAULT 0,
    title TEXT NOT NULL,
    predicate TEXT,
    is_sample INTEGER NOT NULL DEFAULT 0,
    property_bag TEXT,
    created_ms INTEGER NOT NULL,
    modified_ms INTEGER NOT NULL);
CREATE TABLE integrations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    descriptor TEXT NOT NULL,
    title TEXT,
    configuration TEXT,
    status INTEGER NOT NULL DEFAULT 0,
    created_ms INTEGER NOT NULL,
    modified_ms INTEGER NOT NULL,
    deleted_ms INTEGER);
CREATE TABLE integration_projects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    integration_id INTEGER NOT NULL,
    external_id TEXT,
    title TEXT,
    is_hidden INTEGER NOT NULL DEFAULT 0);
CREATE INDEX integration_projects_integration ON integration_projects (integration_id);
CREATE TABLE synced_preferences (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key TEXT NOT NULL UNIQUE,
    value TEXT);
CREATE TABLE team_memberships (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    team_name TEXT NOT NULL,
    permissions INTEGER NOT NULL DEFAULT 0,
    shared_operations INTEGER NOT NULL DEFAULT 0,
    is_active INTEGER NOT NULL DEFAULT 1,
    bills_time INTEGER NOT NULL DEFAULT 0);
INSERT INTO change_counters (table_name) VALUES
    ('applications'), ('devices'), ('app_activities'), ('projects'), ('task_activities'), ('filters'),
    ('integrations'), ('integration_projects'), ('synced_preferences'), ('team_memberships');
)SQL",
    };
    return steps;
}

} // namespace

int Schema::currentVersion()
{
    return int(migrationSteps().size());
}

int Schema::version(SQLiteConnection &connection)
{
    return int(connection.queryInt("PRAGMA user_version"));
}

void Schema::migrate(SQLiteConnection &connection)
{
    const int target = currentVersion();
    int found = version(connection);
    if (found == target)
        return;
    if (found > target) {
        throw DatabaseError(DatabaseError::Kind::SchemaTooNew,
                            VTR("The database was written by a newer version of Vantry. Update Vantry to open it.",
                                "Database: Error: Message when the database file is newer than this version."));
    }
    connection.execute("BEGIN IMMEDIATE");
    try {
        // Another process may have migrated while this one waited for the write lock.
        found = version(connection);
        if (found > target) {
            throw DatabaseError(DatabaseError::Kind::SchemaTooNew,
                                VTR("The database was written by a newer version of Vantry. Update Vantry to open it.",
                                    "Database: Error: Message when the database file is newer than this version."));
        }
        for (int v = found; v < target; ++v)
            connection.execute(migrationSteps()[size_t(v)]);
        // PRAGMA takes no bound parameters; the value is our own integer.
        connection.execute(std::string("PRAGMA user_version = ").append(std::to_string(target)));
        connection.execute("COMMIT");
    } catch (...) {
        if (connection.inTransaction())
            connection.execute("ROLLBACK");
        throw;
    }
    connection.clearCache();
}

QString Schema::validate(SQLiteConnection &connection)
{
    try {
        for (DatabaseTable table : allTables()) {
            const TableDefinition &definition = tableDefinition(table);
            auto info = connection.statement("SELECT name FROM pragma_table_info(?1)");
            info->bind(1, QString::fromLatin1(definition.name));
            QSet<QString> columns;
            while (info->step())
                columns.insert(info->text(0));
            if (columns.isEmpty())
                return VTRF("The table “%@” is missing.", "Database: Validation: A table is missing.",
                            QString::fromLatin1(definition.name));
            if (!columns.contains(QStringLiteral("id")))
                return VTRF("The table “%@” has no identifier column.", "Database: Validation: A table lacks its id.",
                            QString::fromLatin1(definition.name));
            for (const char *column : definition.columns) {
                if (!columns.contains(QString::fromLatin1(column)))
                    return VTRF("The column “%@” of the table “%@” is missing.", "Database: Validation: A column is missing.",
                                QString::fromLatin1(column), QString::fromLatin1(definition.name));
            }
        }
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

} // namespace VantryDatabase
