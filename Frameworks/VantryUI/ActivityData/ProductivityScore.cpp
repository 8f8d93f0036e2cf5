/*
 * Computes a productivity score as a time-weighted average of project ratings. The second overload
 * gathers the durations from raw records through a TimeGroupingSource and passes them to the
 * first, which does the arithmetic.
 */
#include "Frameworks/VantryUI/ActivityData/ProductivityScore.h"

#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"

#include <algorithm>

namespace VantryUI {

using namespace VantryDatabase;

std::optional<double> productivityScoreOf(const ItemDurations &durations, const ProjectWrappersByID &projects)
{
    const double total = durations.totalTime();
    // Written as a negation so that NaN is turned away along with zero and negative totals, before
    // the division.
    if (!(total > 0))
        return std::nullopt;
    double weighted = 0;
    for (auto it = durations.concrete().cbegin(); it != durations.concrete().cend(); ++it) {
        const auto wrapper = projects.value(Identifier<Project>(it.key()));
        // Time on an unknown project adds nothing here but stays in the total, pulling the score
        // towards 0: 60 minutes rated 1, 30 rated -0.5 and 30 unknown give (60 - 15) / 120 =
        // 0.375.
        if (wrapper && wrapper->backingEntity())
            weighted += std::clamp(wrapper->backingEntity()->productivityScore, -1.0, 1.0) * it.value();
    }
    return weighted / total;
}

std::optional<double> productivityScoreOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                          const std::shared_ptr<const CombinedProjectsHolder> &projects, const DateRange &range,
                                          bool includeTaskActivities, const QDateTime &now)
{
    if (!projects)
        return std::nullopt;
    TimeGroupingSource::Input input;
    input.dateRange = range;
    input.projects = projects;
    input.appActivities = apps;
    input.taskActivities = tasks;
    input.includeTaskActivitiesInProductivityScore = includeTaskActivities;
    input.now = now;
    return productivityScoreOf(TimeGroupingSource::make(input)->productivityDurations(), projects->projectsByID());
}

} // namespace VantryUI
