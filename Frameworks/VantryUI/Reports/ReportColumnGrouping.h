#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityData/ActivityType.h"
#include "Frameworks/VantryUI/Reports/ReportColumn.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptor.h"
#include "Frameworks/VantryUI/Reports/ReportRow.h"

#include <QDateTime>
#include <QSet>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace VantryUI {

class ReportContext;

// How the column report groups activities into rows: which kinds of record it includes, which
// columns it shows (each shown value column splits rows), and which billing statuses it keeps.
class ReportColumnGrouping {
public:
    struct Settings {
        enum class IncludedEntities : quint8 { taskActivities, appActivities, both };
        IncludedEntities includedEntities = IncludedEntities::taskActivities;
        // The shown columns; duration is always shown, whether listed or not.
        std::set<ReportColumnType> columns = {ReportColumnType::duration, ReportColumnType::project, ReportColumnType::title};
        // Raw billing-status values to keep; nothing keeps everything. A filter leaves app
        // activities out, since they have no billing status.
        std::optional<QSet<QString>> billingStatusFilter;

        static std::set<ActivityType> includedActivityTypes(IncludedEntities entities);
        std::set<ActivityType> includedActivityTypes() const { return includedActivityTypes(includedEntities); }
        bool hasBillingStatusFilter() const { return billingStatusFilter.has_value(); }
        bool operator==(const Settings &) const = default;
    };

    ReportColumnGrouping();
    explicit ReportColumnGrouping(Settings settings);

    const Settings &settings() const { return m_settings; }

    // Every column, in display order, and the same keyed by type.
    static const std::vector<const ReportColumn *> &allColumns();
    static const std::map<ReportColumnType, const ReportColumn *> &allColumnsByType();

    std::set<ReportColumnType> includedColumnTypes() const;
    std::vector<const ReportColumn *> includedColumns() const;
    QVariantMap attributesForAnalyticsEvents() const;

    struct Input {
        std::shared_ptr<const std::vector<VantryDatabase::AppActivityWithStrings>> appActivities;
        std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>> taskActivities;
        // Time outside the range does not count; an invalid range counts everything.
        VantryDatabase::DateRange dateRange;
        // The end of running time entries.
        QDateTime now;
        std::vector<ReportColumnSortDescriptor> sortDescriptors;
        // With both kinds included, recorded activity inside these time entries is their time
        // and does not count again; nothing: the listed time entries.
        std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>> coveringTaskActivities = nullptr;
    };
    // The rows of the report, sorted. A pure function of its input; safe on any thread.
    std::vector<ReportRow> makeRows(const Input &input, const ReportContext &context) const;

    // Sorts by the descriptors in order, then by every value of the rows, so that rows that
    // tie on all descriptors still come out in one order (a strict weak ordering).
    static void sort(std::vector<ReportRow> &rows, const std::vector<ReportColumnSortDescriptor> &descriptors,
                     const ReportContext &context);

private:
    Settings m_settings;
};

} // namespace VantryUI
