/*
 * Computes average time and productivity score per hour of day and per weekday. prepare combines
 * the input streams into one request, drops it while inactive, and builds a source and its result
 * on the given queue before publishing both through the subjects. compute first spreads the
 * source's pieces over its time slots, then folds the slots into 24 hour and 7 weekday totals, and
 * holders turns those totals into chart data. The slots have to be in time order, since weekdays
 * are counted by comparing a slot's day with the one before.
 */
#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <array>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

using Holder = GraphDataHolder<DateComponentGrouper>;

// Pairs a result with the source it came from, so that both are published together.
struct Output {
    std::shared_ptr<const TimeGroupingSource> source;
    TimeGroupedActivityList::Result result;
};

// Per position of a grouper (hour of day, weekday): the time, its occurrences in the range,
// and the time on projects with its score-weighted sum.
struct ComponentTotals {
    qint64 ms = 0;
    qint64 occurrences = 0;
    qint64 projectMs = 0;
    double weightedMs = 0;
};

// Builds the time and score series for one grouper. firstComponent is the component stored at
// index 0 of totals, and each group's component has to fall within the N entries from there.
template <size_t N>
std::pair<Holder, Holder> holders(const DateComponentGrouper &grouper, const std::array<ComponentTotals, N> &totals, bool hasProductiveTime,
                                  int firstComponent)
{
    Holder time{grouper, Holder::Contents::message(GraphEmptyMessage::noData())};
    Holder score{grouper, Holder::Contents::message(GraphEmptyMessage::noData())};
    Holder::Data timeData;
    Holder::Data scoreData;
    for (const auto &group : grouper.groups()) {
        const auto &t = totals[size_t(group.component() - firstComponent)];
        // For example, 5,400,000 ms over 3 occurrences gives 1800 seconds. A position that does
        // not occur gets no value rather than 0, which also avoids dividing by zero.
        timeData.groups.push_back(
            {group, t.occurrences > 0 ? std::optional<double>(double(t.ms) / 1000.0 / double(t.occurrences)) : std::nullopt});
        // An average weighted by time: 3,600,000 ms at score 1 and 1,800,000 ms at score 0.5 give
        // 4,500,000 / 5,400,000, about 0.83.
        scoreData.groups.push_back({group, t.projectMs > 0 ? std::optional<double>(t.weightedMs / double(t.projectMs)) : std::nullopt});
    }
    time.contents = Holder::Contents::loaded(std::move(timeData));
    // Without any scored time the score series keeps its no-data message instead of showing a row
    // of empty groups.
    if (hasProductiveTime)
        score.contents = Holder::Contents::loaded(std::move(scoreData));
    return {std::move(time), std::move(score)};
}

} // namespace

TimeGroupedActivityList::TimeGroupedActivityList(QTimeZone zone, Qt::DayOfWeek firstDayOfWeek)
    : m_zone(std::move(zone)), m_firstDayOfWeek(firstDayOfWeek)
{
}

TimeGroupedActivityList::Result TimeGroupedActivityList::compute(const TimeGroupingSource &source)
{
    const DateComponentGrouper hourGrouper(DateComponentGroupingMode::hourOfDay, source.hourShift, source.firstDayOfWeek);
    const DateComponentGrouper dayGrouper(DateComponentGroupingMode::dayOfWeek, source.hourShift, source.firstDayOfWeek);
    // The order follows the members of Result: both time series, then both score series, then the
    // durations. Without time or slots only the groupers are filled in.
    Result result{{hourGrouper}, {dayGrouper}, {hourGrouper}, {dayGrouper}, {}};
    if (!source.hasTime() || source.slots.empty())
        return result;

    std::vector<qint64> starts;
    starts.reserve(source.slots.size());
    for (const auto &slot : source.slots)
        starts.push_back(slot.startMs);
    struct SlotTotals {
        qint64 ms = 0;
        qint64 projectMs = 0;
        double weightedMs = 0;
    };
    // Parallel to source.slots: the index passed to the callback below picks the entry for that
    // slot.
    std::vector<SlotTotals> perSlot(source.slots.size());
    for (const auto &piece : source.pieces) {
        // Time and productivity are counted independently, so a piece may add to one and not the
        // other. An absent score leaves the piece out of the average, whereas a score of 0 still
        // adds to projectMs and pulls the average down.
        const auto score = piece.countsForProductivity ? source.scoreOf(piece.projectID) : std::nullopt;
        splitAcross(starts, source.slots.back().endMs, piece.startMs, piece.endMs, [&](size_t index, qint64 s, qint64 e) {
            auto &slot = perSlot[index];
            if (piece.countsForTime)
                slot.ms += e - s;
            if (score) {
                slot.projectMs += e - s;
                slot.weightedMs += double(e - s) * *score;
            }
        });
    }

    std::array<ComponentTotals, 24> hours{};
    std::array<ComponentTotals, 7> weekdays{};
    bool hasProductiveTime = false;
    QDate previousDay;
    for (size_t i = 0; i < source.slots.size(); ++i) {
        const auto &slot = source.slots[i];
        const auto &totals = perSlot[i];
        // Each slot feeds both tables. Hours index from 0, weekdays from 1 to 7, hence the shift
        // here and the matching firstComponent values of 0 and 1 below.
        for (ComponentTotals *c : {&hours[size_t(slot.hour)], &weekdays[size_t(slot.weekday - 1)]}) {
            c->ms += totals.ms;
            c->projectMs += totals.projectMs;
            c->weightedMs += totals.weightedMs;
        }
        // Each repetition of an hour counts, so the repeated hour of a clock change averages
        // over both; a weekday counts once per logical day.
        ++hours[size_t(slot.hour)].occurrences;
        // The null starting date differs from the first slot's valid day, so that day is counted.
        // With hourly slots over 14 days and no clock change, each hour gets 14 occurrences but
        // each weekday only 2.
        if (slot.day != previousDay) {
            ++weekdays[size_t(slot.weekday - 1)].occurrences;
            previousDay = slot.day;
        }
        hasProductiveTime = hasProductiveTime || totals.projectMs > 0;
    }
    std::tie(result.timePerHourOfDay, result.productivityScorePerHourOfDay) = holders(hourGrouper, hours, hasProductiveTime, 0);
    std::tie(result.timePerDayOfWeek, result.productivityScorePerDayOfWeek) = holders(dayGrouper, weekdays, hasProductiveTime, 1);

    result.productivityDurations = source.productivityDurations();
    return result;
}

