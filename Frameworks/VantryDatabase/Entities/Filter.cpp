/*
 * Loads filters from the database and creates the undoable mutation that renames one. Both fetches
 * share a column list and a row decoder, which must keep the same order. A rename does nothing by
 * itself: it returns a mutation whose work happens when its callback is run with a mutator.
 */
#include "Frameworks/VantryDatabase/Entities/Filter.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

const char *Filter::selectColumns()
{
    return "id, parent_id, list_position, title, predicate, is_sample, property_bag, created_ms, modified_ms";
}

Filter Filter::fromRow(const SQLiteStatement &row, int first)
{
    Filter f;
    f.id = Identifier<Filter>(row.int64(first));
    // A null parent_id leaves parentID absent, which differs from a parent with id 0.
    if (const auto parent = row.optionalInt64(first + 1))
        f.parentID = Identifier<Filter>(*parent);
    f.listPosition = row.int64(first + 2);
    f.title = row.text(first + 3);
    // The predicate is parsed only when the column holds text; a null column leaves it absent.
    if (const auto predicate = row.optionalText(first + 4))
        f.predicate = StoredPredicate::fromText(*predicate);
    f.isSample = row.int64(first + 5) != 0;
    f.propertyBag = ColumnCodec::jsonObject(row.text(first + 6));
    f.createdAt = ColumnCodec::fromMs(row.int64(first + 7));
    f.modifiedAt = ColumnCodec::fromMs(row.int64(first + 8));
    return f;
}

std::vector<Filter> Filter::fetchAll(const Database &db)
{
    return db.read([](SQLiteConnection &c) {
        std::vector<Filter> result;
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM filters ORDER BY id");
        while (s->step())
            result.push_back(fromRow(*s));
        return result;
    });
}

std::optional<Filter> Filter::fetch(const Database &db, Identifier<Filter> id)
{
    return db.read([id](SQLiteConnection &c) -> std::optional<Filter> {
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM filters WHERE id = ?1");
        s->bind(1, id.rawValue);
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

EntityMutation Filter::SetTitle(const QString &title, const Filter &filter)
{
    // The title and filter are captured by value because the callback can run after the caller's
    // references have gone.
    return EntityMutation(VTR("Rename Filter", "Undo: Name of renaming a filter."), [title, filter](DatabaseMutator &mutator, bool) {
        // Filters are personal: no team permission applies.
        auto stored = Filter::fetch(mutator.database(), filter.id);
        // The filter is read again when the mutation runs, so only its title changes and the other
        // fields keep their stored values instead of those in the captured copy. If the row has
        // gone, the exception is thrown before the update.
        if (!stored)
            throw DatabaseError(DatabaseError::Kind::NotFound, VTR("The filter no longer exists.", "Database: Error: Filter not found."));
        stored->title = title;
        mutator.updateFilter(*stored);
    });
}

} // namespace VantryDatabase
