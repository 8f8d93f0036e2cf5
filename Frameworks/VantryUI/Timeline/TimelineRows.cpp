/*
 * Turns one date range's records into ordered rows with lanes, ready for drawing and hit tests.
 * The build keeps the records that touch the range, wraps them as elements with colour and
 * dimming, sorts each row by start and, in that order, assigns lanes and fills maxEndUpTo. Row
 * sizes come last, because a vertical timeline divides its width by the lanes of all rows
 * together. The lookups on a row depend on the start order and on maxEndUpTo, so changing a row's
 * elements later means making both again.
 */
#include "Frameworks/VantryUI/Timeline/TimelineRows.h"

#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/PredicateProjects.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <queue>

namespace VantryUI {

using namespace VantryDatabase;

// Two bisections, one on the running latest end and one on the start. The range can hold elements
// that ended earlier: with 8–12, 9–10 and 11–13, maxEndUpTo is 12, 12, 13, so a query from 11:30
// begins at the first and takes in the second as well. Callers must cope with such extras.
std::pair<std::size_t, std::size_t> TimelineRow::overlapping(qint64 startMs, qint64 endMs) const
{
    // maxEndUpTo only grows, so the first element that can reach startMs is found by bisection.
    const auto first = std::lower_bound(maxEndUpTo.begin(), maxEndUpTo.end(), startMs) - maxEndUpTo.begin();
    // Finds the first element that starts after endMs; one that starts exactly at endMs still
    // counts.
    const auto last = std::upper_bound(elements.begin(), elements.end(), endMs,
                                       [](qint64 ms, const AlignedTimelineElement &e) { return ms < e.startMs; })
                      - elements.begin();
    // A query whose end lies before its start could put last before first; the max turns that into
    // an empty range.
    return {std::size_t(first), std::size_t(std::max(first, last))};
}

// Starts at the last element that begins at or before the instant and walks back, since the one in
// the wanted lane may have begun before several in other lanes.
int TimelineRow::elementAt(qint64 ms, int lane, qint64 runningUntilMs) const
{
    auto last = std::upper_bound(elements.begin(), elements.end(), ms,
                                 [](qint64 v, const AlignedTimelineElement &e) { return v < e.startMs; })
                - elements.begin();
    for (auto i = last - 1; i >= 0; --i) {
        const auto &e = elements[std::size_t(i)];
        // A running element's stored end dates from the build, so it is stretched to the caller's
        // present time here. Its stored reach in maxEndUpTo is at least the range's end, which
        // keeps the early break below from passing over it.
        const qint64 end = e.running ? std::max(e.endMs, runningUntilMs) : e.endMs;
        if (e.lane == lane && ms < std::max(end, e.startMs + 1))
            return int(i);
        // Nothing earlier reaches this far (running elements end at the latest anyway).
        if (i > 0 && maxEndUpTo[std::size_t(i - 1)] <= ms)
            break;
    }
    return -1;
}

// Elements must be ordered by start, or lanes would be freed too early. For 9:00–11:00, 9:30–10:00
// and 10:00–12:00 the lanes are 0, 1 and 1: at 10:00 the second lane has just become free, while
// the first is busy until 11:00.
int TimelineRowBuilder::assignLanes(std::vector<AlignedTimelineElement> &elements)
{
    // Lanes in use ordered by when they become free; free lanes by number.
    using Busy = std::pair<qint64, int>;
    std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy;
    std::priority_queue<int, std::vector<int>, std::greater<>> free;
    int laneCount = 0;
    for (auto &element : elements) {
        // Frees each lane whose element has ended by this start. The queue gives the earliest end
        // first, so the loop can stop at the first lane that is still busy.
        while (!busy.empty() && busy.top().first <= element.startMs) {
            free.push(busy.top().second);
            busy.pop();
        }
        if (free.empty()) {
            element.lane = laneCount++;
        } else {
            element.lane = free.top();
            free.pop();
        }
        // A zero-length element still takes its instant.
        busy.emplace(std::max(element.endMs, element.startMs + 1), element.lane);
    }
    // An empty row still counts as one lane, so that it gets a height and totalLanes stays at
    // least the number of rows.
    return std::max(1, laneCount);
}

namespace {

// The hour labels' column of a vertical timeline.
constexpr double baseDimensionOfVertical = 34;

// Equality of the fields that make two records look the same to the user. Start and end are left
// out, since records to be joined differ in them.
bool sameSubject(const AppActivityWithStrings &a, const AppActivityWithStrings &b)
{
    return a.activity.applicationID == b.activity.applicationID && a.activity.windowTitle == b.activity.windowTitle
           && a.activity.documentTitle == b.activity.documentTitle && a.activity.documentPath == b.activity.documentPath
           && a.activity.pathComponents == b.activity.pathComponents && a.activity.projectID == b.activity.projectID
           && a.activity.isPrivate == b.activity.isPrivate;
}

template <class T>
AlignedTimelineElement aligned(std::shared_ptr<const T> value, qint64 startMs, qint64 endMs)
{
    // An end before the start is raised to the start, so elements have no negative length. The
    // inner element gets the same corrected span as the outer one.
    AlignedTimelineElement result;
    result.startMs = startMs;
    result.endMs = std::max(startMs, endMs);
    result.element = TimelineElement(TimelineElement::Value(std::move(value)), result.startMs, result.endMs);
    return result;
}

// Copies the value into shared ownership, so the element outlives the input it was built from.
template <class T>
AlignedTimelineElement aligned(const T &value, const DateRange &range)
{
    return aligned(std::make_shared<const T>(value), range.startMs(), range.endMs());
}

// Project colours, parsed once per project and build.
class ProjectColors {
public:
    explicit ProjectColors(std::shared_ptr<const CombinedProjectsHolder> projects) : m_projects(std::move(projects)) { }
    // Answers 0 for no project, an unknown project or a colour that can't be parsed; the palette
    // reads 0 as "use the colour of the kind".
    unsigned int operator()(const std::optional<Identifier<Project>> &id)
    {
        if (!m_projects || !id)
            return 0;
        if (const auto it = m_cache.constFind(id->rawValue); it != m_cache.constEnd())
            return *it;
        unsigned int rgb = 0;
        if (const auto wrapper = m_projects->wrapper(*id); wrapper && wrapper->backingEntity()) {
            const QColor color = QColor::fromString(wrapper->backingEntity()->color);
            rgb = color.isValid() ? unsigned(color.rgba()) : 0;
        }
        // Failures are cached as 0 too, so a project without a usable colour is looked up once per
        // build.
        m_cache.insert(id->rawValue, rgb);
        return rgb;
    }

private:
    std::shared_ptr<const CombinedProjectsHolder> m_projects;
    QHash<qint64, unsigned int> m_cache;
};

// Reads the lane count from the row's configuration and then replaces the whole configuration, so
// lanes must have been assigned before.
void finish(TimelineRow &row, const TimelineRowBuilder::Input &input, int rowCount, int totalLanes)
{
    row.configuration = TimelineRowBuilder::configuration(row.kind, row.configuration.laneCount, input.orientation,
                                                          input.verticalWidthRecommendation, rowCount, totalLanes);
}

// project: the record's project as the lists take it, for predicates on its properties.
template <class T>
bool passes(const T &record, const std::optional<Predicate> &predicate, const Project *project)
{
    return !predicate || predicate->evaluate(Predicate::Subject(record), project);
}

} // namespace

// Makes one pass that either extends the last merged element or begins a new one. For one subject,
// 9:00–9:05, 9:05–9:10 and 9:12–9:15 give two elements, 9:00–9:10 with the first two joined and
// 9:12–9:15, because the gap at 9:10 ends the run. A null list gives an empty result.
std::vector<AlignedTimelineElement> TimelineRowBuilder::mergeAppActivities(const AppActivityList &activities,
                                                                           const std::vector<std::uint32_t> *order)
{
    std::vector<AlignedTimelineElement> merged;
    if (!activities)
        return merged;
    const std::size_t count = order ? order->size() : activities->size();
    merged.reserve(count);
    const AppActivityWithStrings *previous = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = order ? (*order)[k] : k;
        const auto &a = (*activities)[i];
        const qint64 start = a.activity.startDate.toMSecsSinceEpoch();
        const qint64 end = a.activity.endDate.toMSecsSinceEpoch();
        // Compares with the first record of the run, which is enough because joined records have
        // equal fields. A start before the run's end joins as well, so overlaps of one subject
        // don't take extra lanes.
        if (previous && start <= merged.back().endMs && sameSubject(*previous, a)) {
            auto &last = merged.back();
            // A record lying inside the run must not shorten it, hence the max.
            last.endMs = std::max(last.endMs, end);
            ++last.mergedCount;
            continue;
        }
        // Shares the list, which the element keeps alive.
        merged.push_back(aligned(std::shared_ptr<const AppActivityWithStrings>(activities, &a), start, end));
        previous = &a;
    }
    // The inner spans are set once the merging is done, since the outer end may have grown after
    // the element was made.
    for (auto &m : merged)
        m.element.setSpan(m.startMs, m.endMs);
    return merged;
}

