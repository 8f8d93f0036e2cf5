#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <optional>

namespace VantryDatabase {
class Database;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

// The colour of a new project, in the schemes of the Advanced pane: a top-level project takes the
// first hue its siblings do not use yet, in the top-level scheme; a subproject takes a shade of
// its parent's colour, the parent's colour itself, or a hue of its own, as the subproject scheme
// says. What the pane previews is what new projects get.
class ProjectColorChooser {
public:
    ProjectColorChooser() = delete;

    // "#rrggbb".
    static QString nextColor(const VantryDatabase::Database &db,
                             std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parentID);
};

} // namespace VantryUI
