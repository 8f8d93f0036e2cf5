#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"

#include <QRegularExpression>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

struct Request {
    AppActivityList apps;
    TaskActivityList tasks;
    std::optional<Predicate> search;
    std::optional<Predicate> filters;
    std::optional<Predicate> projects;
};

struct Result {
    AppActivityList apps;
    TaskActivityList tasks;
    bool allowsTasks = true;
};

template <class T>
bool passes(const T &record, const Request &request)
{
    Predicate::Subject subject(record);
    return (!request.search || request.search->evaluate(subject)) && (!request.filters || request.filters->evaluate(subject))
           && (!request.projects || request.projects->evaluate(subject));
}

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
                                    Platform::DispatchQueue &queueForLongRunningTasks)
{
    // The application titles come with the activities; the holder only triggers a new pass
    // when applications were renamed.
    auto requests = Rx::combineLatest(normalAppActivities, normalTaskActivities, applications, searchQuery.distinctUntilChanged(),
                                      predicateForSelectedFilters, predicateForSelectedProjects, true,
                                      [](const AppActivityList &apps, const TaskActivityList &tasks,
                                         const std::shared_ptr<const ApplicationsHolder> &, const std::optional<QString> &query,
                                         const std::optional<Predicate> &filters, const std::optional<Predicate> &projects) {
                                          return Request{apps, tasks, searchPredicate(query), filters, projects};
                                      });
    auto results = preparedOnQueue<Result>(requests, queueForLongRunningTasks, [](const Request &request) {
        Result result;
        result.allowsTasks = !request.filters || canMatchTaskActivities(*request.filters);
        if (!request.search && !request.filters && !request.projects) {
            result.apps = request.apps;
            result.tasks = request.tasks;
            return result;
        }
        auto apps = std::make_shared<std::vector<AppActivityWithStrings>>();
        if (request.apps)
            for (const auto &a : *request.apps)
                if (passes(a, request))
                    apps->push_back(a);
        auto tasks = std::make_shared<std::vector<TaskActivity>>();
        if (request.tasks && result.allowsTasks)
            for (const auto &t : *request.tasks)
                if (passes(t, request))
                    tasks->push_back(t);
        result.apps = std::move(apps);
        result.tasks = std::move(tasks);
        return result;
    });
    auto appsRelay = m_apps;
    auto tasksRelay = m_tasks;
    auto allows = m_allowsTasks;
    m_bag.insert(results.subscribe([=](const Result &result) {
        allows.accept(result.allowsTasks);
        tasksRelay.accept(result.tasks);
        appsRelay.accept(result.apps);
    }));
}

void ActivityListViewModel::prepareTimeFilter(Rx::Observable<std::optional<DateRange>> timeFilter,
                                              Platform::DispatchQueue &queueForLongRunningTasks)
{
    using Pair = std::pair<AppActivityList, std::optional<DateRange>>;
    auto requests = Rx::combineLatest(m_apps.asObservable(), timeFilter, false,
                                      [](const AppActivityList &apps, const std::optional<DateRange> &range) { return Pair(apps, range); });
    auto results = preparedOnQueue<AppActivityList>(requests, queueForLongRunningTasks, [](const Pair &request) {
        const auto &[apps, range] = request;
        if (!apps || !range)
            return apps;
        auto kept = std::make_shared<std::vector<AppActivityWithStrings>>();
        for (const auto &a : *apps)
            if (a.activity.dateRange().intersects(*range))
                kept->push_back(a);
        return AppActivityList(std::move(kept));
    });
    m_bag.insert(results.bind(m_timeFiltered));
}

} // namespace VantryUI
