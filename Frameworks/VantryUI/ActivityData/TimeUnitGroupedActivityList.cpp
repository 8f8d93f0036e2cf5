/*
 * Spreads the pieces of a finished snapshot over calendar units and turns the sums into the data
 * of four charts. prepare joins the snapshot, grouping, collapsed projects and active flag into a
 * request, has compute run on the given queue, and passes the results to four subjects that replay
 * the latest value to later subscribers. compute works from its arguments alone and touches no
 * member, which lets it run away from the object.
 */
#include "Frameworks/VantryUI/ActivityData/TimeUnitGroupedActivityList.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/DispatchQueue.h"

namespace VantryUI {

using VantryDatabase::ItemDurations;

namespace {

using Holder = GraphDataHolder<TimeGrouper>;
using Stacked = StackedGraphDataHolder<TimeGrouper>;

// Shares ownership of the snapshot and holds its own mode and map, so a queued computation keeps
// its inputs when newer ones arrive.
struct Request {
    std::shared_ptr<const TimeGroupingSource> source;
    TimeGroupingMode mode = TimeGroupingMode::hour;
    CollapsedProjectsMap collapsed;
};

// Three time sums are kept because different pieces count for each: ms for time, appMs for
// applications including covered activity, projectMs for time with a known score. projectMs
// divides weightedMs, so time without a score does not pull the result toward 0.
struct UnitTotals {
    qint64 ms = 0;
    qint64 projectMs = 0;
    double weightedMs = 0;
    QHash<ItemDurations::Item, qint64> perProject;
    QHash<ItemDurations::Item, qint64> perApp;
    qint64 appMs = 0;
};

QHash<ItemDurations::Item, double> seconds(const QHash<ItemDurations::Item, qint64> &ms)
{
    QHash<ItemDurations::Item, double> result;
    for (auto it = ms.cbegin(); it != ms.cend(); ++it)
        result.insert(it.key(), double(it.value()) / 1000.0);
    return result;
}

} // namespace

TimeUnitGroupedActivityList::Result TimeUnitGroupedActivityList::compute(const TimeGroupingSource &source, TimeGroupingMode mode,
                                                                         const CollapsedProjectsMap &collapsed)
{
    const TimeGrouper grouper(mode, source.zone, source.hourShift, source.firstDayOfWeek);
    Result result{{grouper}, {grouper}, {grouper}, {grouper}};
    const auto groups = grouper.groups(source.dateRange);
    // Without any time, the holders go back with just their grouper set.
    if (!source.hasTime() || groups.empty())
        return result;

    std::vector<qint64> starts;
    starts.reserve(groups.size());
    for (const auto &group : groups)
        starts.push_back(group.start().toMSecsSinceEpoch());
    const qint64 lastEnd = groups.back().end().toMSecsSinceEpoch();
    std::vector<UnitTotals> totals(groups.size());
    bool hasProductiveTime = false;
    for (const auto &piece : source.pieces) {
        // The score is looked up by the piece's own project, before collapsing, so a child keeps
        // its score while its time shows under another project. The collapsed map is read once and
        // not followed further, so it must name the final project directly.
        const auto score = piece.countsForProductivity ? source.scoreOf(piece.projectID) : std::nullopt;
        const auto project = piece.projectID ? ItemDurations::Item::entity(collapsed.value(*piece.projectID, *piece.projectID))
                                             : ItemDurations::Item::unassigned();
        // A piece may cross unit borders: grouped by day, 23:30 to 00:30 adds 30 minutes to each
        // of two units. totals has one entry per start, so the index fits both.
        splitAcross(starts, lastEnd, piece.startMs, piece.endMs, [&](size_t index, qint64 s, qint64 e) {
            auto &unit = totals[index];
            if (piece.countsForTime) {
                unit.ms += e - s;
                unit.perProject[project] += e - s;
            }
            if (piece.applicationID) {
                unit.perApp[ItemDurations::Item::entity(*piece.applicationID)] += e - s;
                unit.appMs += e - s;
            }
            // Scores are weighted by time: 60 minutes at 1.0 and 30 at -0.5 give 45 weighted over
            // 90 minutes, a score of 0.5.
            if (score) {
                unit.projectMs += e - s;
                unit.weightedMs += double(e - s) * *score;
                hasProductiveTime = true;
            }
        });
    }

    Holder::Data time;
    Holder::Data score;
    std::vector<Stacked::Group> perProject;
    std::vector<Stacked::Group> perApp;
    qint64 totalMs = 0;
    qint64 begunUnits = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto &unit = totals[i];
        totalMs += unit.ms;
        if (starts[i] <= source.nowMs)
            ++begunUnits;
        time.groups.push_back({groups[i], double(unit.ms) / 1000.0});
        // A unit without scored time gets no value rather than 0, which would read as a neutral
        // score; its time above is a plain 0.
        score.groups.push_back(
            {groups[i], unit.projectMs > 0 ? std::optional<double>(unit.weightedMs / double(unit.projectMs)) : std::nullopt});
        perProject.push_back({groups[i], seconds(unit.perProject), double(unit.ms) / 1000.0});
        perApp.push_back({groups[i], seconds(unit.perApp), double(unit.appMs) / 1000.0});
    }
    time.total = double(totalMs) / 1000.0;
    // Units still ahead do not count: grouped by day, 6 hours in a week seen on its third day
    // average 2 hours. The minimum of 1 avoids dividing by zero when the whole range lies ahead.
    time.averagePerUnit = *time.total / double(std::max<qint64>(1, begunUnits));
    result.timePerUnit.contents = Holder::Contents::loaded(std::move(time));
    result.timePerProject.contents = Stacked::Contents::loaded(std::move(perProject));
    result.timePerApp.contents = Stacked::Contents::loaded(std::move(perApp));
    if (hasProductiveTime)
        result.productivityScorePerUnit.contents = Holder::Contents::loaded(std::move(score));
    return result;
}