void TimeGroupedActivityList::prepare(Rx::Observable<DateRange> dateRange,
                                      Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>> projects,
                                      Rx::Observable<AppActivityList> filteredAppActivities,
                                      Rx::Observable<TaskActivityList> filteredTaskActivities,
                                      Rx::Observable<bool> filterAllowsTaskActivities, Rx::Observable<int> hourShift,
                                      Rx::Observable<bool> includeTaskActivitiesInProductivityScore, Rx::Observable<bool> active,
                                      Platform::DispatchQueue &queueForLongRunningTasks,
                                      std::optional<Rx::Observable<TaskActivityList>> coveringTaskActivities)
{
    using Input = TimeGroupingSource::Input;
    using Request = std::pair<bool, Input>;
    // Local copies let the closure below work without reaching back into this object.
    const QTimeZone zone = m_zone;
    const Qt::DayOfWeek firstDayOfWeek = m_firstDayOfWeek;
    // combineLatest waits for a value from every input, so a missing stream is replaced by one
    // that emits null at once; otherwise no request would ever form.
    auto covering = coveringTaskActivities ? *coveringTaskActivities : Rx::Observable<TaskActivityList>::just(nullptr);
    auto requests = Rx::combineLatest(
        dateRange, projects, filteredAppActivities, filteredTaskActivities, covering, filterAllowsTaskActivities, hourShift,
        includeTaskActivitiesInProductivityScore, active, true,
        [zone, firstDayOfWeek](const DateRange &range, const std::shared_ptr<const CombinedProjectsHolder> &holder,
                               const AppActivityList &apps, const TaskActivityList &tasks, const TaskActivityList &coveringTasks,
                               bool allowsTasks, int shift, bool includeTasks, bool isActive) {
            Input input;
            input.dateRange = range;
            input.projects = holder;
            input.appActivities = apps;
            input.taskActivities = tasks;
            input.coveringTaskActivities = coveringTasks;
            input.filterAllowsTaskActivities = allowsTasks;
            input.hourShift = shift;
            input.includeTaskActivitiesInProductivityScore = includeTasks;
            // Taken once per request, so the whole computation uses a single moment even if it
            // runs later on the queue.
            input.now = Platform::Scheduler::shared().now();
            input.zone = zone;
            input.firstDayOfWeek = firstDayOfWeek;
            return Request(isActive, std::move(input));
        });
    // The active flag is itself a combined input, so turning it on emits a request carrying the
    // latest values of the others.
    auto inputs = requests.filter([](const Request &request) { return request.first; }).map([](const Request &request) {
        return request.second;
    });
    auto outputs = preparedOnQueue<Output>(inputs, queueForLongRunningTasks, [](const Input &input) {
        auto source = TimeGroupingSource::make(input);
        return Output{source, compute(*source)};
    });
    auto timePerHour = m_timePerHour;
    auto timePerDay = m_timePerDay;
    auto scorePerHour = m_scorePerHour;
    auto scorePerDay = m_scorePerDay;
    auto durations = m_durations;
    auto sources = m_source;
    // Captures the subjects by value instead of this. The source goes last, after the five series
    // of the same result.
    m_bag.insert(outputs.subscribe([=](const Output &output) {
        timePerHour.onNext(output.result.timePerHourOfDay);
        timePerDay.onNext(output.result.timePerDayOfWeek);
        scorePerHour.onNext(output.result.productivityScorePerHourOfDay);
        scorePerDay.onNext(output.result.productivityScorePerDayOfWeek);
        durations.onNext(output.result.productivityDurations);
        sources.onNext(output.source);
    }));
}

} // namespace VantryUI
