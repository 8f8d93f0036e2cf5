/*
 * Builds the rows of flat activity lists on a background queue and publishes the latest list to
 * the views. The input streams are combined into requests paired with the active flag; whileActive
 * drops those made while inactive, and preparedOnQueue runs a pure maker on the rest. prepare
 * binds the result to m_data, which the list view methods read. makeReviewList groups app
 * activities itself, while makeColumnReportList leaves that to ReportColumnGrouping and wraps the
 * rows it returns. The web variant first reads its lists from the database in a stage of its own,
 * then uses the same column report maker.
 */
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/DatabaseChange.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

using Item = FlatActivityHolder::Item;

// A group while it grows. Start and end begin at the opposite extremes, so the first min and max
// take the activity's own times. makeReviewList adds an activity to each group it creates, so the
// extremes don't reach a row.
struct Accumulator {
    explicit Accumulator(FlatAppActivityGroupingModeNodeType n) : node(std::move(n)) { }
    FlatAppActivityGroupingModeNodeType node;
    qint64 durationMs = 0;
    qint64 startMs = std::numeric_limits<qint64>::max();
    qint64 endMs = std::numeric_limits<qint64>::min();
    qint64 count = 0;
    std::vector<ActivityWrapper> activities;
};

// Case only breaks ties: "apple" goes before "Banana", and the result is 0 only for identical
// strings. Sorting by it therefore gives the same order whatever order the rows came in.
int comparePlainStrings(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c ? c : QString::compare(a, b, Qt::CaseSensitive);
}

bool longestFirst(const FlatActivityGroupProtocol &a, const FlatActivityGroupProtocol &b)
{
    if (a.durationMs() != b.durationMs())
        return a.durationMs() > b.durationMs();
    return comparePlainStrings(a.plainStringRepresentation(), b.plainStringRepresentation()) < 0;
}

// Lower-cased because keywords() yields lower-case words and makeReviewList looks them up exactly;
// an entry kept as "Draft" would not match "draft".
QSet<QString> ignoredKeywordsFromPreferences()
{
    QSet<QString> ignored;
    for (const QString &keyword : VantryLegacy::MainAppPreferences::sharedInstance().ignoredActivityKeywords())
        ignored.insert(keyword.toLower());
    return ignored;
}

// One value per input change while active; nothing while inactive.
template <class T>
Rx::Observable<T> whileActive(Rx::Observable<std::pair<bool, T>> requests)
{
    // Dropping inactive requests loses nothing, because the active flag is itself one of the
    // combined inputs: when it turns true, combineLatest emits a new request with the latest value
    // of each other input.
    return requests.filter([](const std::pair<bool, T> &request) { return request.first; }).map([](const std::pair<bool, T> &request) {
        return request.second;
    });
}

} // namespace

// Adds up rows, not recorded time. In a keyword list an activity counts in the row of each of its
// keywords: 600 seconds titled "Project Notes" give 1200 here when neither word is ignored and
// both rows reach the threshold.
double FlatActivityHolder::ActivityList::totalDuration() const
{
    double total = 0;
    for (const Item &item : *items)
        total += item->duration();
    return total;
}

// Review rows are of another type and fail the cast, so a review list gives an empty result. The
// returned rows carry the activity pointers but not their owner, so this list, or a copy of it,
// has to outlive them.
std::vector<ReportRow> FlatActivityHolder::ActivityList::reportRows() const
{
    std::vector<ReportRow> rows;
    rows.reserve(items->size());
    for (const Item &item : *items)
        if (const auto *row = dynamic_cast<const FlatReportRowGroup *>(item.get()))
            rows.push_back(
                ReportRow{row->node(), row->durationMs(), row->startMs(), row->endMs(), row->activityCount(), row->activities()});
    return rows;
}

FlatActivityHolder::SortingRule FlatActivityHolder::longestFirstThenShorterRepresentation()
{
    return [](const FlatActivityGroupProtocol &a, const FlatActivityGroupProtocol &b) {
        if (a.durationMs() != b.durationMs())
            return a.durationMs() > b.durationMs();
        const QString x = a.plainStringRepresentation();
        const QString y = b.plainStringRepresentation();
        // Of two rows equally long in time, "zoo" (3) goes before "apple" (5); the texts
        // themselves are compared only when their lengths match too.
        if (x.size() != y.size())
            return x.size() < y.size();
        return comparePlainStrings(x, y) < 0;
    };
}

