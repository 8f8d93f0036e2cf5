#pragma once

#include "Platform/AppKit/MenuItem.h"

#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"

#include <memory>
#include <optional>

namespace Platform {
class Menu;
}

namespace VantryDatabase {
class CombinedProjectsHolder;
}

namespace VantryUI {

// Fills menus with projects to choose from.
class ProjectSelectionView {
public:
    // The no-project entry's tag; project items carry their project's identifier as tag.
    static constexpr int noProjectTag = -1;

    // Adds the entry for no project (titled metaProjectTitle) first, then the projects of the
    // membership (none: the personal ones) that are not archived, as their tree in list order,
    // indented by depth. Each item runs handler with itself; with setRepresentedObject it also
    // carries the project identifier (none for the no-project entry) as represented object.
    static void addProjects(const VantryDatabase::CombinedProjectsHolder *holder,
                            const std::optional<VantryDatabase::TeamMembership> &membership, Platform::Menu &menu, const QString &action,
                            Platform::MenuItem::Handler handler, const QString &metaProjectTitle, bool setRepresentedObject);

    ProjectSelectionView() = delete;
};

} // namespace VantryUI
