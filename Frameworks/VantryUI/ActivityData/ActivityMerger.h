#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <optional>
#include <vector>

namespace VantryDatabase {
class ProjectRuleSet;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

// Decisions about a stretch of recorded activities taken as one piece of work.
class ActivityMerger {
public:
    ActivityMerger() = delete;

    // The project that best fits activities spread over totalDuration seconds: the one holding
    // most of their time, an activity counting for its own project or, without one, for the
    // project the rules give it. The winner must hold at least minimumShareOfTotalDuration of
    // totalDuration (of the activities' own time when totalDuration is not positive), so a few
    // seconds in a long range suggest nothing. Equal times go to the project tried first in
    // the rule order, then to the lower identifier. Nothing when no activity has a project.
    static std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> guessAppropriateProject(
        const std::vector<VantryDatabase::AppActivityWithStrings> &fromAppActivities, double totalDuration,
        const VantryDatabase::ProjectRuleSet *rules = nullptr);

    static constexpr double minimumShareOfTotalDuration = 0.1;
};

} // namespace VantryUI
