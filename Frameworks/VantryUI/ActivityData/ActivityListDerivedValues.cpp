#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/Scheduler.h"

namespace VantryUI {

using namespace VantryDatabase;

namespace {

qint64 clippedMs(const ActivityWrapper &activity, const std::optional<DateRange> &range, qint64 nowMs)
{
    qint64 start = activity.startMs();
    qint64 end = activity.endMs(nowMs);
    if (range && range->isValid()) {
        start = std::max(start, range->startMs());
        end = std::min(end, range->endMs());
    }
    return std::max<qint64>(0, end - start);
}

qint64 nowMs()
{
    return Platform::Scheduler::shared().now().toMSecsSinceEpoch();
}

Rx::Observable<std::optional<DateRange>> rangeOrNone(const std::optional<Rx::Observable<std::optional<DateRange>>> &range)
{
    return range ? *range : Rx::Observable<std::optional<DateRange>>::just(std::nullopt);
}

} // namespace

double ActivityListDerivedValues::totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                                  const std::optional<DateRange> &range, qint64 now)
{
    qint64 total = 0;
    if (apps)
        for (const auto &a : *apps)
            total += clippedMs(ActivityWrapper(&a), range, now);
    if (tasks)
        for (const auto &t : *tasks)
            if (!t.deletedAt)
                total += clippedMs(ActivityWrapper(&t), range, now);
    return double(total) / 1000.0;
}

ActivityListDerivedValues::ActivityListDerivedValues(const ActivityListViewModel &activityList, Platform::DispatchQueue &queue,
                                                     std::optional<Rx::Observable<std::optional<DateRange>>> dateRange)
{
    using Request = std::tuple<AppActivityList, TaskActivityList, std::optional<DateRange>, qint64>;
    auto requests = Rx::combineLatest(activityList.filteredAppActivities().asObservable(),
                                      activityList.filteredTaskActivities().asObservable(), rangeOrNone(dateRange), true,
                                      [](const AppActivityList &apps, const TaskActivityList &tasks,
                                         const std::optional<DateRange> &range) { return Request(apps, tasks, range, nowMs()); });
    m_totalDuration = preparedOnQueue<double>(requests, queue, [](const Request &r) {
                          return totalDurationOf(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r));
                      }).shareReplay(1);
}

ItemDurations itemDurationsOf(const AppActivityList &apps, const TaskActivityList &tasks, const ProjectRuleSet *rules,
                              const std::optional<DateRange> &range, qint64 now)
{
    QHash<qint64, qint64> perProject;
    qint64 unassigned = 0;
    qint64 total = 0;
    auto add = [&](qint64 ms, const std::optional<Identifier<Project>> &project) {
        if (ms <= 0)
            return;
        total += ms;
        if (project)
            perProject[project->rawValue] += ms;
        else
            unassigned += ms;
    };
    if (apps) {
        if (rules && !rules->isEmpty()) {
            const auto projects = rules->projectsFor(*apps, true);
            for (size_t i = 0; i < apps->size(); ++i)
                add(clippedMs(ActivityWrapper(&(*apps)[i]), range, now), projects[i]);
        } else {
            for (const auto &a : *apps)
                add(clippedMs(ActivityWrapper(&a), range, now), a.activity.projectID);
        }
    }
    if (tasks)
        for (const auto &t : *tasks)
            if (!t.deletedAt)
                add(clippedMs(ActivityWrapper(&t), range, now), t.projectID);
    QHash<qint64, double> seconds;
    for (auto it = perProject.cbegin(); it != perProject.cend(); ++it)
        seconds.insert(it.key(), double(it.value()) / 1000.0);
    return ItemDurations(std::move(seconds), double(total) / 1000.0,
                         unassigned > 0 ? std::optional<double>(double(unassigned) / 1000.0) : std::nullopt);
}

Rx::Observable<ItemDurations> totalDurationsByElementObservable(Rx::Observable<AppActivityList> normalAppActivities,
                                                                Rx::Observable<TaskActivityList> normalTaskActivities,
                                                                Platform::DispatchQueue &queue,
                                                                std::optional<Rx::Observable<std::shared_ptr<const ProjectRuleSet>>> rules,
                                                                std::optional<Rx::Observable<std::optional<DateRange>>> dateRange)
{
    using RulesPointer = std::shared_ptr<const ProjectRuleSet>;
    using Request = std::tuple<AppActivityList, TaskActivityList, RulesPointer, std::optional<DateRange>, qint64>;
    auto ruleSets = rules ? *rules : Rx::Observable<RulesPointer>::just(nullptr);
    auto requests = Rx::combineLatest(normalAppActivities, normalTaskActivities, ruleSets, rangeOrNone(dateRange), true,
                                      [](const AppActivityList &apps, const TaskActivityList &tasks, const RulesPointer &set,
                                         const std::optional<DateRange> &range) { return Request(apps, tasks, set, range, nowMs()); });
    return preparedOnQueue<ItemDurations>(requests, queue, [](const Request &r) {
        return itemDurationsOf(std::get<0>(r), std::get<1>(r), std::get<2>(r).get(), std::get<3>(r), std::get<4>(r));
    });
}

} // namespace VantryUI
