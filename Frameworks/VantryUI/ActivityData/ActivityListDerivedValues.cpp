#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Platform/Foundation/Scheduler.h"

namespace VantryUI {

using namespace VantryDatabase;

namespace {

qint64 nowMs()
{
    return Platform::Scheduler::shared().now().toMSecsSinceEpoch();
}

Rx::Observable<std::optional<DateRange>> rangeOrNone(const std::optional<Rx::Observable<std::optional<DateRange>>> &range)
{
    return range ? *range : Rx::Observable<std::optional<DateRange>>::just(std::nullopt);
}

} // namespace

CountedTime::CountedTime(const TaskActivityList &covering, const std::optional<DateRange> &range, qint64 nowMs)
    : m_coverage(TaskActivityCoverage::of(covering, nowMs)), m_sweep(m_coverage),
      m_rangeStart(range && range->isValid() ? range->startMs() : std::numeric_limits<qint64>::min()),
      m_rangeEnd(range && range->isValid() ? range->endMs() : std::numeric_limits<qint64>::max()), m_now(nowMs)
{
}

qint64 CountedTime::add(const AppActivityWithStrings &app)
{
    const qint64 ms = m_sweep.uncoveredMs(std::max(app.activity.startDate.toMSecsSinceEpoch(), m_rangeStart),
                                          std::min(app.activity.endDate.toMSecsSinceEpoch(), m_rangeEnd));
    m_total += ms;
    return ms;
}

qint64 CountedTime::add(const TaskActivity &task)
{
    if (task.deletedAt)
        return 0;
    const ActivityWrapper wrapper(&task);
    const qint64 ms = std::max<qint64>(0, std::min(wrapper.endMs(m_now), m_rangeEnd) - std::max(wrapper.startMs(), m_rangeStart));
    m_total += ms;
    return ms;
}

double ActivityListDerivedValues::totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                                  const std::optional<DateRange> &range, qint64 now)
{
    return totalDurationOf(apps, tasks, tasks, range, now);
}

double ActivityListDerivedValues::totalDurationOf(const AppActivityList &apps, const TaskActivityList &tasks,
                                                  const TaskActivityList &covering, const std::optional<DateRange> &range, qint64 now)
{
    CountedTime counted(covering, range, now);
    if (apps)
        for (const auto &a : *apps)
            counted.add(a);
    if (tasks)
        for (const auto &t : *tasks)
            counted.add(t);
    return double(counted.totalMs()) / 1000.0;
}

ActivityListDerivedValues::ActivityListDerivedValues(const ActivityListViewModel &activityList, Platform::DispatchQueue &queue,
                                                     std::optional<Rx::Observable<std::optional<DateRange>>> dateRange)
{
    using Request = std::tuple<AppActivityList, TaskActivityList, TaskActivityList, std::optional<DateRange>, qint64>;
    auto requests = Rx::combineLatest(activityList.filteredAppActivities().asObservable(),
                                      activityList.filteredTaskActivities().asObservable(),
                                      activityList.coveringTaskActivities().asObservable(), rangeOrNone(dateRange), true,
                                      [](const AppActivityList &apps, const TaskActivityList &tasks, const TaskActivityList &covering,
                                         const std::optional<DateRange> &range) { return Request(apps, tasks, covering, range, nowMs()); });
    m_totalDuration = preparedOnQueue<double>(requests, queue, [](const Request &r) {
                          return totalDurationOf(std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r), std::get<4>(r));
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
    CountedTime counted(tasks, range, now);
    if (apps) {
        if (rules && !rules->isEmpty()) {
            const auto projects = rules->projectsFor(*apps, true);
            for (size_t i = 0; i < apps->size(); ++i)
                add(counted.add((*apps)[i]), projects[i]);
        } else {
            for (const auto &a : *apps)
                add(counted.add(a), a.activity.projectID);
        }
    }
    if (tasks)
        for (const auto &t : *tasks)
            add(counted.add(t), t.projectID);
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
