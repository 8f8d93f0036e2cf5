/*
 * Groups time entries and recorded app activities into report rows and sorts them. makeRows gives
 * each record a RowKey made of the shown columns' values, clips its time to the date range, takes
 * off time covered by time entries where both kinds are shown, and adds the rest to the
 * accumulator of its key. Time entries are grouped on the calling thread; app activities are split
 * by key hash over several workers that share only data they read. Keys and row lists point into
 * the input and the hash tables, so both must stay alive until the rows are built.
 */
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"

#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>
#include <numeric>

namespace VantryUI {

std::set<ActivityType> ReportColumnGrouping::Settings::includedActivityTypes(IncludedEntities entities)
{
    switch (entities) {
    case IncludedEntities::taskActivities:
        return {ActivityType::TaskActivity};
    case IncludedEntities::appActivities:
        return {ActivityType::AppActivity};
    case IncludedEntities::both:
        return {ActivityType::AppActivity, ActivityType::TaskActivity};
    }
    return {};
}

ReportColumnGrouping::ReportColumnGrouping() : ReportColumnGrouping(Settings()) { }

ReportColumnGrouping::ReportColumnGrouping(Settings settings) : m_settings(std::move(settings))
{
    // Adding duration here lets the rest of the class read the column set as it is, without
    // treating duration as a special case.
    m_settings.columns.insert(ReportColumnType::duration);
}

const std::vector<const ReportColumn *> &ReportColumnGrouping::allColumns()
{
    // The order of this array is the display order, the order includedColumns returns and the
    // order of the tie-breakers in sort. The statics live until the program ends, so callers can
    // keep the pointers, and the language makes their first initialization safe across threads.
    static const ReportColumn storage[] = {ReportColumn(ReportColumnType::duration),      ReportColumn(ReportColumnType::project),
                                           ReportColumn(ReportColumnType::title),         ReportColumn(ReportColumnType::notes),
                                           ReportColumn(ReportColumnType::billingStatus), ReportColumn(ReportColumnType::timespan)};
    static const std::vector<const ReportColumn *> columns = [] {
        std::vector<const ReportColumn *> result;
        for (const ReportColumn &column : storage)
            result.push_back(&column);
        return result;
    }();
    return columns;
}

const std::map<ReportColumnType, const ReportColumn *> &ReportColumnGrouping::allColumnsByType()
{
    static const std::map<ReportColumnType, const ReportColumn *> byType = [] {
        std::map<ReportColumnType, const ReportColumn *> result;
        for (const ReportColumn *column : allColumns())
            result.emplace(column->type(), column);
        return result;
    }();
    return byType;
}

std::set<ReportColumnType> ReportColumnGrouping::includedColumnTypes() const
{
    return m_settings.columns;
}

std::vector<const ReportColumn *> ReportColumnGrouping::includedColumns() const
{
    std::vector<const ReportColumn *> result;
    for (const ReportColumn *column : allColumns()) {
        if (m_settings.columns.count(column->type()))
            result.push_back(column);
    }
    return result;
}

QVariantMap ReportColumnGrouping::attributesForAnalyticsEvents() const
{
    QVariantMap attributes;
    // Indexed by the number of the enum value, so the names must stay in the order in which
    // IncludedEntities declares its values: 0, 1, 2.
    static const char *entityNames[] = {"taskActivities", "appActivities", "both"};
    attributes.insert(QStringLiteral("includedEntities"), QString::fromLatin1(entityNames[int(m_settings.includedEntities)]));
    QStringList columns;
    for (const ReportColumn *column : includedColumns())
        columns << rawValue(column->type());
    attributes.insert(QStringLiteral("columns"), columns.join(QLatin1Char(',')));
    for (ReportColumnType type : allReportColumnTypes())
        attributes.insert(QStringLiteral("column_") + rawValue(type), bool(m_settings.columns.count(type)));
    attributes.insert(QStringLiteral("hasBillingStatusFilter"), m_settings.hasBillingStatusFilter());
    return attributes;
}

namespace {

struct Accumulator {
    qint64 durationMs = 0;
    // The start begins at the largest value and the end at the smallest, so the first record's
    // times replace both through min and max without a special case.
    qint64 startMs = std::numeric_limits<qint64>::max();
    qint64 endMs = std::numeric_limits<qint64>::min();
    qint64 count = 0;
    std::vector<ActivityWrapper> activities;
};

// What a row's records have in common, pointing at the texts of a record instead of copying
// them: records are grouped on several threads at once, and copies of one text made side by
// side wait on each other for its reference count.
struct RowKey {
    // A null text pointer means the column isn't shown. For projects, hasProject is true when the
    // column is shown, even if the record has no project; the empty projectID then stands for
    // "none".
    ActivityType activityType = ActivityType::AppActivity;
    bool hasProject = false;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
    const std::optional<QString> *title = nullptr;
    const std::optional<QString> *notes = nullptr;
    std::optional<VantryDatabase::BillingStatus> billingStatus;
    size_t hash = 0;

