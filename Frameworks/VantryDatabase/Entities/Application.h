/*
 * Declares the record for one recorded program, with the functions that load it whole or by id.
 * The column list and row decoder are public, so other queries can select the same columns and
 * decode them at an offset.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;
class SQLiteStatement;

// A program whose use was recorded, known by its desktop-file id and executable.
struct Application {
    Identifier<Application> id;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> title;
    std::optional<QString> executable;
    std::optional<QString> color;

    bool operator==(const Application &) const = default;

    static std::vector<Application> fetchAll(const Database &db);
    static std::optional<Application> fetch(const Database &db, Identifier<Application> id);

    static const char *selectColumns();
    // Reads five consecutive columns starting at first, in the order selectColumns() gives.
    static Application fromRow(const SQLiteStatement &row, int first = 0);
};

} // namespace VantryDatabase
