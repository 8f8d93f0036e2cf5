#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PredicateProjects.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

struct Request {
    AppActivityList apps;
    TaskActivityList tasks;
    std::optional<Predicate> search;
    std::optional<Predicate> filters;
    std::optional<Predicate> projects;
    std::shared_ptr<const CombinedProjectsHolder> projectsHolder;
};

struct Result {
    AppActivityList apps;
    TaskActivityList tasks;
    TaskActivityList covering;
    bool allowsTasks = true;
};

template <class T>
bool passes(const T &record, const Request &request, const Project *project)
{
    Predicate::Subject subject(record);
    return (!request.search || request.search->evaluate(subject, project))
           && (!request.filters || request.filters->evaluate(subject, project))
           && (!request.projects || request.projects->evaluate(subject, project));
}

struct TimeFilterRequest {
    AppActivityList apps;
    TaskActivityList tasks;
    std::optional<DateRange> range;
};

} // namespace

std::optional<Predicate> ActivityListViewModel::searchPredicate(const std::optional<QString> &query)
{
    if (!query)
        return std::nullopt;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = query->split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    std::vector<Predicate> parts;
    for (const auto &word : words)
        parts.push_back(Predicate::comparison(Predicate::Key::AnyText, Predicate::Comparison::Contains, word));
    return parts.size() == 1 ? parts.front() : Predicate::compound(Predicate::Operator::And, std::move(parts));
}

bool ActivityListViewModel::canMatchTaskActivities(const Predicate &predicate)
{
    if (predicate.op() != Predicate::Operator::Comparison) {
        if (predicate.op() == Predicate::Operator::Not || predicate.subpredicates().empty())
            return true;
        for (const auto &sub : predicate.subpredicates()) {
            const bool can = canMatchTaskActivities(sub);
            if (predicate.op() == Predicate::Operator::Or && can)
                return true;
            if (predicate.op() == Predicate::Operator::And && !can)
                return false;
        }
        return predicate.op() == Predicate::Operator::And;
    }
    // A comparison on what only app activities have can still hold for a time entry when it
    // is negative ("does not contain" holds for an absent text).
    const auto stored = predicate.toStored().json();
    const auto key = Predicate::keyFromIdentifier(stored.value(QLatin1String("key")).toString());
    switch (key) {
    case Predicate::Key::AnyText:
    case Predicate::Key::TaskTitle:
    case Predicate::Key::Notes:
    case Predicate::Key::ProjectID:
    case Predicate::Key::ProductivityScore:
        return true;
    default: {
        const auto comparison = Predicate::comparisonFromIdentifier(stored.value(QLatin1String("comparison")).toString());
        return comparison == Predicate::Comparison::DoesNotContain || comparison == Predicate::Comparison::NotEquals;
    }
    }
}