    // Sets hash from the values.
    RowKey &hashed()
    {
        // A null pointer and an empty optional both give 0, in line with sameText, which treats
        // them as equal. Equal keys must have equal hashes, or one row would appear twice. The + 1
        // tells a value whose hash is 0 from no value.
        const auto text = [](const std::optional<QString> *t) { return t && *t ? ::qHash(**t) + 1 : 0; };
        size_t h = size_t(activityType) * 31 + (hasProject ? 7 : 0);
        h = h * 1000003 ^ (projectID ? ::qHash(projectID->rawValue) + 1 : 0);
        h = h * 1000003 ^ text(title);
        h = h * 1000003 ^ text(notes);
        h = h * 1000003 ^ (billingStatus ? ::qHash(billingStatus->rawValue()) + 1 : 0);
        // Partitions take the high bits, the table the low ones.
        hash = h ^ (h >> 29) * 0x9e3779b97f4a7c15ULL;
        return *this;
    }

    static bool sameText(const std::optional<QString> *a, const std::optional<QString> *b)
    {
        // Two keys made from one record point at the same optional, so the texts needn't be read.
        if (a == b)
            return true;
        const bool hasA = a && *a;
        const bool hasB = b && *b;
        return hasA == hasB && (!hasA || **a == **b);
    }
    bool operator==(const RowKey &other) const
    {
        // The hash comes first because it rejects nearly all differing keys before any text is
        // compared.
        return hash == other.hash && activityType == other.activityType && hasProject == other.hasProject && projectID == other.projectID
               && sameText(title, other.title) && sameText(notes, other.notes) && billingStatus == other.billingStatus;
    }
    // Copies the texts out of the records, so the finished descriptor no longer depends on the
    // pointers in the key.
    ReportRowDescriptor descriptor() const
    {
        ReportRowDescriptor d;
        d.activityType = activityType;
        d.hasProject = hasProject;
        d.projectID = projectID;
        if (title)
            d.title = *title;
        if (notes)
            d.notes = *notes;
        d.billingStatus = billingStatus;
        return d;
    }
};

struct RowKeyHash {
    size_t operator()(const RowKey &key) const noexcept { return key.hash; }
};

// The rows of some activities, in the order of their first record.
struct Groups {
    struct Row {
        size_t first;
        const RowKey *key;
        Accumulator *accumulator;
    };
    // The pointers in order, lastKey and last refer to elements of this table. That works because
    // unordered_map keeps its elements in place when it grows; a container that moves them would
    // break it. A copy of Groups would still point into the source's table.
    std::unordered_map<RowKey, Accumulator, RowKeyHash> byKey;
    std::vector<Row> order;
    // The row the last record went to: records come in runs of one title.
    const RowKey *lastKey = nullptr;
    Accumulator *last = nullptr;

