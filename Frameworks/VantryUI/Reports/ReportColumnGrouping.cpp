#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"

#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <algorithm>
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
    m_settings.columns.insert(ReportColumnType::duration);
}

const std::vector<const ReportColumn *> &ReportColumnGrouping::allColumns()
{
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
    qint64 startMs = std::numeric_limits<qint64>::max();
    qint64 endMs = std::numeric_limits<qint64>::min();
    qint64 count = 0;
    std::vector<ActivityWrapper> activities;
};

} // namespace

std::vector<ReportRow> ReportColumnGrouping::makeRows(const Input &input, const ReportContext &context) const
{
    const auto types = m_settings.includedActivityTypes();
    const bool byProject = m_settings.columns.count(ReportColumnType::project);
    const bool byTitle = m_settings.columns.count(ReportColumnType::title);
    const bool byNotes = m_settings.columns.count(ReportColumnType::notes);
    const bool byBilling = m_settings.columns.count(ReportColumnType::billingStatus);
    const bool clip = input.dateRange.isValid();
    const qint64 rangeStart = clip ? input.dateRange.startMs() : std::numeric_limits<qint64>::min();
    const qint64 rangeEnd = clip ? input.dateRange.endMs() : std::numeric_limits<qint64>::max();
    const qint64 nowMs = input.now.isValid() ? input.now.toMSecsSinceEpoch() : Platform::Scheduler::shared().now().toMSecsSinceEpoch();

    QHash<ReportRowDescriptorWithHash, Accumulator> groups;
    std::vector<ReportRowDescriptorWithHash> order; // first appearance, for stable output
    // Recorded activity inside a time entry is the entry's time when the report shows both.
    const bool both = types.count(ActivityType::TaskActivity) && types.count(ActivityType::AppActivity);
    const TaskActivityCoverage coverage = both ? TaskActivityCoverage::of(
                                              input.coveringTaskActivities ? input.coveringTaskActivities : input.taskActivities, nowMs)
                                               : TaskActivityCoverage();
    TaskActivityCoverage::Sweep sweep(coverage);
    auto add = [&](ReportRowDescriptor descriptor, ActivityWrapper activity, qint64 startMs, qint64 endMs, bool recorded) {
        const qint64 s = std::max(startMs, rangeStart);
        const qint64 e = std::min(endMs, rangeEnd);
        if (e <= s)
            return;
        const qint64 counted = recorded ? sweep.uncoveredMs(s, e) : e - s;
        if (counted <= 0)
            return;
        ReportRowDescriptorWithHash key(std::move(descriptor));
        auto it = groups.find(key);
        if (it == groups.end()) {
            it = groups.insert(key, Accumulator{});
            order.push_back(key);
        }
        it->durationMs += counted;
        it->startMs = std::min(it->startMs, s);
        it->endMs = std::max(it->endMs, e);
        ++it->count;
        it->activities.push_back(activity);
    };

    if (types.count(ActivityType::TaskActivity) && input.taskActivities) {
        for (const auto &task : *input.taskActivities) {
            if (task.deletedAt)
                continue;
            if (m_settings.billingStatusFilter) {
                const QString raw = task.billingStatus ? task.billingStatus->rawValue() : QString();
                if (!m_settings.billingStatusFilter->contains(raw))
                    continue;
            }
            ReportRowDescriptor d;
            d.activityType = ActivityType::TaskActivity;
            if (byProject) {
                d.hasProject = true;
                d.projectID = task.projectID;
            }
            if (byTitle)
                d.title = task.title;
            if (byNotes)
                d.notes = task.notes;
            if (byBilling)
                d.billingStatus = task.billingStatus;
            const qint64 start = task.startDate.toMSecsSinceEpoch();
            const qint64 end = task.endDate ? task.endDate->toMSecsSinceEpoch() : std::max(nowMs, start);
            add(std::move(d), ActivityWrapper(&task), start, end, false);
        }
    }
    if (types.count(ActivityType::AppActivity) && input.appActivities && !m_settings.billingStatusFilter) {
        for (const auto &app : *input.appActivities) {
            ReportRowDescriptor d;
            d.activityType = ActivityType::AppActivity;
            if (byProject) {
                d.hasProject = true;
                d.projectID = app.activity.projectID;
            }
            if (byTitle) {
                if (app.activity.windowTitle && !app.activity.windowTitle->isEmpty())
                    d.title = app.activity.windowTitle;
                else
                    d.title = app.applicationTitle;
            }
            add(std::move(d), ActivityWrapper(&app), app.activity.startDate.toMSecsSinceEpoch(), app.activity.endDate.toMSecsSinceEpoch(),
                true);
        }
    }

    std::vector<ReportRow> rows;
    rows.reserve(order.size());
    for (const auto &key : order) {
        const Accumulator &a = groups[key];
        rows.push_back(ReportRow{key, a.durationMs, a.startMs, a.endMs, a.count, a.activities});
    }
    sort(rows, input.sortDescriptors, context);
    return rows;
}

void ReportColumnGrouping::sort(std::vector<ReportRow> &rows, const std::vector<ReportColumnSortDescriptor> &descriptors,
                                const ReportContext &context)
{
    // Project titles are joined chains; work them out once per project, not per comparison.
    QHash<qint64, QString> projectTitles;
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

    std::vector<size_t> index(rows.size());
    std::iota(index.begin(), index.end(), size_t(0));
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
        return x.activityType < y.activityType;
    });
    std::vector<ReportRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : index)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace VantryUI
