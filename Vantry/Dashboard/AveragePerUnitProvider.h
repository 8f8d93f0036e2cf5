#pragma once

#include "Vantry/Dashboard/CustomizableChartController.h"

#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"

// The overview's average chart: average time or average productivity score per hour of the
// day or per day of the week. The averages come formed in the holders; this charts them.
class AveragePerUnitProvider {
public:
    enum class ChartType : int { time = 0, productivityScore = 1 };
    enum class TimeMode : int { hourOfDay = 0, dayOfWeek = 1 };

    using Holders = Rx::Observable<VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper>>;
    // One stream per pair of choices; the owner supplies all four.
    struct HolderSources {
        std::optional<Holders> timePerHourOfDay;
        std::optional<Holders> timePerDayOfWeek;
        std::optional<Holders> productivityScorePerHourOfDay;
        std::optional<Holders> productivityScorePerDayOfWeek;

        static HolderSources from(const VantryUI::TimeGroupedActivityList &list);
    };

    AveragePerUnitProvider(HolderSources sources, Rx::Observable<ChartType> chartType, Rx::Observable<TimeMode> timeMode);

    static std::vector<ChartType> allChartTypes() { return {ChartType::time, ChartType::productivityScore}; }
    static std::vector<TimeMode> allTimeModes() { return {TimeMode::hourOfDay, TimeMode::dayOfWeek}; }
    // Nothing for any other raw value.
    static std::optional<ChartType> chartTypeFromRawValue(int raw);
    static std::optional<TimeMode> timeModeFromRawValue(int raw);

    const Rx::Observable<BarLineChartUpdate> &chartData() const { return m_chartData; }

private:
    Rx::Observable<BarLineChartUpdate> m_chartData;
};

QString title(AveragePerUnitProvider::ChartType type);
QString title(AveragePerUnitProvider::TimeMode mode);