// Without filters there is only a first timeline, the shown row. With filters the first holds
// everything and the second what the filters keep. With no rows the shown list is empty.
FilteredTimelineHolder<AlignedTimelineElement> PreparedTimeline::allAppActivitiesMerged() const
{
    FilteredTimelineHolder<AlignedTimelineElement> holder;
    std::vector<AlignedTimelineElement> shown;
    if (appActivitiesRow >= 0)
        shown = rows[std::size_t(appActivitiesRow)].elements;
    if (allAppActivitiesWhileFiltered) {
        holder.first = TimelineHolder<AlignedTimelineElement>{*allAppActivitiesWhileFiltered};
        holder.second = TimelineHolder<AlignedTimelineElement>{std::move(shown)};
    } else {
        holder.first = TimelineHolder<AlignedTimelineElement>{std::move(shown)};
    }
    return holder;
}

// Horizontal rows have fixed lane sizes, taller for time entries. Vertical ones share the width:
// with a maximum of 150, two rows and three lanes, fixed is 34 + 16 + 2 = 52, widest is 98 / 3 =
// 32.67, and the lane size becomes 32.
TimelineDimensionConfiguration TimelineRowBuilder::configuration(TimelineRow::Kind kind, int laneCount, TimelineOrientation orientation,
                                                                 const TimelineEventAligner::WidthRecommendation &width, int rowCount,
                                                                 int totalLanes)
{
    TimelineDimensionConfiguration c;
    c.laneCount = std::max(1, laneCount);
    c.inset = 4;
    c.laneSpacing = 2;
    const bool tasks = kind == TimelineRow::Kind::taskActivities;
    if (orientation == TimelineOrientation::horizontal) {
        c.laneSize = tasks ? 26 : 18;
        return c;
    }
    // A vertical timeline shares the recommended width among all lanes of all rows: lanes of a
    // comfortable size, but never narrower than the lower bound nor wider than the upper one.
    double laneSize = 28;
    if (width.maximum > 0 && totalLanes > 0) {
        // Everything that isn't lanes: the label column, two insets for each row, and the gaps
        // between lanes. A row of n lanes has n - 1 gaps, so all rows together have totalLanes -
        // rowCount.
        const double fixed = baseDimensionOfVertical + rowCount * 2 * c.inset + std::max(0, totalLanes - rowCount) * c.laneSpacing;
        const double widest = (width.maximum - fixed) / totalLanes;
        laneSize = std::clamp(widest, 12.0, 56.0);
        if (width.minimum > 0)
            laneSize = std::max(laneSize, (width.minimum - fixed) / totalLanes);
        // The minimum width may lift lanes above 56, but the maximum has the last word over it.
        laneSize = std::min(laneSize, widest);
    }
    // Rounds down so that the rounding doesn't push the rows past the maximum. The floor of 12
    // wins even when the maximum leaves less room.
    c.laneSize = std::floor(std::max(12.0, laneSize));
    return c;
}

