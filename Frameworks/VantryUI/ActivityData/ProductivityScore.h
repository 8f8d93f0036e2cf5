#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"

#include <QHash>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace VantryUI {

using ProjectWrappersByID =
    QHash<VantryDatabase::Identifier<VantryDatabase::Project>, std::shared_ptr<const VantryDatabase::ProjectWrapper>>;

// The productivity score of some time, -1 to 1: the time-weighted average of the ratings of the
// projects it went to, over all of it (time on no project, or on an unknown one, weighs 0).
// Nothing without time. The Stats layout and the tray both show this.
std::optional<double> productivityScoreOf(const VantryDatabase::ItemDurations &durations, const ProjectWrappersByID &projects);

// The score of a range's records as the Stats layout counts them: recorded activity with its
// effective project (its own, else the rules'), and time entries either in place of the
// recorded activity they cover (includeTaskActivities) or not at all.
std::optional<double> productivityScoreOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                          const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
                                          const VantryDatabase::DateRange &range, bool includeTaskActivities, const QDateTime &now);

} // namespace VantryUI