QStringList FlatActivityHolder::keywords(const QString &title)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression number(QStringLiteral("^\\p{N}+$"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList result;
    QSet<QString> seen;
    // "Report_v2 - 2024.docx" splits into Report, v2, 2024 and docx. The second is too short and
    // the third is a plain number, which leaves "report" and "docx".
    for (const QString &word : title.split(separators, Qt::SkipEmptyParts)) {
        if (word.size() < 3 || number.match(word).hasMatch())
            continue;
        // Lower-cased before the test, so that "Draft draft" gives one keyword. A repeated one
        // would put the same group position in the list twice, and makeReviewList would count the
        // activity's time double.
        const QString lower = word.toLower();
        if (!seen.contains(lower)) {
            seen.insert(lower);
            result << lower;
        }
    }
    return result;
}

std::optional<FlatActivityHolder::ActivityList> FlatActivityHolder::makeReviewList(const ReviewInput &input)
{
    // An empty list is different from a null one: it passes and gives a list without rows.
    if (!input.appActivities)
        return std::nullopt;
    // An invalid range counts as no range. The bounds are then the extremes of qint64, so the min
    // and max below leave each activity's times as they are.
    const bool clip = input.dateRange && input.dateRange->isValid();
    const qint64 rangeStart = clip ? input.dateRange->startMs() : std::numeric_limits<qint64>::min();
    const qint64 rangeEnd = clip ? input.dateRange->endMs() : std::numeric_limits<qint64>::max();

    std::vector<Accumulator> groups;
    // Maps a node to its position in groups rather than to a pointer, because emplace_back may
    // move the groups in memory.
    QHash<FlatAppActivityGroupingModeNodeType, size_t> index;
    auto indexOf = [&](FlatAppActivityGroupingModeNodeType node) {
        auto it = index.find(node);
        if (it == index.end()) {
            // The size before the append is the new group's position. The index copies the node
            // here, so it has to come before the move in the next line.
            it = index.insert(node, groups.size());
            groups.emplace_back(std::move(node));
        }
        return *it;
    };
    auto addTo = [&](size_t position, const AppActivityWithStrings &app, qint64 start, qint64 end) {
        Accumulator &group = groups[position];
        group.durationMs += end - start;
        group.startMs = std::min(group.startMs, start);
        group.endMs = std::max(group.endMs, end);
        ++group.count;
        // Keeps the address of the element in the shared list, so the loop below has to take its
        // elements by reference; a copy would be gone after its turn. The row gets a share of that
        // list in setActivities.
        group.activities.emplace_back(&app);
    };
    auto add = [&](FlatAppActivityGroupingModeNodeType node, const AppActivityWithStrings &app, qint64 start, qint64 end) {
        addTo(indexOf(std::move(node)), app, start, end);
    };

    // Positions for each title, with ignored words already left out. They stay right during the
    // loop because groups are only appended, never removed or reordered. A title without usable
    // words is remembered with an empty list.
    QHash<QString, std::vector<size_t>> keywordGroupsByTitle;
    for (const auto &app : *input.appActivities) {
        const qint64 start = std::max(app.activity.startDate.toMSecsSinceEpoch(), rangeStart);
        const qint64 end = std::min(app.activity.endDate.toMSecsSinceEpoch(), rangeEnd);
        // With a range of one day, a record from 23:50 to 00:20 ends at midnight here and counts
        // 10 minutes, while a record wholly outside ends before it starts and is skipped. A record
        // of no length is kept without a range, where it still adds to the count, but skipped with
        // one, where it may merely touch the edge.
        if (end < start || (clip && end == start))
            continue;
        switch (input.mode) {
        case FlatAppActivityGroupingMode::byApplication:
            add(FlatAppActivityGroupingModeNodeType::application(app.activity.applicationID), app, start, end);
            break;
        case FlatAppActivityGroupingMode::byTitle:
            add(FlatAppActivityGroupingModeNodeType::title(app.activity.windowTitle.value_or(QString())), app, start, end);
            break;
        case FlatAppActivityGroupingMode::byKeyword:
            // Activities without a title appear in no keyword row, unlike in the title list, where
            // they share the row of the empty text.
            if (app.activity.windowTitle) {
                // Titles repeat over many activities; split each once.
                auto cached = keywordGroupsByTitle.constFind(*app.activity.windowTitle);
                if (cached == keywordGroupsByTitle.cend()) {
                    std::vector<size_t> positions;
                    for (const QString &keyword : keywords(*app.activity.windowTitle))
                        if (!input.ignoredKeywords.contains(keyword))
                            positions.push_back(indexOf(FlatAppActivityGroupingModeNodeType::keyword(keyword)));
                    cached = keywordGroupsByTitle.insert(*app.activity.windowTitle, std::move(positions));
                }
                for (size_t position : *cached)
                    addTo(position, app, start, end);
            }
            break;
        case FlatAppActivityGroupingMode::byPath:
            // The document path goes first and the joined components are the fallback; an activity
            // with neither is left out of this list.
            if (app.activity.documentPath && !app.activity.documentPath->isEmpty())
                add(FlatAppActivityGroupingModeNodeType::path(*app.activity.documentPath), app, start, end);
            else if (!app.activity.pathComponents.isEmpty())
                add(FlatAppActivityGroupingModeNodeType::path(app.activity.pathComponents.join(QLatin1Char('/'))), app, start, end);
            break;
        }
    }

    const qint64 threshold = input.durationThreshold.count();
    std::vector<std::shared_ptr<const FlatAppActivityGroup>> rows;
    rows.reserve(groups.size());
    for (auto &group : groups) {
        // The threshold applies to the group's summed time inside the range, not to single
        // activities: three of 20 seconds reach a threshold of 60. A threshold of 0 keeps even
        // groups without any time.
        if (group.durationMs < threshold)
            continue;
        auto row = std::make_shared<FlatAppActivityGroup>(std::move(group.node));
        row->setTotals(group.durationMs, group.startMs, group.endMs, group.count);
        // Activities were added in the order of the input list, which need not be by time. Those
        // with equal starts keep that order.
        std::stable_sort(group.activities.begin(), group.activities.end(),
                         [](const ActivityWrapper &a, const ActivityWrapper &b) { return a.startMs() < b.startMs(); });
        row->setActivities(std::move(group.activities), input.appActivities);
        rows.push_back(std::move(row));
    }
    // Longest first and then by value, so that a rule that leaves ties is still deterministic.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return longestFirst(*a, *b); });
    // The optional may hold an empty std::function, which would throw when called, so both are
    // tested. The stable sort keeps the order made above among rows the rule calls equal.
    if (input.sortingRule && *input.sortingRule)
        std::stable_sort(rows.begin(), rows.end(), [&rule = *input.sortingRule](const auto &a, const auto &b) { return rule(*a, *b); });

    auto items = std::make_shared<std::vector<Item>>(rows.begin(), rows.end());
    ActivityList list;
    list.items = std::move(items);
    return list;
}

std::optional<FlatActivityHolder::ActivityList> FlatActivityHolder::makeColumnReportList(const ColumnReportInput &input)
{
    if ((!input.appActivities && !input.taskActivities) || !input.grouping)
        return std::nullopt;
    ReportColumnGrouping::Input rowsInput;
    rowsInput.appActivities = input.appActivities;
    rowsInput.taskActivities = input.taskActivities;
    rowsInput.coveringTaskActivities = input.coveringTaskActivities;
    if (input.dateRange)
        rowsInput.dateRange = *input.dateRange;
    rowsInput.now = input.now;
    rowsInput.sortDescriptors = input.sortDescriptors;
    const auto rows = input.grouping->makeRows(rowsInput, input.context);
    // The rows point into both lists; each row keeps them alive.
    const auto owner = std::make_shared<const std::pair<AppActivityList, TaskActivityList>>(input.appActivities, input.taskActivities);
    auto items = std::make_shared<std::vector<Item>>();
    items->reserve(rows.size());
    for (const ReportRow &row : rows) {
        auto item = std::make_shared<FlatReportRowGroup>(row.descriptor);
        // The totals are taken over from the report and not added up again from the activities.
        item->setTotals(row.durationMs, row.startMs, row.endMs, row.activityCount);
        item->setActivities(row.activities, owner);
        items->push_back(std::move(item));
    }
    ActivityList list;
    list.items = std::move(items);
    // The context is what marks a column report: reportColumns() returns nothing for a list
    // without it, as makeReviewList leaves it.
    list.context.emplace(input.grouping, input.context);
    return list;
}

void FlatActivityHolder::prepare(const Database &db, FlatAppActivityGroupingMode mode, Rx::Observable<AppActivityList> appActivities,
                                 Rx::Observable<std::chrono::milliseconds> durationThreshold, Rx::Observable<bool> active,
                                 std::optional<SortingRule> sortingRule, Platform::DispatchQueue &queueForLongRunningTasks,
                                 std::optional<Rx::Observable<std::optional<DateRange>>> dateRange)
{
    using Request = std::pair<bool, ReviewInput>;
    // combineLatest emits nothing until each input has a value, so a range that was not given is
    // replaced by a stream of one empty value; without it no list would be made.
    auto ranges = dateRange ? *dateRange : Rx::Observable<std::optional<DateRange>>::just(std::nullopt);
    // The mode and the rule are captured by value because the lambda runs again on later input
    // changes, after this function has returned.
    auto requests = Rx::combineLatest(appActivities, durationThreshold, ranges, active, true,
                                      [mode, sortingRule](const AppActivityList &apps, std::chrono::milliseconds threshold,
                                                          const std::optional<DateRange> &range, bool isActive) {
                                          ReviewInput input;
                                          input.appActivities = apps;
                                          input.mode = mode;
                                          input.durationThreshold = threshold;
                                          input.dateRange = range;
                                          input.sortingRule = sortingRule;
                                          // Read here, on the main thread, each time the list is made.
                                          if (isActive && mode == FlatAppActivityGroupingMode::byKeyword)
                                              input.ignoredKeywords = ignoredKeywordsFromPreferences();
                                          return Request(isActive, std::move(input));
                                      });
    prepare(db, preparedOnQueue<std::optional<ActivityList>>(whileActive(requests), queueForLongRunningTasks,
                                                             [](const ReviewInput &input) { return makeReviewList(input); }));
}

void FlatActivityHolder::prepare(const Database &db, Rx::Observable<std::optional<ActivityList>> activityList)
{
    // Only the address is kept, so the database has to outlive any use of database().
    m_db = &db;
    // The bag keeps the binding alive. A holder is meant to be prepared once: a further call adds
    // its binding beside the earlier one, and both would write to m_data.
    m_bag.insert(activityList.bind(m_data));
}

std::vector<FlatActivityHolder::Item> FlatActivityHolder::children(const FlatActivityGroupProtocol *item) const
{
    if (item)
        return {};
    const auto list = m_data.value();
    // Returns copies of the shared pointers, so rows a view still holds stay valid after a newer
    // list replaces this one.
    return list ? *list->items : std::vector<Item>{};
}

size_t FlatActivityHolder::numberOfChildren(const FlatActivityGroupProtocol *item) const
{
    if (item)
        return 0;
    const auto list = m_data.value();
    return list ? list->size() : 0;
}

std::optional<std::vector<const ReportColumn *>> FlatActivityHolder::reportColumns() const
{
    const auto list = m_data.value();
    if (!list || !list->context)
        return std::nullopt;
    return list->context->grouping().includedColumns();
}

Rx::Observable<std::optional<FlatActivityHolder::ActivityList>> FlatActivityHolder::makeColumnReportObservable(
    Rx::Observable<ReportContext> context, Rx::Observable<std::shared_ptr<const ReportColumnGrouping>> reportColumnGrouping,
    Rx::Observable<std::vector<ReportColumnSortDescriptor>> sortDescriptors, Rx::Observable<AppActivityList> filteredAppActivities,
    Rx::Observable<TaskActivityList> filteredTaskActivities, Rx::Observable<bool> active, Platform::DispatchQueue &queueForLongRunningTasks,
    std::optional<Rx::Observable<DateRange>> dateRange, std::optional<Rx::Observable<TaskActivityList>> coveringTaskActivities)
{
    using Request = std::pair<bool, ColumnReportInput>;
    auto ranges = dateRange ? dateRange->map([](const DateRange &range) { return std::optional<DateRange>(range); })
                            : Rx::Observable<std::optional<DateRange>>::just(std::nullopt);
    // A null list stands for "not given" and is passed on as it is; the stream is needed so that
    // combineLatest has a value for this input.
    auto covering = coveringTaskActivities ? *coveringTaskActivities : Rx::Observable<TaskActivityList>::just(nullptr);
    auto requests = Rx::combineLatest(
        context, reportColumnGrouping, sortDescriptors, filteredAppActivities, filteredTaskActivities, covering, ranges, active, true,
        [](const ReportContext &reportContext, const std::shared_ptr<const ReportColumnGrouping> &grouping,
           const std::vector<ReportColumnSortDescriptor> &sort, const AppActivityList &apps, const TaskActivityList &tasks,
           const TaskActivityList &coveringTasks, const std::optional<DateRange> &range, bool isActive) {
            // The fields are filled by position, so their order has to follow ColumnReportInput.
            // The time is read once per request, which keeps the maker free of the clock and
            // measures all rows of a report against the same moment.
            ColumnReportInput input{reportContext, grouping, sort, apps, tasks, range, Platform::Scheduler::shared().now(), coveringTasks};
            return Request(isActive, std::move(input));
        });
    return preparedOnQueue<std::optional<ActivityList>>(whileActive(requests), queueForLongRunningTasks,
                                                        [](const ColumnReportInput &input) { return makeColumnReportList(input); });
}

Rx::Observable<std::optional<FlatActivityHolder::ActivityList>> FlatActivityHolder::makeColumnReportWebObservable(
    Database &db, Rx::Observable<ReportContext> context, Rx::Observable<DateRange> dateRange,
    Rx::Observable<std::shared_ptr<const ReportColumnGrouping>> reportColumnGrouping,
    Rx::Observable<std::vector<ReportColumnSortDescriptor>> sortDescriptors, Rx::Observable<bool> active)
{
    // The range travels with the lists read for it. If the sort order changes while a new range is
    // still being read, the report is made again from the old lists with the old range, not from a
    // mixture.
    struct Fetched {
        DateRange range;
        AppActivityList apps;
        TaskActivityList tasks;
    };
    Database *database = &db;
    auto &queue = Platform::DispatchQueue::global(Platform::QualityOfService::UserInitiated);
    // Gives each relevant database change a new number. The value itself is ignored below; it only
    // makes combineLatest emit again. The initial 0 lets the first read happen before anything has
    // changed. Shared, because the lambda outlives this function.
    auto generation = std::make_shared<quint64>(0);
    auto reloads = db.changes()
                       .filter([](const DatabaseChange &change) {
                           // Applications count too, because the fetched activities carry
                           // application texts such as the title, which can change while the
                           // activities stay the same.
                           return change.touches(DatabaseTable::AppActivities) || change.touches(DatabaseTable::TaskActivities)
                                  || change.touches(DatabaseTable::Applications);
                       })
                       .map([generation](const DatabaseChange &) { return ++*generation; })
                       .startWith(0);
    using FetchRequest = std::pair<bool, DateRange>;
    // Only the range, a database change or the active flag leads to a new read. Columns, sort
    // order and context join in later, so changing them groups the lists already read. A range
    // repeated with the same value is dropped.
    auto fetchRequests = Rx::combineLatest(dateRange.distinctUntilChanged(), reloads, active, true,
                                           [](const DateRange &range, quint64, bool isActive) { return FetchRequest(isActive, range); });
    auto fetched = preparedOnQueue<Fetched>(whileActive(fetchRequests), queue, [database](const DateRange &range) {
        Fetched result{range, nullptr, nullptr};
        result.apps = Platform::DispatchQueue::makeSharedReleasedOffTheMainThread<const std::vector<AppActivityWithStrings>>(
            AppActivityWithStrings::fetch(*database, range));
        result.tasks = Platform::DispatchQueue::makeSharedReleasedOffTheMainThread<const std::vector<TaskActivity>>(
            TaskActivity::fetch(*database, range, false));
        return result;
    });
    using Request = std::pair<bool, ColumnReportInput>;
    // The active flag is combined a second time because a read that began while active may finish
    // after it turned false, and because the sort order or columns may change meanwhile; no report
    // is made in either case.
    auto requests = Rx::combineLatest(
        context, reportColumnGrouping, sortDescriptors, fetched, active, true,
        [](const ReportContext &reportContext, const std::shared_ptr<const ReportColumnGrouping> &grouping,
           const std::vector<ReportColumnSortDescriptor> &sort, const Fetched &lists, bool isActive) {
            // The task list is passed twice: as entries to report, and last as the entries whose
            // time recorded activity does not count again.
            ColumnReportInput input{
                reportContext, grouping, sort, lists.apps, lists.tasks, lists.range, Platform::Scheduler::shared().now(), lists.tasks};
            return Request(isActive, std::move(input));
        });
    return preparedOnQueue<std::optional<ActivityList>>(whileActive(requests), queue,
                                                        [](const ColumnReportInput &input) { return makeColumnReportList(input); });
}

} // namespace VantryUI
