/*
 * Turns the chosen chart type into a stream of updates for the large chart. The constructor
 * filters absent holders out of the project and application streams, then maps each chart type to
 * chartDataStream(), which picks the matching source. The two stacked types combine their holder
 * with the latest projects and applications, while the productivity score needs its own holder
 * alone. Each build runs inside PerformanceLogger::logEvent(), which hands back the finished
 * update.
 */
#include "Vantry/Dashboard/LargeChartProvider.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"

using VantryDatabase::PerformanceLogger;
using namespace VantryUI;

// A value outside the enum, such as one cast from the integer 7, gives a null string. With no
// default label, compilers that check enum switches can point out a missing case.
QString title(LargeChartProvider::ChartType type)
{
    switch (type) {
    case LargeChartProvider::ChartType::timePerProject:
        return VTR("Time per Project", "Charts: Chart Type: Option to show time spent per project in the overview chart");
    case LargeChartProvider::ChartType::timePerApp:
        return VTR("Time per App", "Charts: Chart Type: Option to show time spent per app in the overview chart");
    case LargeChartProvider::ChartType::productivityScore:
        return VTR("Productivity Score", "Charts: Chart Type: Option to show productivity score in the overview chart");
    }
    return QString();
}

namespace VantryUI {
// Lives in the enum's own namespace, so an unqualified title(mode) finds it by argument-dependent
// lookup.
QString title(TimeGroupingMode mode)
{
    switch (mode) {
    case TimeGroupingMode::hour:
        return VTR("Hour", "Charts: Time Grouping: Option to group data by hour");
    case TimeGroupingMode::day:
        return VTR("Day", "Charts: Time Grouping: Option to group data by day");
    case TimeGroupingMode::week:
        return VTR("Week", "Charts: Time Grouping: Option to group data by week");
    case TimeGroupingMode::month:
        return VTR("Month", "Charts: Time Grouping: Option to group data by month");
    case TimeGroupingMode::year:
        return VTR("Year", "Charts: Time Grouping: Option to group data by year");
    }
    return QString();
}
} // namespace VantryUI

QString customizableChartSeparatorText()
{
    return VTR("per", "UI Layout: Separator text between time/productivity score and date range pickers.");
}

// The values must follow the member order of HolderSources. The first two members have the same
// type, so swapping them would still compile and would exchange the project and application
// charts.
LargeChartProvider::HolderSources LargeChartProvider::HolderSources::from(const TimeUnitGroupedActivityList &list)
{
    return {list.timePerProject(), list.timePerApp(), list.productivityScorePerUnit()};
}

LargeChartProvider::LargeChartProvider(Rx::Observable<ChartType> chartTypes, HolderSources sources, ProjectsStream projects,
                                       ApplicationsStream applications, ApplicationIconLookup icons)
    : m_projects(projects.filter([](const auto &holder) { return bool(holder); })),
      m_applications(applications.filter([](const auto &holder) { return bool(holder); }))
{
    // flatMapLatest leaves the previous type's stream when a new type arrives, so a late update of
    // the old type cannot replace the new chart. The lambda captures its own values and not this,
    // so the stream does not point back to the provider.
    m_chartData = chartTypes.flatMapLatest(
        [sources = std::move(sources), projects = m_projects, applications = m_applications, icons = std::move(icons)](ChartType type) {
            return chartDataStream(type, sources, projects, applications, icons);
        });
}

std::vector<LargeChartProvider::ChartType> LargeChartProvider::allChartTypes()
{
    return {ChartType::timePerProject, ChartType::timePerApp, ChartType::productivityScore};
}

std::vector<LargeChartProvider::TimeMode> LargeChartProvider::allTimeModes()
{
    return allTimeGroupingModes();
}

Rx::Observable<BarLineChartUpdate> LargeChartProvider::chartDataStream(ChartType type, const HolderSources &sources,
                                                                       const ProjectsStream &projects,
                                                                       const ApplicationsStream &applications,
                                                                       const ApplicationIconLookup &icons)
{
    auto stacked = [&](const auto &holders, StackedChartKind kind, const QString &event) {
        // A source that was not supplied gives a stream that neither emits nor ends.
        if (!holders)
            return Rx::Observable<BarLineChartUpdate>::never();
        // Nothing is emitted until the holder, the projects and the applications have each arrived
        // once; after that a change in one of them builds the chart again. The lambda runs after
        // this function has returned, so kind, event and icons are captured by value.
        return Rx::combineLatest(*holders, projects, applications, true,
                                 [kind, event, icons](const StackedGraphDataHolder<TimeGrouper> &holder,
                                                      const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projectsHolder,
                                                      const std::shared_ptr<const VantryDatabase::ApplicationsHolder> &applicationsHolder) {
                                     return PerformanceLogger::logEvent(event, {}, QString(), true, false, {}, [&] {
                                         // This function is public and can be given unfiltered
                                         // streams, so a null holder is replaced by an empty
                                         // table.
                                         return makeStackedBarChartData(
                                             holder, kind, true, projectsHolder ? projectsHolder->projectsByID() : ProjectsTable(),
                                             applicationsHolder ? applicationsHolder->applicationsByID() : ApplicationsTable(), icons);
                                     });
                                 });
    };
    switch (type) {
    case ChartType::timePerProject:
        return stacked(sources.perProjectStackedHolders, StackedChartKind::perProject,
                       QStringLiteral("CustomizableChartController.combinedChartData.timePerProject"));
    case ChartType::timePerApp:
        return stacked(sources.perApplicationStackedHolders, StackedChartKind::perApplication,
                       QStringLiteral("CustomizableChartController.combinedChartData.timePerApp"));
    case ChartType::productivityScore:
        if (!sources.productivityScoreHolders)
            return Rx::Observable<BarLineChartUpdate>::never();
        // The score is not split by project or application, so it does not wait for those streams.
        return sources.productivityScoreHolders->map([](const GraphDataHolder<TimeGrouper> &holder) {
            return PerformanceLogger::logEvent(
                QStringLiteral("CustomizableChartController.combinedChartData.productivityScore"), {}, QString(), true, false, {}, [&] {
                    return chartEntriesForTimeGroups(holder, {ChartStyle::ContentType::productivityScore, ChartStyle::Size::large},
                                                     ChartDataMakers::bar());
                });
        });
    }
    // Reached only for a value outside the enum.
    return Rx::Observable<BarLineChartUpdate>::never();
}
