#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"
#include "Frameworks/VantryUI/ActivityData/GroupingMode.h"
#include "Frameworks/VantryUI/Reports/ExportSettings.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Frameworks/VantryUI/Reports/ReportTable.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace VantryUI {

// The Advanced report: how it groups (outer levels first), which kinds of record it includes
// and which of their properties split groups, and the hour its days start at. It is the
// grouping mode of the report's tree, and writes that tree out.
class ReportSettings : public GroupingMode {
public:
    enum class Grouping : quint8 { project, activityType, hour, rawData };

    // Option sets, raw values as stored.
    struct TaskActivityProperties {
        enum Option : int { title = 1, notes = 2, billingStatus = 4 };
        static const std::vector<Option> &all();
        static std::optional<QString> caseName(Option option);
    };
    struct AppActivityProperties {
        enum Option : int { application = 1, windowTitle = 2, path = 4 };
        static const std::vector<Option> &all();
        static std::optional<QString> caseName(Option option);
    };

    std::vector<Grouping> groupings = {Grouping::project};
    bool includesTaskActivities = true;
    bool includesAppActivities = false;
    int taskActivityProperties = TaskActivityProperties::title;
    int appActivityProperties = AppActivityProperties::application | AppActivityProperties::windowTitle;
    bool alsoGroupByTaskActivityTitle = true;
    bool alsoGroupByApplication = true;
    // App activities that lie inside a time entry count twice when both kinds are included.
    bool includeAppActivitiesThatArePartOfATaskActivity = false;
    std::optional<int> hourShift;
    std::optional<QString> reportTitle;

    static QString caseName(Grouping grouping);

    // GroupingMode
    QString identifier() const override { return QStringLiteral("report"); }
    QString title() const override;
    std::vector<GroupingLevel> levels(ActivityType type) const override;
    bool rowsHaveDateRanges() const override { return !notGroupingByRawData(); }
    bool countsAppActivitiesDuringTaskActivities() const override { return includeAppActivitiesThatArePartOfATaskActivity; }
    // A report lists what counts.
    bool keepsRowsOfCoveredAppActivities() const override { return false; }

    bool notGroupingByRawData() const;
    bool willDoubleCountAppActivitiesThatArePartOfATaskActivity() const
    {
        return includesTaskActivities && includesAppActivities && includeAppActivitiesThatArePartOfATaskActivity;
    }
    bool operator==(const ReportSettings &other) const
    {
        return groupings == other.groupings && includesTaskActivities == other.includesTaskActivities
               && includesAppActivities == other.includesAppActivities && taskActivityProperties == other.taskActivityProperties
               && appActivityProperties == other.appActivityProperties && alsoGroupByTaskActivityTitle == other.alsoGroupByTaskActivityTitle
               && alsoGroupByApplication == other.alsoGroupByApplication
               && includeAppActivitiesThatArePartOfATaskActivity == other.includeAppActivitiesThatArePartOfATaskActivity
               && hourShift == other.hourShift && reportTitle == other.reportTitle;
    }

    // The order of a report's groups: longest first, then by id, never "same" for two groups.
    static std::function<bool(const ActivityListHierarchyNode &, const ActivityListHierarchyNode &)> sortingBlock();

    // The tree laid out for writing: one column per level, then the duration. With
    // groupInExport every group is a row; without, only the deepest groups, each carrying the
    // titles of the groups above it.
    ReportTable makeTable(const ExportSettings &exportSettings, const ActivityListHierarchyNode &root,
                          const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                          const ReportContext &context = ReportContext(), const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // Throws ReportExportError.
    void writeExport(const ExportSettings &exportSettings, const QString &path, const ActivityListHierarchyNode &root,
                     const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                     const ReportContext &context = ReportContext()) const;
    std::optional<QByteArray> getHTMLData(const ExportSettings &exportSettings, const ActivityListHierarchyNode &root,
                                          const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                                          const ReportContext &context = ReportContext()) const;

    // The text of one group's row.
    static QString titleOfNode(const ActivityListHierarchyNode &node, const ReportContext &context);

    // The settings as the settings controller edits them.
    class Builder {
    public:
        Builder() = default;
        explicit Builder(ReportSettings initial) : m_settings(std::move(initial)) { }
        ReportSettings reportSettings() const { return m_settings.value(); }
        void setReportSettings(const ReportSettings &settings)
        {
            if (!(settings == m_settings.value()))
                m_settings.accept(settings);
        }
        const Rx::Observable<ReportSettings> &reportSettingsObservable() const { return m_settings.asObservable(); }

    private:
        Rx::BehaviorRelay<ReportSettings> m_settings{ReportSettings{}};
    };
};

} // namespace VantryUI