void TimeUnitGroupedActivityList::prepare(const TimeGroupedActivityList &timeGroupedActivityList,
                                          Rx::Observable<TimeGroupingMode> timeGroupingMode,
                                          Rx::Observable<CollapsedProjectsMap> collapsedProjects, Rx::Observable<bool> active,
                                          Platform::DispatchQueue &queueForLongRunningTasks)
{
    using Pending = std::pair<bool, Request>;
    auto requests = Rx::combineLatest(timeGroupedActivityList.source(), timeGroupingMode, collapsedProjects, active, true,
                                      [](const std::shared_ptr<const TimeGroupingSource> &source, TimeGroupingMode mode,
                                         const CollapsedProjectsMap &collapsed, bool isActive) {
                                          return Pending(isActive, Request{source, mode, collapsed});
                                      });
    // While inactive, or before there is a snapshot, no request passes and the subjects keep their
    // last results. The null check must stay ahead of compute, which gets the snapshot
    // dereferenced.
    auto inputs = requests.filter([](const Pending &pending) { return pending.first && pending.second.source; })
                      .map([](const Pending &pending) { return pending.second; });
    auto outputs = preparedOnQueue<Result>(
        inputs, queueForLongRunningTasks, [](const Request &request) { return compute(*request.source, request.mode, request.collapsed); });
    // The callback captures copies of the subjects instead of this, so delivering a result does
    // not reach through the object.
    auto timePerUnit = m_timePerUnit;
    auto timePerProject = m_timePerProject;
    auto timePerApp = m_timePerApp;
    auto scorePerUnit = m_scorePerUnit;
    m_bag.insert(outputs.subscribe([=](const Result &result) {
        timePerUnit.onNext(result.timePerUnit);
        timePerProject.onNext(result.timePerProject);
        timePerApp.onNext(result.timePerApp);
        scorePerUnit.onNext(result.productivityScorePerUnit);
    }));
}

} // namespace VantryUI
