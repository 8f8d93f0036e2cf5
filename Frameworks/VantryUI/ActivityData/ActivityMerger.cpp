/*
 * Adds up clamped durations per project in one pass over the activities, picks the largest sum,
 * then tests that sum against a minimum share of the whole.
 */
#include "Frameworks/VantryUI/ActivityData/ActivityMerger.h"

#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>

namespace VantryUI {

using VantryDatabase::Identifier;
using VantryDatabase::Project;

std::optional<Identifier<Project>> ActivityMerger::guessAppropriateProject(
    const std::vector<VantryDatabase::AppActivityWithStrings> &fromAppActivities, double totalDuration,
    const VantryDatabase::ProjectRuleSet *rules)
{
    QHash<Identifier<Project>, qint64> milliseconds;
    qint64 ownTime = 0;
    VantryDatabase::Predicate::Subject subject;
    for (const auto &activity : fromAppActivities) {
        // An end before the start counts as zero, so it can't take time away from a project's sum.
        const qint64 duration = std::max<qint64>(0, activity.activity.startDate.msecsTo(activity.activity.endDate));
        // Time without a project counts here too, so it lowers the winner's share when this sum is
        // the total.
        ownTime += duration;
        std::optional<Identifier<Project>> project = activity.activity.projectID;
        if (!project && rules && !rules->isEmpty()) {
            subject.reset(activity);
            project = rules->matchingProject(subject);
        }
        if (project)
            milliseconds[*project] += duration;
    }
    if (milliseconds.isEmpty())
        return std::nullopt;

    QHash<Identifier<Project>, size_t> ruleOrder;
    if (rules) {
        for (size_t i = 0; i < rules->rules().size(); ++i)
            ruleOrder.insert(rules->rules()[i].projectID, i);
    }
    // Projects that no rule names sort after those with one.
    const auto orderOf = [&](Identifier<Project> id) { return ruleOrder.value(id, std::numeric_limits<size_t>::max()); };
    std::optional<Identifier<Project>> best;
    qint64 bestTime = 0;
    // QHash iterates in no fixed order; the full tie-break keeps the result the same from run to
    // run.
    for (auto it = milliseconds.cbegin(); it != milliseconds.cend(); ++it) {
        const bool better = !best || it.value() > bestTime
                            || (it.value() == bestTime && std::pair(orderOf(it.key()), it.key()) < std::pair(orderOf(*best), *best));
        if (better) {
            best = it.key();
            bestTime = it.value();
        }
    }
    // Seconds become milliseconds: 3600 gives 3,600,000, so a best time of 300,000 (five minutes)
    // falls short of the tenth needed, 360,000.
    const double totalMs = totalDuration > 0 ? totalDuration * 1000.0 : double(ownTime);
    // Activities of zero length still enter the table, so the best time can be 0 here.
    if (bestTime <= 0 || double(bestTime) < minimumShareOfTotalDuration * totalMs)
        return std::nullopt;
    return best;
}

} // namespace VantryUI
