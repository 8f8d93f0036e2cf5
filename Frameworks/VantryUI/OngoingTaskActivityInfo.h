#pragma once

#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <optional>

namespace VantryUI {

// The running timer and its project, as the menus and the timer button show it.
struct OngoingTaskActivityInfo {
    VantryDatabase::TaskActivity taskActivity;
    std::optional<VantryDatabase::Project> project;
};

} // namespace VantryUI
