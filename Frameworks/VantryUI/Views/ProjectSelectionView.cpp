/*
 * Fills a menu from a project tree: a fixed entry comes first, then a recursive walk from the root
 * adds an indented item for each project it does not skip, parents before their children.
 */
#include "Frameworks/VantryUI/Views/ProjectSelectionView.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryDatabase/Entities/ProjectsHolder.h"
#include "Platform/AppKit/Menu.h"

#include <functional>

namespace VantryUI {

void ProjectSelectionView::addProjects(const VantryDatabase::CombinedProjectsHolder *holder,
                                       const std::optional<VantryDatabase::TeamMembership> &membership, Platform::Menu &menu,
                                       const QString &action, Platform::MenuItem::Handler handler, const QString &metaProjectTitle,
                                       bool setRepresentedObject)
{
    auto none = menu.addItem(metaProjectTitle, action, handler);
    none->setTag(noProjectTag);
    if (setRepresentedObject)
        none->setRepresentedObject(QVariant());
    const auto projects = holder ? holder->holder(membership ? std::optional(membership->id) : std::nullopt) : nullptr;
    // A missing holder, project list or root ends here, with the no-project entry already in the
    // menu.
    if (!projects || !projects->root())
        return;
    // A std::function because the lambda calls itself by name; it captures by reference and is
    // used only during this call.
    std::function<void(const VantryDatabase::ProjectWrapper &, int)> add = [&](const VantryDatabase::ProjectWrapper &parent, int depth) {
        for (const auto &child : parent.children()) {
            const auto project = child->backingEntity();
            // The skip comes before the recursion, so an archived project takes its whole subtree
            // out of the menu, active children included.
            if (!project || project->isArchived)
                continue;
            auto item = menu.addItem(project->title, action, handler);
            item->setTag(int(project->id.rawValue));
            item->setIndentationLevel(depth);
            if (setRepresentedObject)
                item->setRepresentedObject(QVariant::fromValue(project->id.rawValue));
            add(*child, depth + 1);
        }
    };
    add(*projects->root(), 0);
}

} // namespace VantryUI