void ActivityListViewModel::prepare(Rx::Observable<AppActivityList> normalAppActivities,
                                    Rx::Observable<TaskActivityList> normalTaskActivities,
                                    Rx::Observable<std::shared_ptr<const ApplicationsHolder>> applications,
                                    Rx::Observable<std::optional<QString>> searchQuery,
                                    Rx::Observable<std::optional<Predicate>> predicateForSelectedFilters,
                                    Rx::Observable<std::optional<Predicate>> predicateForSelectedProjects,
                                    Platform::DispatchQueue &queueForLongRunningTasks,
                                    std::optional<Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>>> projects)
{
    using ProjectsPointer = std::shared_ptr<const CombinedProjectsHolder>;
    auto projectsHolders = projects ? *projects : Rx::Observable<ProjectsPointer>::just(nullptr);
    // The application titles come with the activities; the holder only triggers a new pass
    // when applications were renamed.
    auto requests = Rx::combineLatest(
        normalAppActivities, normalTaskActivities, applications, searchQuery.distinctUntilChanged(), predicateForSelectedFilters,
        predicateForSelectedProjects, projectsHolders, true,
        [](const AppActivityList &apps, const TaskActivityList &tasks, const std::shared_ptr<const ApplicationsHolder> &,
           const std::optional<QString> &query, const std::optional<Predicate> &filters, const std::optional<Predicate> &selected,
           const ProjectsPointer &holder) { return Request{apps, tasks, searchPredicate(query), filters, selected, holder}; });
    auto results = preparedOnQueue<Result>(requests, queueForLongRunningTasks, [](const Request &request) {
        Result result;
        result.allowsTasks = !request.filters || canMatchTaskActivities(*request.filters);
        result.covering = result.allowsTasks ? request.tasks : std::make_shared<const std::vector<TaskActivity>>();
        if (!request.search && !request.filters && !request.projects) {
            result.apps = request.apps;
            result.tasks = request.tasks;
            return result;
        }
        const PredicateProjects recordProjects(request.projectsHolder, request.apps.get(),
                                               PredicateProjects::isNeeded({&request.search, &request.filters, &request.projects}));
        auto apps = std::make_shared<std::vector<AppActivityWithStrings>>();
        if (request.apps)
            for (size_t i = 0; i < request.apps->size(); ++i)
                if (passes((*request.apps)[i], request, recordProjects.ofApp(i)))
                    apps->push_back((*request.apps)[i]);
        auto tasks = std::make_shared<std::vector<TaskActivity>>();
        if (request.tasks && result.allowsTasks)
            for (const auto &t : *request.tasks)
                if (passes(t, request, recordProjects.of(t)))
                    tasks->push_back(t);
        result.apps = std::move(apps);
        result.tasks = std::move(tasks);
        return result;
    });
    auto appsRelay = m_apps;
    auto tasksRelay = m_tasks;
    auto allows = m_allowsTasks;
    auto covering = m_covering;
    auto filtered = m_filtered;
    m_bag.insert(results.subscribe([=](const Result &result) {
        allows.accept(result.allowsTasks);
        covering.accept(result.covering);
        tasksRelay.accept(result.tasks);
        appsRelay.accept(result.apps);
        filtered.accept(Filtered{result.apps, result.tasks});
    }));

    // The timeline's selection narrows what the filters kept; without one the lists pass.
    auto timeRequests = Rx::combineLatest(
                            m_filtered.asObservable(), m_requestedTimeFilter.asObservable().distinctUntilChanged(), false,
                            [](const std::optional<Filtered> &lists, const std::optional<DateRange> &range) {
                                return lists ? std::optional(TimeFilterRequest{lists->apps, lists->tasks, range}) : std::nullopt;
                            })
                            .filter([](const std::optional<TimeFilterRequest> &request) { return request.has_value(); })
                            .map([](const std::optional<TimeFilterRequest> &request) { return *request; });
    auto narrowed = preparedOnQueue<TimeFilterRequest>(timeRequests, queueForLongRunningTasks, [](TimeFilterRequest request) {
        if (!request.range)
            return request;
        const DateRange &range = *request.range;
        const qint64 now = Platform::Scheduler::shared().now().toMSecsSinceEpoch();
        auto apps = std::make_shared<std::vector<AppActivityWithStrings>>();
        if (request.apps)
            for (const auto &a : *request.apps)
                if (a.activity.dateRange().intersects(range))
                    apps->push_back(a);
        auto tasks = std::make_shared<std::vector<TaskActivity>>();
        if (request.tasks)
            for (const auto &t : *request.tasks)
                if (t.dateRange(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC)).intersects(range))
                    tasks->push_back(t);
        request.apps = std::move(apps);
        request.tasks = std::move(tasks);
        return request;
    });
    auto timeFilter = m_timeFilter;
    auto timeTasks = m_timeFilteredTasks;
    auto timeApps = m_timeFiltered;
    m_bag.insert(narrowed.subscribe([=](const TimeFilterRequest &result) {
        timeFilter.accept(result.range);
        timeTasks.accept(result.tasks);
        timeApps.accept(result.apps);
    }));
}

void ActivityListViewModel::prepareTimeFilter(Rx::Observable<std::optional<DateRange>> timeFilter, Platform::DispatchQueue &)
{
    m_bag.insert(timeFilter.bind(m_requestedTimeFilter));
}

Rx::Observable<DateRange> ActivityListViewModel::timeFilteredDateRange(Rx::Observable<DateRange> dateRange) const
{
    return Rx::combineLatest(dateRange, m_timeFilter.asObservable(), false,
                             [](const DateRange &range, const std::optional<DateRange> &selected) {
                                 if (!selected || !selected->isValid() || !range.isValid())
                                     return range;
                                 const qint64 start = std::max(range.startMs(), selected->startMs());
                                 const qint64 end = std::max(start, std::min(range.endMs(), selected->endMs()));
                                 return DateRange::fromMilliseconds(start, end);
                             })
        .distinctUntilChanged();
}

} // namespace VantryUI
