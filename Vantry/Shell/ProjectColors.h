#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace VantryDatabase {
class Database;
struct Project;
} // namespace VantryDatabase

// Colours for new projects: each new project takes the first colour of the palette that none of
// its future siblings wears yet, and once every colour is taken the palette starts over.
class ProjectColors {
public:
    ProjectColors() = delete;

    // "#RRGGBB" texts, in the order they are handed out.
    static const QStringList &palette();
    // A colour for a new project under parentID (none: a top-level project). A database that
    // cannot be read gives the first colour.
    static QString nextColor(const VantryDatabase::Database &db,
                             std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parentID);
};
