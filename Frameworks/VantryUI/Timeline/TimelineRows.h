#pragma once

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// How one row is laid out across the time axis, in points.
struct TimelineDimensionConfiguration {
    int laneCount = 1;
    double laneSize = 0;
    double inset = 0;
    double laneSpacing = 0;

    double dimension() const { return laneCount * laneSize + (laneCount - 1) * laneSpacing + 2 * inset; }
    bool operator==(const TimelineDimensionConfiguration &) const = default;
};

// The vertical timeline's width bounds, from the content's width.
struct TimelineEventAligner {
    struct WidthRecommendation {
        double minimum = 0;
        double maximum = 0;
        bool operator==(const WidthRecommendation &) const = default;
    };
};

// One row of the timeline: its elements ordered by start, and for each index the latest end
// among the elements up to it, so that what covers an instant is found by binary search.
struct TimelineRow {
    enum class Kind { taskActivities, appActivities, calendarEvents, integrationEvents };
    Kind kind = Kind::appActivities;
    std::vector<AlignedTimelineElement> elements;
    std::vector<qint64> maxEndUpTo;
    TimelineDimensionConfiguration configuration;

    // Index range [first, last) of the elements that overlap [startMs, endMs] (closed, so a
    // zero-length element at an edge counts).
    std::pair<std::size_t, std::size_t> overlapping(qint64 startMs, qint64 endMs) const;
    // The element under an instant in a lane, or -1. running elements reach untilMs.
    int elementAt(qint64 ms, int lane, qint64 runningUntilMs) const;
};

// Everything the timeline shows for one date range.
struct PreparedTimeline {
    VantryDatabase::DateRange dateRange;
    TimelineOrientation orientation = TimelineOrientation::horizontal;
    std::vector<TimelineRow> rows;
    // Which row holds the app activities; -1 when there are no rows.
    int appActivitiesRow = -1;
    // While filters hide some app activities: all of them, merged (the row holds what is kept).
    std::optional<std::vector<AlignedTimelineElement>> allAppActivitiesWhileFiltered;

    // All recorded app activities of the range, merged, then those the filters keep (a copy).
    FilteredTimelineHolder<AlignedTimelineElement> allAppActivitiesMerged() const;
};

// Turns a range's records into rows. A pure function, run on the data processing queue.
class TimelineRowBuilder {
public:
    struct Input {
        VantryDatabase::DateRange dateRange;
        TimelineOrientation orientation = TimelineOrientation::horizontal;
        AppActivityList appActivities;
        TaskActivityList taskActivities;
        std::vector<CalendarEvent> calendarEvents;
        std::vector<IntegrationEventWithDetails> integrationEvents;
        std::vector<BatchTaskPreview> batchTaskPreviews;
        bool tasksAreAvailable = true;
        bool calendarsAreAvailable = true;
        bool integrationsAreAvailable = true;
        std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
        std::optional<QString> searchQuery;
        std::optional<VantryDatabase::Predicate> predicateForSelectedFilters;
        std::optional<VantryDatabase::Predicate> predicateForSelectedProjects;
        TimelineEventAligner::WidthRecommendation verticalWidthRecommendation;
        QDateTime now;
    };

    static PreparedTimeline build(const Input &input);

    // Lanes for elements ordered by start: each goes into the lowest lane free at its start
    // (an element ending exactly where the next starts leaves its lane free), which needs as
    // few lanes as the most elements overlapping at one instant. Answers the lane count (at
    // least 1).
    static int assignLanes(std::vector<AlignedTimelineElement> &elements);

    // Joins app activities, ordered by start, that follow each other without a gap and share
    // application, title and path.
    // order lists indices of activities, by start; without it, all of them in their order.
    static std::vector<AlignedTimelineElement> mergeAppActivities(const AppActivityList &activities,
                                                                  const std::vector<std::uint32_t> *order = nullptr);

    // The row's layout for its lane count and the orientation.
    static TimelineDimensionConfiguration configuration(TimelineRow::Kind kind, int laneCount, TimelineOrientation orientation,
                                                        const TimelineEventAligner::WidthRecommendation &width, int rowCount,
                                                        int totalLanes);
};

} // namespace VantryUI