// Reads its input without changing it, and takes the present time from input.now, so equal input
// gives equal rows.
PreparedTimeline TimelineRowBuilder::build(const Input &input)
{
    PreparedTimeline prepared;
    prepared.dateRange = input.dateRange;
    prepared.orientation = input.orientation;
    const qint64 rangeStart = input.dateRange.startMs();
    const qint64 rangeEnd = input.dateRange.endMs();
    // Half open at the end: a record that starts exactly at the range's end is left out, and so is
    // one that ends exactly at its start. A zero-length record at the start is kept, though its
    // end doesn't lie after the start.
    const auto inRange = [&](qint64 start, qint64 end) {
        return start < rangeEnd && (end > rangeStart || (start == end && start == rangeStart));
    };
    const auto search = ActivityListViewModel::searchPredicate(input.searchQuery);
    const bool filtering = input.predicateForSelectedFilters || input.predicateForSelectedProjects;
    // A filter on a project's properties (its productivity score) tests the project the lists
    // give each record: its own, else the rules' choice.
    const PredicateProjects recordProjects(
        input.projects, input.appActivities.get(),
        PredicateProjects::isNeeded({&input.predicateForSelectedFilters, &input.predicateForSelectedProjects}));

    // App activities: all of them merged, and those the filters keep merged (the search only fades).
    std::vector<std::uint32_t> all;
    std::vector<std::uint32_t> kept;
    const AppActivityList &list = input.appActivities;
    if (list) {
        all.reserve(list->size());
        for (std::uint32_t i = 0; i < list->size(); ++i) {
            const auto &a = (*list)[i];
            if (!inRange(a.activity.startDate.toMSecsSinceEpoch(), a.activity.endDate.toMSecsSinceEpoch()))
                continue;
            all.push_back(i);
            // kept is filled only while filtering; otherwise the row below is built from all. Both
            // predicates must accept the record.
            if (filtering && passes(a, input.predicateForSelectedFilters, recordProjects.ofApp(i))
                && passes(a, input.predicateForSelectedProjects, recordProjects.ofApp(i)))
                kept.push_back(i);
        }
        const auto byStart = [&](std::uint32_t x, std::uint32_t y) {
            return (*list)[x].activity.startDate < (*list)[y].activity.startDate;
        };
        // kept is a subsequence of all, so when all is in order kept is too, and one check serves
        // both. The merging needs this order.
        if (!std::is_sorted(all.begin(), all.end(), byStart)) {
            std::stable_sort(all.begin(), all.end(), byStart);
            std::stable_sort(kept.begin(), kept.end(), byStart);
        }
    }
    ProjectColors colors(input.projects);
    TimelineRow apps;
    apps.kind = TimelineRow::Kind::appActivities;
    if (filtering) {
        prepared.allAppActivitiesWhileFiltered = mergeAppActivities(list, &all);
        for (auto &e : *prepared.allAppActivitiesWhileFiltered)
            e.rgb = colors(e.element.projectID());
        apps.elements = mergeAppActivities(list, &kept);
    } else {
        apps.elements = mergeAppActivities(list, &all);
    }
    for (auto &e : apps.elements) {
        e.rgb = colors(e.element.projectID());
        // The search is tested on the record that a merged element holds, its first. That speaks
        // for the whole run, as far as the fields compared while merging go.
        if (search)
            e.dimmed = !search->evaluate(Predicate::Subject(*e.element.appActivity()));
    }

    TimelineRow tasks;
    tasks.kind = TimelineRow::Kind::taskActivities;
    if (input.tasksAreAvailable) {
        // Filters that can't match time entries at all empty this part of the row without testing
        // entries one by one.
        const bool filtersAllowTasks = !input.predicateForSelectedFilters
                                       || ActivityListViewModel::canMatchTaskActivities(*input.predicateForSelectedFilters);
        if (input.taskActivities && filtersAllowTasks) {
            for (const auto &t : *input.taskActivities) {
                const Project *project = recordProjects.of(t);
                if (t.deletedAt || !passes(t, input.predicateForSelectedFilters, project)
                    || !passes(t, input.predicateForSelectedProjects, project))
                    continue;
                // The present time stands in where an entry has no end yet, so the range test
                // comes after this.
                const DateRange range = t.dateRange(input.now);
                if (!inRange(range.startMs(), range.endMs()))
                    continue;
                auto e = aligned(t, range);
                e.running = t.isRunning || !t.endDate;
                e.rgb = colors(t.projectID);
                e.dimmed = search && !search->evaluate(Predicate::Subject(t));
                tasks.elements.push_back(std::move(e));
            }
        }
        // Previews pass by filters and search: they are shown whenever they touch the range.
        for (const auto &preview : input.batchTaskPreviews) {
            if (!inRange(preview.dateRange.startMs(), preview.dateRange.endMs()))
                continue;
            auto e = aligned(preview, preview.dateRange);
            e.rgb = colors(preview.projectID);
            tasks.elements.push_back(std::move(e));
        }
    }

    TimelineRow calendar;
    calendar.kind = TimelineRow::Kind::calendarEvents;
    if (input.calendarsAreAvailable)
        for (const auto &event : input.calendarEvents)
            if (inRange(event.dateRange.startMs(), event.dateRange.endMs())) {
                auto e = aligned(event, event.dateRange);
                const QColor color = QColor::fromString(event.color);
                e.rgb = color.isValid() ? unsigned(color.rgba()) : 0;
                e.dimmed = event.cancelled;
                calendar.elements.push_back(std::move(e));
            }

    TimelineRow integrations;
    integrations.kind = TimelineRow::Kind::integrationEvents;
    if (input.integrationsAreAvailable)
        for (const auto &event : input.integrationEvents)
            if (inRange(event.dateRange.startMs(), event.dateRange.endMs()))
                integrations.elements.push_back(aligned(event, event.dateRange));

    // With nothing to show, the result keeps its range and orientation but has no rows, and
    // appActivitiesRow stays -1. Testing all as well keeps the rows when filters hide each
    // recorded activity.
    if (all.empty() && apps.elements.empty() && tasks.elements.empty() && calendar.elements.empty() && integrations.elements.empty())
        return prepared;

    // Time entries and app activities always get their rows (a time entry is made by dragging
    // across an empty one); event rows only when there are events.
    std::vector<TimelineRow> rows;
    if (input.tasksAreAvailable)
        rows.push_back(std::move(tasks));
    // The index is taken just before the row is added, so it is 1 after a time entry row and 0
    // without one.
    prepared.appActivitiesRow = int(rows.size());
    rows.push_back(std::move(apps));
    if (!calendar.elements.empty())
        rows.push_back(std::move(calendar));
    if (!integrations.elements.empty())
        rows.push_back(std::move(integrations));

    int totalLanes = 0;
    for (auto &row : rows) {
        const auto byStart = [](const AlignedTimelineElement &x, const AlignedTimelineElement &y) { return x.startMs < y.startMs; };
        if (!std::is_sorted(row.elements.begin(), row.elements.end(), byStart))
            std::stable_sort(row.elements.begin(), row.elements.end(), byStart);
        row.configuration.laneCount = assignLanes(row.elements);
        totalLanes += row.configuration.laneCount;
        row.maxEndUpTo.resize(row.elements.size());
        // Kept across the elements of one row and begun anew for the next, so that maxEndUpTo
        // rises within a row as the bisection in overlapping needs.
        qint64 maxEnd = std::numeric_limits<qint64>::min();
        for (std::size_t i = 0; i < row.elements.size(); ++i) {
            const auto &e = row.elements[i];
            // A running timer may grow up to the end of the range while it is shown.
            const qint64 reach = e.running ? std::max(e.endMs, rangeEnd) : std::max(e.endMs, e.startMs + 1);
            maxEnd = std::max(maxEnd, reach);
            row.maxEndUpTo[i] = maxEnd;
        }
    }
    // A second loop, because the layout of one row depends on the lane total of all of them.
    for (auto &row : rows)
        finish(row, input, int(rows.size()), totalLanes);
    prepared.rows = std::move(rows);
    return prepared;
}

} // namespace VantryUI