    void add(const RowKey &key, size_t index, ActivityWrapper activity, qint64 s, qint64 e, qint64 counted)
    {
        // Only a change of key costs a lookup: the records A, A, B need two, one for the first A
        // and one for B. A key already in the table keeps its place in order, so a row stays where
        // its first record put it.
        if (!last || !(key == *lastKey)) {
            const auto [it, isNew] = byKey.try_emplace(key);
            if (isNew)
                order.push_back({index, &it->first, &it->second});
            lastKey = &it->first;
            last = &it->second;
        }
        last->durationMs += counted;
        // The row's span runs from its earliest start to its latest end, gaps included, so it can
        // be longer than durationMs.
        last->startMs = std::min(last->startMs, s);
        last->endMs = std::max(last->endMs, e);
        ++last->count;
        last->activities.push_back(activity);
    }
};

// A month's records are grouped side by side, each worker taking the rows whose key falls in
// its share: no row is split between workers, so nothing needs merging.
constexpr size_t maximumPartitions = 8;
// With 20000 activities to a partition, fewer than 40000 are handled by one worker, 50000 by at
// most two, and the limit of eight needs at least 160000.
constexpr size_t activitiesPerPartition = 20000;

} // namespace

std::vector<ReportRow> ReportColumnGrouping::makeRows(const Input &input, const ReportContext &context) const
{
    const auto types = m_settings.includedActivityTypes();
    const bool byProject = m_settings.columns.count(ReportColumnType::project);
    const bool byTitle = m_settings.columns.count(ReportColumnType::title);
    const bool byNotes = m_settings.columns.count(ReportColumnType::notes);
    const bool byBilling = m_settings.columns.count(ReportColumnType::billingStatus);
    const bool clip = input.dateRange.isValid();
    // Without a valid range the limits are the extremes of qint64, so the clipping in add leaves
    // times unchanged.
    const qint64 rangeStart = clip ? input.dateRange.startMs() : std::numeric_limits<qint64>::min();
    const qint64 rangeEnd = clip ? input.dateRange.endMs() : std::numeric_limits<qint64>::max();
    // One instant serves the whole run, so a running time entry ends at the same moment in its own
    // row and in the coverage.
    const qint64 nowMs = input.now.isValid() ? input.now.toMSecsSinceEpoch() : Platform::Scheduler::shared().now().toMSecsSinceEpoch();

    // Recorded activity inside a time entry is the entry's time when the report shows both.
    const bool both = types.count(ActivityType::TaskActivity) && types.count(ActivityType::AppActivity);
    const TaskActivityCoverage coverage = both ? TaskActivityCoverage::of(
                                              input.coveringTaskActivities ? input.coveringTaskActivities : input.taskActivities, nowMs)
                                               : TaskActivityCoverage();
    // With a range of 100 to 200, an activity from 50 to 150 is clipped to 100 to 150 and counts
    // 50. If time entries cover 120 to 140 of that, it counts 30, yet its span stays 100 to 150. A
    // record with nothing left to count adds no row, no count and no activity.
    const auto add = [&](Groups &groups, TaskActivityCoverage::Sweep &sweep, const RowKey &key, size_t index, ActivityWrapper activity,
                         qint64 startMs, qint64 endMs, bool recorded) {
        const qint64 s = std::max(startMs, rangeStart);
        const qint64 e = std::min(endMs, rangeEnd);
        if (e <= s)
            return;
        const qint64 counted = recorded ? sweep.uncoveredMs(s, e) : e - s;
        if (counted > 0)
            groups.add(key, index, activity, s, e, counted);
    };

    // Moves the activities out of the accumulator, so it may run only once for each row.
    const auto rowOf = [](const Groups::Row &row) {
        Accumulator &a = *row.accumulator;
        return ReportRow{
            ReportRowDescriptorWithHash(row.key->descriptor()), a.durationMs, a.startMs, a.endMs, a.count, std::move(a.activities)};
    };
    auto &queue = Platform::DispatchQueue::global(Platform::QualityOfService::UserInitiated);
    Groups groups;
    // The recorded activities' rows, each worker's share, in the order of their first record.
    std::vector<Groups> partitioned;
    std::vector<Groups::Row> appRows;
    if (types.count(ActivityType::TaskActivity) && input.taskActivities) {
        TaskActivityCoverage::Sweep sweep(coverage);
        size_t index = 0;
        for (const auto &task : *input.taskActivities) {
            ++index;
            if (task.deletedAt)
                continue;
            if (m_settings.billingStatusFilter) {
                // An entry without a billing status is looked up as an empty QString, so it goes
                // through the same test as the others.
                const QString raw = task.billingStatus ? task.billingStatus->rawValue() : QString();
                if (!m_settings.billingStatusFilter->contains(raw))
                    continue;
            }
            RowKey key;
            key.activityType = ActivityType::TaskActivity;
            if (byProject) {
                key.hasProject = true;
                key.projectID = task.projectID;
            }
            if (byTitle)
                key.title = &task.title;
            if (byNotes)
                key.notes = &task.notes;
            if (byBilling)
                key.billingStatus = task.billingStatus;
            const qint64 start = task.startDate.toMSecsSinceEpoch();
            // A running entry that starts after now gets its own start as its end. With start 500
            // and now 300 it runs from 500 to 500, and add drops it instead of counting a negative
            // time.
            const qint64 end = task.endDate ? task.endDate->toMSecsSinceEpoch() : std::max(nowMs, start);
            add(groups, sweep, key.hashed(), index, ActivityWrapper(&task), start, end, false);
        }
    }
    if (types.count(ActivityType::AppActivity) && input.appActivities && !m_settings.billingStatusFilter) {
        const auto &apps = *input.appActivities;
        // Takes the record by reference because the key keeps pointers into it; a temporary would
        // leave them dangling. An empty window title counts as missing, and the row falls under
        // the application's title. Notes and billing status stay unset, so those columns don't
        // split app activities.
        const auto keyOf = [&](const VantryDatabase::AppActivityWithStrings &app) {
            RowKey key;
            key.activityType = ActivityType::AppActivity;
            if (byProject) {
                key.hasProject = true;
                key.projectID = app.activity.projectID;
            }
            if (byTitle) {
                const bool titled = app.activity.windowTitle && !app.activity.windowTitle->isEmpty();
                key.title = titled ? &app.activity.windowTitle : &app.applicationTitle;
            }
            return key;
        };
        const size_t partitions = std::min<size_t>(
            {maximumPartitions, size_t(queue.maximumConcurrency()) + 1, std::max<size_t>(1, apps.size() / activitiesPerPartition)});
        // The keys are worked out once, side by side in consecutive stretches.
        std::vector<size_t> hashes(apps.size());
        // Each stretch writes only its own slots of hashes, so no lock is needed. The bounds meet
        // without gaps: 10 records in 3 stretches give 0 to 3, 3 to 6 and 6 to 10.
        queue.concurrentPerform(partitions, [&](size_t stretch) {
            for (size_t i = apps.size() * stretch / partitions, end = apps.size() * (stretch + 1) / partitions; i < end; ++i)
                hashes[i] = keyOf(apps[i]).hashed().hash;
        });
        // The slots must exist before the workers start, since each one fills its own element and
        // none may resize the vector.
        partitioned.resize(partitions);
        queue.concurrentPerform(partitions, [&](size_t partition) {
            // Each worker makes its own sweep, because uncoveredMs is called through a non-const
            // reference and a shared one would be used by several threads at once.
            TaskActivityCoverage::Sweep sweep(coverage);
            Groups &into = partitioned[partition];
            for (size_t i = 0; i < apps.size(); ++i) {
                // Every worker walks the full list and skips what belongs to others. Equal keys
                // have equal hashes and so land in one partition, and walking in index order makes
                // a row's first record the one with the lowest index.
                if ((hashes[i] >> 40) % partitions != partition)
                    continue;
                const auto &app = apps[i];
                RowKey key = keyOf(app);
                // Reuses the hash worked out above; without this line the key would keep hash 0
                // and all rows of a worker would fall into one bucket.
                key.hash = hashes[i];
                add(into, sweep, key, i, ActivityWrapper(&app), app.activity.startDate.toMSecsSinceEpoch(),
                    app.activity.endDate.toMSecsSinceEpoch(), true);
            }
        });
        for (const Groups &partition : partitioned)
            appRows.insert(appRows.end(), partition.order.begin(), partition.order.end());
        // The partitions arrive one after another, so this restores record order. The list handed
        // to sort then doesn't depend on the number of workers.
        std::sort(appRows.begin(), appRows.end(), [](const Groups::Row &a, const Groups::Row &b) { return a.first < b.first; });
    }

    std::vector<ReportRow> rows;
    rows.reserve(groups.order.size() + appRows.size());
    for (const auto &row : groups.order)
        rows.push_back(rowOf(row));
    for (const auto &row : appRows)
        rows.push_back(rowOf(row));
    sort(rows, input.sortDescriptors, context);
    // The partitions' tables are freed side by side too.
    queue.concurrentPerform(partitioned.size(), [&](size_t partition) { partitioned[partition] = {}; });
    return rows;
}

void ReportColumnGrouping::sort(std::vector<ReportRow> &rows, const std::vector<ReportColumnSortDescriptor> &descriptors,
                                const ReportContext &context)
{
    // Project titles are joined chains; work them out once per project, not per comparison.
    QHash<qint64, QString> projectTitles;
    // Runs parallel to rows: entry i is the title of row i, and stays empty for a row without a
    // project.
    std::vector<QString> titleOfRow(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &id = rows[i].descriptor.descriptor.projectID;
        if (!id)
            continue;
        auto it = projectTitles.find(id->rawValue);
        if (it == projectTitles.end())
            it = projectTitles.insert(id->rawValue, context.projectTitle(id));
        titleOfRow[i] = *it;
    }

    std::vector<ReportColumnSortDescriptor> keys = descriptors;
    // The tie-breakers: every column ascending, then the kind of record.
    for (const ReportColumn *column : ReportColumnGrouping::allColumns())
        keys.push_back({column, false});

    // Sorts positions instead of rows. The rows stay put during the sort, so titleOfRow still
    // matches them and no row is moved until its final place is known.
    std::vector<size_t> index(rows.size());
    std::iota(index.begin(), index.end(), size_t(0));
    // Follows the project branch of ReportColumn::compare, but with the titles looked up
    // beforehand. The two must stay in step, or the same column would be ordered differently in
    // the two places.
    auto compareProject = [&](size_t a, size_t b) {
        const auto &x = rows[a].descriptor.descriptor.projectID;
        const auto &y = rows[b].descriptor.descriptor.projectID;
        if (x.has_value() != y.has_value())
            return x ? 1 : -1;
        if (!x || *x == *y)
            return 0;
        int c = QString::compare(titleOfRow[a], titleOfRow[b], Qt::CaseInsensitive);
        if (!c)
            c = QString::compare(titleOfRow[a], titleOfRow[b], Qt::CaseSensitive);
        // The ids are known to differ here, so this never needs to answer 0.
        if (!c)
            c = x->rawValue < y->rawValue ? -1 : 1;
        return c;
    };
    std::sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        for (const auto &key : keys) {
            if (!key.column)
                continue;
            const int c = key.column->type() == ReportColumnType::project ? compareProject(a, b)
                                                                          : key.column->compare(rows[a], rows[b], context);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        const auto &x = rows[a].descriptor.descriptor;
        const auto &y = rows[b].descriptor.descriptor;
        if (x.hasProject != y.hasProject)
            return !x.hasProject;
        // Two rows that agree on everything give false both ways, as std::sort requires; an "or
        // equal" here would break its contract.
        return x.activityType < y.activityType;
    });
    std::vector<ReportRow> sorted;
    sorted.reserve(rows.size());
    // index holds each position exactly once, so no row is moved from twice.
    for (size_t i : index)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace VantryUI
