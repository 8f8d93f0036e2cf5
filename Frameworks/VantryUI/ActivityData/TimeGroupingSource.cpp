#include "Frameworks/VantryUI/ActivityData/TimeGroupingSource.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"
#include "Platform/Foundation/Scheduler.h"

#include <algorithm>

namespace VantryUI {

using namespace VantryDatabase;

std::optional<double> TimeGroupingSource::scoreOf(const std::optional<qint64> &projectID) const
{
    if (!projectID)
        return std::nullopt;
    const auto it = productivityScores.constFind(*projectID);
    if (it == productivityScores.cend())
        return std::nullopt;
    return *it;
}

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
    if (!input.dateRange.isValid() || input.dateRange.isEmpty())
        return source;

    const qint64 rangeStart = input.dateRange.startMs();
    const qint64 rangeEnd = input.dateRange.endMs();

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
                   bool countsForProductivity) {
        start = std::max(start, rangeStart);
        end = std::min(end, rangeEnd);
        if (end <= start)
            return;
        source->pieces.push_back(
            Piece{start, end, project ? std::optional<qint64>(project->rawValue) : std::nullopt, application, countsForProductivity});
    };

    if (input.appActivities) {
        const auto &apps = *input.appActivities;
        std::vector<std::optional<Identifier<Project>>> projects;
        if (input.projects && !input.projects->isEmpty()) {
            const ProjectRuleSet rules(*input.projects);
            if (!rules.isEmpty())
                projects = rules.projectsFor(apps, true);
        }
        for (size_t i = 0; i < apps.size(); ++i) {
            const auto &a = apps[i].activity;
            add(a.startDate.toMSecsSinceEpoch(), a.endDate.toMSecsSinceEpoch(), projects.empty() ? a.projectID : projects[i],
                a.applicationID.rawValue, true);
        }
    }
    if (input.taskActivities && input.filterAllowsTaskActivities) {
        for (const auto &task : *input.taskActivities) {
            if (task.deletedAt)
                continue;
            const qint64 start = task.startDate.toMSecsSinceEpoch();
            const qint64 end = task.endDate ? task.endDate->toMSecsSinceEpoch() : std::max(source->nowMs, start);
            add(start, end, task.projectID, std::nullopt, input.includeTaskActivitiesInProductivityScore);
        }
    }
    return source;
}

} // namespace VantryUI
