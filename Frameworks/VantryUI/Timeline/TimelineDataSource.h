#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"
#include "Frameworks/VantryUI/Timeline/TimelineRows.h"

#include <memory>
#include <optional>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

class TimelineView;

// Makes the timeline's rows from the range's records on the data processing queue, while the
// timeline is active, and publishes them with the orientation they were made for.
class TimelineDataSource {
public:
    // All the timeline shows for its range.
    struct Complete {
        std::shared_ptr<const PreparedTimeline> timeline;
        VantryDatabase::DateRange dateRange() const { return timeline->dateRange; }
    };
    struct PreparedState {
        TimelineOrientation orientation = TimelineOrientation::horizontal;
        std::shared_ptr<const PreparedTimeline> rows;
    };

    TimelineDataSource() = default;
    TimelineDataSource(const TimelineDataSource &) = delete;
    TimelineDataSource &operator=(const TimelineDataSource &) = delete;

    // calendarEventSource: null for the shared one; its events of each range fill the calendar row.
    void prepare(CalendarEventSource *calendarEventSource, Rx::Observable<VantryDatabase::DateRange> dateRange,
                 Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<TaskActivityList> normalTaskActivities,
                 Rx::Observable<std::vector<IntegrationEventWithDetails>> integrationEvents,
                 Rx::Observable<TimelineOrientation> timelineOrientation, Rx::Observable<bool> timelineIsActive,
                 Rx::Observable<bool> layoutSupportsTimeline, Rx::Observable<bool> tasksAreAvailable,
                 Rx::Observable<bool> calendarsAreAvailable, Rx::Observable<bool> integrationsAreAvailable,
                 Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> projects,
                 Rx::Observable<std::optional<QString>> searchQuery,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedFilters,
                 Rx::Observable<std::optional<VantryDatabase::Predicate>> predicateForSelectedProjects,
                 Rx::Observable<Rx::Unit> effectiveTimelinePrimaryDimensionHasChanged,
                 Rx::Observable<TimelineEventAligner::WidthRecommendation> verticalTimelineWidthRecommendation,
                 Platform::DispatchQueue &queueForLongRunningTasks);

    // The rows, or nothing while inactive or when there is nothing to show.
    const Rx::BehaviorRelay<std::optional<PreparedState>> &preparedTimelineState() const { return m_state; }
    // The latest rows with their range, also kept while a new orientation is prepared.
    const Rx::BehaviorRelay<std::optional<Complete>> &completeData() const { return m_complete; }

    int numberOfTimelines() const;
    TimelineDimensionConfiguration timelineView(const TimelineView *view, int dimensionConfigurationForTimelineAtIndex) const;
    // The range's app activities merged: all of them first, then those the filters keep.
    std::optional<FilteredTimelineHolder<AlignedTimelineElement>> allAppActivitiesMergedTimeline() const;

    // Time entries a batch creation would make, drawn in the time entries' row until the
    // sequence sends an empty list.
    void connectBatchCreateTaskPreviewObservable(Rx::Observable<std::vector<BatchTaskPreview>> previews);

    // How far (in seconds) from a clicked instant a list may look for the activity to reveal.
    double revealDistanceLimit() const { return 10 * 60; }

private:
    Rx::BehaviorRelay<std::optional<PreparedState>> m_state{std::nullopt};
    Rx::BehaviorRelay<std::optional<Complete>> m_complete{std::nullopt};
    Rx::BehaviorRelay<std::vector<BatchTaskPreview>> m_previews;
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
