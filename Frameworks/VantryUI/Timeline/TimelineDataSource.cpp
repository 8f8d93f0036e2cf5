#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/Scheduler.h"

namespace VantryUI {

using namespace VantryDatabase;

namespace {

struct Availability {
    bool active = false;
    bool tasks = true;
    bool calendars = true;
    bool integrations = true;
};

struct Filters {
    std::optional<QString> search;
    std::optional<Predicate> filters;
    std::optional<Predicate> projects;
};

} // namespace

void TimelineDataSource::prepare(CalendarEventSource *calendarEventSource, Rx::Observable<DateRange> dateRange,
                                 Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<TaskActivityList> normalTaskActivities,
                                 Rx::Observable<std::vector<IntegrationEventWithDetails>> integrationEvents,
                                 Rx::Observable<TimelineOrientation> timelineOrientation, Rx::Observable<bool> timelineIsActive,
                                 Rx::Observable<bool> layoutSupportsTimeline, Rx::Observable<bool> tasksAreAvailable,
                                 Rx::Observable<bool> calendarsAreAvailable, Rx::Observable<bool> integrationsAreAvailable,
                                 Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>> projects,
                                 Rx::Observable<std::optional<QString>> searchQuery,
                                 Rx::Observable<std::optional<Predicate>> predicateForSelectedFilters,
                                 Rx::Observable<std::optional<Predicate>> predicateForSelectedProjects,
                                 Rx::Observable<Rx::Unit> effectiveTimelinePrimaryDimensionHasChanged,
                                 Rx::Observable<TimelineEventAligner::WidthRecommendation> verticalTimelineWidthRecommendation,
                                 Platform::DispatchQueue &queueForLongRunningTasks)
{
    CalendarEventSource *calendars = calendarEventSource ? calendarEventSource : &CalendarEventSource::sharedInstance();
    auto availability = Rx::combineLatest(timelineIsActive.distinctUntilChanged(), layoutSupportsTimeline.distinctUntilChanged(),
                                          tasksAreAvailable, calendarsAreAvailable, integrationsAreAvailable, true,
                                          [](bool active, bool layout, bool tasks, bool calendarsOn, bool integrations) {
                                              return Availability{active && layout, tasks, calendarsOn, integrations};
                                          });
    auto filters = Rx::combineLatest(
        searchQuery.distinctUntilChanged(), predicateForSelectedFilters, predicateForSelectedProjects, true,
        [](const std::optional<QString> &search, const std::optional<Predicate> &f, const std::optional<Predicate> &p) {
            return Filters{search, f, p};
        });
    auto calendarEvents = dateRange.flatMapLatest([calendars](const DateRange &range) { return calendars->events(range).startWith({}); });
    auto requests = Rx::combineLatest(
        dateRange, normalAppActivities, normalTaskActivities, calendarEvents, integrationEvents.startWith({}),
        timelineOrientation.distinctUntilChanged(), availability, projects.startWith(nullptr), filters, m_previews.asObservable(),
        effectiveTimelinePrimaryDimensionHasChanged.startWith(Rx::Unit{}),
        verticalTimelineWidthRecommendation.startWith({}).distinctUntilChanged(), true,
        [](const DateRange &range, const AppActivityList &apps, const TaskActivityList &tasks, const std::vector<CalendarEvent> &events,
           const std::vector<IntegrationEventWithDetails> &integrations, TimelineOrientation orientation, const Availability &available,
           const std::shared_ptr<const CombinedProjectsHolder> &projectsHolder, const Filters &f,
           const std::vector<BatchTaskPreview> &previews, const Rx::Unit &,
           const TimelineEventAligner::WidthRecommendation &width) -> std::optional<TimelineRowBuilder::Input> {
            // Nothing is prepared while the timeline cannot be shown.
            if (!available.active)
                return std::nullopt;
            TimelineRowBuilder::Input input;
            input.dateRange = range;
            input.orientation = orientation;
            input.appActivities = apps;
            input.taskActivities = tasks;
            input.calendarEvents = events;
            input.integrationEvents = integrations;
            input.batchTaskPreviews = previews;
            input.tasksAreAvailable = available.tasks;
            input.calendarsAreAvailable = available.calendars;
            input.integrationsAreAvailable = available.integrations;
            input.projects = projectsHolder;
            input.searchQuery = f.search;
            input.predicateForSelectedFilters = f.filters;
            input.predicateForSelectedProjects = f.projects;
            input.verticalWidthRecommendation = width;
            input.now = Platform::Scheduler::shared().now();
            return input;
        });
    using Prepared = std::shared_ptr<const PreparedTimeline>;
    auto results = preparedOnQueue<Prepared>(requests, queueForLongRunningTasks,
                                             [](const std::optional<TimelineRowBuilder::Input> &input) -> Prepared {
                                                 if (!input)
                                                     return nullptr;
                                                 return std::make_shared<const PreparedTimeline>(TimelineRowBuilder::build(*input));
                                             });
    auto state = m_state;
    auto complete = m_complete;
    m_bag.insert(results.subscribe([state, complete](const Prepared &prepared) {
        if (!prepared || prepared->rows.empty()) {
            state.accept(std::nullopt);
            complete.accept(prepared ? std::optional<Complete>(Complete{prepared}) : std::nullopt);
            return;
        }
        complete.accept(Complete{prepared});
        state.accept(PreparedState{prepared->orientation, prepared});
    }));
}

int TimelineDataSource::numberOfTimelines() const
{
    const auto state = m_state.value();
    return state ? int(state->rows->rows.size()) : 0;
}

TimelineDimensionConfiguration TimelineDataSource::timelineView(const TimelineView *, int index) const
{
    const auto state = m_state.value();
    if (!state || index < 0 || index >= int(state->rows->rows.size()))
        return {};
    return state->rows->rows[std::size_t(index)].configuration;
}

std::optional<FilteredTimelineHolder<AlignedTimelineElement>> TimelineDataSource::allAppActivitiesMergedTimeline() const
{
    const auto complete = m_complete.value();
    if (!complete)
        return std::nullopt;
    return complete->timeline->allAppActivitiesMerged();
}

void TimelineDataSource::connectBatchCreateTaskPreviewObservable(Rx::Observable<std::vector<BatchTaskPreview>> previews)
{
    auto relay = m_previews;
    m_bag.insert(previews.subscribe([relay](const std::vector<BatchTaskPreview> &value) { relay.accept(value); }));
}

} // namespace VantryUI
