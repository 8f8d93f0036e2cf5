/*
 * Declares the record of a saved filter, its loading functions and its rename mutation. Filters
 * refer to their parents by id only; the tree itself is built elsewhere from these records.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;
class EntityMutation;
class SQLiteStatement;

// A saved condition that narrows what the views show.
struct Filter {
    Identifier<Filter> id;
    std::optional<Identifier<Filter>> parentID;
    // The sort key among filters; FiltersHolder settles equal positions by id.
    qint64 listPosition = 0;
    QString title;
    std::optional<StoredPredicate> predicate;
    bool isSample = false;
    QJsonObject propertyBag;
    QDateTime createdAt;
    QDateTime modifiedAt;

    bool operator==(const Filter &) const = default;

    static std::vector<Filter> fetchAll(const Database &db);
    static std::optional<Filter> fetch(const Database &db, Identifier<Filter> id);

    // Only the id of the given filter is used, to find the stored row when the mutation runs.
    static EntityMutation SetTitle(const QString &title, const Filter &filter);

    static const char *selectColumns();
    static Filter fromRow(const SQLiteStatement &row, int first = 0);
};

} // namespace VantryDatabase
