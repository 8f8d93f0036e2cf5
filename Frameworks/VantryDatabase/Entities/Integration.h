#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;
class EntityMutation;
class SQLiteStatement;

// A connection to an outside service (calendar, issue tracker, ...). Deleting one marks it
// with a deletion date so that sync can pass the deletion on.
struct Integration {
    Identifier<Integration> id;
    // The kind's raw identifier text.
    QString descriptor;
    std::optional<QString> title;
    QJsonObject configuration;
    int status = 0;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::optional<QDateTime> deletedAt;

    bool isDeleted() const { return deletedAt.has_value(); }
    bool operator==(const Integration &) const = default;

    static std::vector<Integration> fetchAll(const Database &db, bool includeDeleted);
    static std::optional<Integration> fetch(const Database &db, Identifier<Integration> id);
    // The change that marks the integration deleted at softDeletionDate; nothing when it does
    // not exist or is deleted already.
    static std::optional<EntityMutation> Delete(const Database &db, Identifier<Integration> identifier, const QDateTime &softDeletionDate);

    static const char *selectColumns();
    static Integration fromRow(const SQLiteStatement &row, int first = 0);
};

} // namespace VantryDatabase
