#pragma once

#include "Vantry/Dashboard/CustomizableChartController.h"

#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeUnitGroupedActivityList.h"

#include <memory>

// The overview's large chart: stacked time per project or per application, or the
// productivity score, one bar per time group. The card's time grouping is bound by the owner
// to how it groups its holders; the provider switches between chart types.
class LargeChartProvider {
public:
    enum class ChartType : int { timePerProject = 0, timePerApp = 1, productivityScore = 2 };
    using TimeMode = VantryUI::TimeGroupingMode;

    using ProjectsStream = Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>>;
    using ApplicationsStream = Rx::Observable<std::shared_ptr<const VantryDatabase::ApplicationsHolder>>;

    // The holders of the current date range and time grouping, all delivering on the main
    // thread; the owner supplies all three.
    struct HolderSources {
        std::optional<Rx::Observable<VantryUI::StackedGraphDataHolder<VantryUI::TimeGrouper>>> perProjectStackedHolders;
        std::optional<Rx::Observable<VantryUI::StackedGraphDataHolder<VantryUI::TimeGrouper>>> perApplicationStackedHolders;
        std::optional<Rx::Observable<VantryUI::GraphDataHolder<VantryUI::TimeGrouper>>> productivityScoreHolders;

        static HolderSources from(const VantryUI::TimeUnitGroupedActivityList &list);
    };

    // projects and applications skip absent values; chartTypes is the card's chart type relay.
    LargeChartProvider(Rx::Observable<ChartType> chartTypes, HolderSources sources, ProjectsStream projects,
                       ApplicationsStream applications, ApplicationIconLookup icons = {});

    static std::vector<ChartType> allChartTypes();
    static std::vector<TimeMode> allTimeModes();

    const ProjectsStream &projects() const { return m_projects; }
    const ApplicationsStream &applications() const { return m_applications; }
    const Rx::Observable<BarLineChartUpdate> &chartData() const { return m_chartData; }

    // The updates of one chart type, each build timed.
    static Rx::Observable<BarLineChartUpdate> chartDataStream(ChartType type, const HolderSources &sources, const ProjectsStream &projects,
                                                              const ApplicationsStream &applications,
                                                              const ApplicationIconLookup &icons = {});

private:
    ProjectsStream m_projects;
    ApplicationsStream m_applications;
    Rx::Observable<BarLineChartUpdate> m_chartData;
};

QString title(LargeChartProvider::ChartType type);
