/*
 * Loads integrations and creates the mutation that soft-deletes one. Rows stay in the table with a
 * deletion time, so reading the full list must say whether to include them. Deletion checks the
 * current state first, then returns a mutation that does the work when run.
 */
#include "Frameworks/VantryDatabase/Entities/Integration.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

const char *Integration::selectColumns()
{
    return "id, descriptor, title, configuration, status, created_ms, modified_ms, deleted_ms";
}

Integration Integration::fromRow(const SQLiteStatement &row, int first)
{
    Integration i;
    i.id = Identifier<Integration>(row.int64(first));
    i.descriptor = row.text(first + 1);
    // A null title stays absent and is not turned into an empty string.
    i.title = row.optionalText(first + 2);
    i.configuration = ColumnCodec::jsonObject(row.text(first + 3));
    i.status = int(row.int64(first + 4));
    i.createdAt = ColumnCodec::fromMs(row.int64(first + 5));
    i.modifiedAt = ColumnCodec::fromMs(row.int64(first + 6));
    // A null deleted_ms marks an integration that has not been deleted.
    i.deletedAt = ColumnCodec::optionalDate(row.optionalInt64(first + 7));
    return i;
}

std::vector<Integration> Integration::fetchAll(const Database &db, bool includeDeleted)
{
    return db.read([includeDeleted](SQLiteConnection &c) {
        std::vector<Integration> result;
        // When ?1 is true the condition holds for every row; when it is false only rows without a
        // deletion time remain.
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM integrations WHERE ?1 OR deleted_ms IS NULL ORDER BY id");
        s->bind(1, includeDeleted);
        while (s->step())
            result.push_back(fromRow(*s));
        return result;
    });
}

std::optional<Integration> Integration::fetch(const Database &db, Identifier<Integration> id)
{
    return db.read([id](SQLiteConnection &c) -> std::optional<Integration> {
        // Deleted rows are not filtered out here, so callers must check isDeleted() themselves, as
        // Delete does.
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM integrations WHERE id = ?1");
        s->bind(1, id.rawValue);
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

std::optional<EntityMutation> Integration::Delete(const Database &db, Identifier<Integration> identifier, const QDateTime &softDeletionDate)
{
    const auto integration = fetch(db, identifier);
    // Nothing is returned for a missing or already deleted integration, so an existing deletion
    // time is not replaced and the caller gets no mutation to run.
    if (!integration || integration->isDeleted())
        return std::nullopt;
    // The callback captures the id and the date by value; the deletion time is therefore the one
    // passed in, not the moment the mutation runs.
    return EntityMutation(
        VTR("Delete Integration", "Undo: Name of deleting an integration."),
        [identifier, softDeletionDate](DatabaseMutator &mutator, bool) { mutator.softDeleteIntegration(identifier, softDeletionDate); });
}

} // namespace VantryDatabase
