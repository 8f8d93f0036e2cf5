/*
 * Turns a date range and the activities in it into one snapshot that statistics can be summed
 * from. make cuts the range into hours, collects the project scores, then appends clipped pieces
 * of app activity followed by those of time entries. Two flags on a piece tell whether it counts
 * as time and whether it counts toward the score. The hours are in ascending order, which
 * slotIndex needs, but the pieces as a whole are not. The other methods only read the finished
 * snapshot, which is handed out as const.
 */
#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"
#include "Platform/Foundation/Scheduler.h"

#include <algorithm>

namespace VantryUI {

using namespace VantryDatabase;

// Nothing means there is no known score, which differs from a score of 0: callers can leave such
// time out instead of averaging it in as neutral.
std::optional<double> TimeGroupingSource::scoreOf(const std::optional<qint64> &projectID) const
{
    if (!projectID)
        return std::nullopt;
    const auto it = productivityScores.constFind(*projectID);
    if (it == productivityScores.cend())
        return std::nullopt;
    return *it;
}

// Finds the first slot that starts after ms and steps back one, so an instant on a boundary
// belongs to the slot starting there. An instant before the first slot gives 0, and so does an
// empty list, so the result is an index only when there are slots.
size_t TimeGroupingSource::slotIndex(qint64 ms) const
{
    auto it = std::upper_bound(slots.begin(), slots.end(), ms, [](qint64 value, const HourSlot &slot) { return value < slot.startMs; });
    return it == slots.begin() ? 0 : size_t(it - slots.begin()) - 1;
}

std::shared_ptr<const TimeGroupingSource> TimeGroupingSource::make(const Input &input)
{
    auto source = std::make_shared<TimeGroupingSource>();
    source->dateRange = input.dateRange;
    source->zone = input.zone.isValid() ? input.zone : QTimeZone(QByteArrayLiteral("UTC"));
    source->hourShift = input.hourShift;
    source->firstDayOfWeek = input.firstDayOfWeek;
    source->nowMs = input.now.isValid() ? input.now.toMSecsSinceEpoch() : Platform::Scheduler::shared().now().toMSecsSinceEpoch();
    // The zone and settings are filled in before this exit because grouping by calendar unit reads
    // them even when there are no pieces.
    if (!input.dateRange.isValid() || input.dateRange.isEmpty())
        return source;

    const qint64 rangeStart = input.dateRange.startMs();
    const qint64 rangeEnd = input.dateRange.endMs();

    // The hour shift is not passed here; it enters only through the logical day below. With a
    // shift of 4, the slot at Tuesday 02:00 keeps hour 2 but gets Monday as its day and weekday.
    const TimeGrouper hours(TimeGroupingMode::hour, source->zone);
    for (const auto &group : hours.groups(input.dateRange)) {
        HourSlot slot;
        slot.startMs = group.start().toMSecsSinceEpoch();
        slot.endMs = group.end().toMSecsSinceEpoch();
        slot.hour = group.start().toTimeZone(source->zone).time().hour();
        slot.day = DateRangePicker::PickedDateRange::logicalDay(group.start(), input.hourShift, source->zone);
        slot.weekday = slot.day.dayOfWeek();
        source->slots.push_back(slot);
    }

    if (input.projects)
        for (auto it = input.projects->projectsByID().cbegin(); it != input.projects->projectsByID().cend(); ++it)
            if (it.value() && it.value()->backingEntity())
                source->productivityScores.insert(it.key().rawValue, std::clamp(it.value()->backingEntity()->productivityScore, -1.0, 1.0));

    auto add = [&](qint64 start, qint64 end, const std::optional<Identifier<Project>> &project, std::optional<qint64> application,
                   bool countsForProductivity, bool countsForTime = true) {
        start = std::max(start, rangeStart);
        end = std::min(end, rangeEnd);
        if (end <= start)
            return;
        source->pieces.push_back(Piece{start, end, project ? std::optional<qint64>(project->rawValue) : std::nullopt, application,
                                       countsForProductivity, countsForTime});
    };
    const bool countsTasks = input.taskActivities && input.filterAllowsTaskActivities;
    // Coverage stays empty while time entries do not count; otherwise recorded activity would lose
    // its time to entries that are not added below.
    const TaskActivityCoverage coverage = countsTasks ? TaskActivityCoverage::of(input.coveringTaskActivities ? input.coveringTaskActivities
                                                                                                              : input.taskActivities,
                                                                                 source->nowMs)
                                                      : TaskActivityCoverage();
    TaskActivityCoverage::Sweep sweep(coverage);

    if (input.appActivities) {
        const auto &apps = *input.appActivities;
        // Stays empty when there are no rules, and then each activity keeps its own project. Once
        // filled, it is indexed in step with apps.
        std::vector<std::optional<Identifier<Project>>> projects;
        if (input.projects && !input.projects->isEmpty()) {
            const ProjectRuleSet rules(*input.projects);
            if (!rules.isEmpty())
                projects = rules.projectsFor(apps, true);
        }
        for (size_t i = 0; i < apps.size(); ++i) {
            const auto &a = apps[i].activity;
            const auto project = projects.empty() ? a.projectID : projects[i];
            const qint64 start = std::max(a.startDate.toMSecsSinceEpoch(), rangeStart);
            const qint64 end = std::min(a.endDate.toMSecsSinceEpoch(), rangeEnd);
            // A covered part stays with its application but not as time, since the entry brings
            // that time itself. With 60 minutes recorded and 20 of them inside a listed entry, the
            // application gets 60 minutes, while time gets 40 here and 20 from the entry.
            sweep.forEachPart(start, end, [&](qint64 s, qint64 e, bool covered) {
                // The score counts what it counts: time entries, or the recorded activity.
                add(s, e, project, a.applicationID.rawValue, !covered || !input.includeTaskActivitiesInProductivityScore, !covered);
            });
        }
    }
    if (countsTasks) {
        for (const auto &task : *input.taskActivities) {
            if (task.deletedAt)
                continue;
            const qint64 start = task.startDate.toMSecsSinceEpoch();
            // A running entry ends at now. One that starts after now gets zero length, and add
            // drops it, so no piece has a negative length.
            const qint64 end = task.endDate ? task.endDate->toMSecsSinceEpoch() : std::max(source->nowMs, start);
            add(start, end, task.projectID, std::nullopt, input.includeTaskActivitiesInProductivityScore);
        }
    }
    return source;
}

// Sums whole milliseconds and converts to seconds once at the end, so rounding does not build up
// over many pieces. The total also includes unassigned time and projects without a score.
ItemDurations TimeGroupingSource::productivityDurations() const
{
    QHash<qint64, qint64> perProject;
    qint64 unassignedMs = 0;
    qint64 totalMs = 0;
    for (const auto &piece : pieces) {
        if (!piece.countsForProductivity)
            continue;
        const qint64 ms = piece.endMs - piece.startMs;
        totalMs += ms;
        if (piece.projectID)
            perProject[*piece.projectID] += ms;
        else
            unassignedMs += ms;
    }
    QHash<qint64, double> seconds;
    for (auto it = perProject.cbegin(); it != perProject.cend(); ++it)
        seconds.insert(it.key(), double(it.value()) / 1000.0);
    return ItemDurations(std::move(seconds), double(totalMs) / 1000.0,
                         unassignedMs > 0 ? std::optional<double>(double(unassignedMs) / 1000.0) : std::nullopt);
}

} // namespace VantryUI
