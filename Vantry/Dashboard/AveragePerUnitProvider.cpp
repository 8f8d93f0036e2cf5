/*
 * Turns two choices, what to average and over which unit, into a single stream of chart updates.
 * The constructor combines both choice streams, picks one of the four holder streams for each pair
 * and maps its holders to bar chart updates. Switching to the latest picked stream means that
 * holders of an earlier choice no longer reach the chart. The remaining functions give the choices
 * their titles and check raw values before they become choices.
 */
#include "Vantry/Dashboard/AveragePerUnitProvider.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"

using VantryDatabase::PerformanceLogger;

// The switch has no default case, so compilers can warn when an enumerator is added without a
// title. The empty string is reached only by a value outside the enumeration.
QString title(AveragePerUnitProvider::ChartType type)
{
    switch (type) {
    case AveragePerUnitProvider::ChartType::time:
        return VTR("Average Time Spent", "Charts: Average Chart: Option to show average time spent per hour/day in the overview chart");
    case AveragePerUnitProvider::ChartType::productivityScore:
        return VTR("Productivity Score",
                   "Charts: Average Chart: Option to show average productivity score per hour/day in the overview chart");
    }
    return QString();
}

QString title(AveragePerUnitProvider::TimeMode mode)
{
    switch (mode) {
    case AveragePerUnitProvider::TimeMode::hourOfDay:
        return VTR("Hour of Day", "Charts: Average Chart: Option to group data by hour of day");
    case AveragePerUnitProvider::TimeMode::dayOfWeek:
        return VTR("Day of Week", "Charts: Average Chart: Option to group data by day of week");
    }
    return QString();
}

// Compares with the size of the list, so it relies on the enumerators being numbered from 0
// without gaps: 0 and 1 pass, -1 and 2 give nothing. A new type has to continue the numbering and
// join allChartTypes.
std::optional<AveragePerUnitProvider::ChartType> AveragePerUnitProvider::chartTypeFromRawValue(int raw)
{
    if (raw < 0 || raw >= int(allChartTypes().size()))
        return std::nullopt;
    return ChartType(raw);
}

std::optional<AveragePerUnitProvider::TimeMode> AveragePerUnitProvider::timeModeFromRawValue(int raw)
{
    if (raw < 0 || raw >= int(allTimeModes().size()))
        return std::nullopt;
    return TimeMode(raw);
}

// The values follow the member order of HolderSources. All four have the same type, so the
// compiler would not notice two of them swapped.
AveragePerUnitProvider::HolderSources AveragePerUnitProvider::HolderSources::from(const VantryUI::TimeGroupedActivityList &list)
{
    return {list.timePerHourOfDay(), list.timePerDayOfWeek(), list.productivityScorePerHourOfDay(), list.productivityScorePerDayOfWeek()};
}

AveragePerUnitProvider::AveragePerUnitProvider(HolderSources sources, Rx::Observable<ChartType> chartType,
                                               Rx::Observable<TimeMode> timeMode)
{
    m_chartData = Rx::combineLatest(chartType, timeMode, true, [sources = std::move(sources)](ChartType type, TimeMode mode) {
                      // What is timed is the choice of the stream, not the building.
                      return PerformanceLogger::logEvent(
                          QStringLiteral("AveragePerUnitProvider.chartData"), {}, QString(), true, false, {}, [&] {
                              const bool time = type == ChartType::time;
                              const bool hours = mode == TimeMode::hourOfDay;
                              // Productivity score with day of week, for example, picks
                              // productivityScorePerDayOfWeek. The reference avoids copying the
                              // stream.
                              const std::optional<Holders> &source = time ? (hours ? sources.timePerHourOfDay : sources.timePerDayOfWeek)
                                                                          : (hours ? sources.productivityScorePerHourOfDay
                                                                                   : sources.productivityScorePerDayOfWeek);
                              const ChartStyle style{time ? ChartStyle::ContentType::time : ChartStyle::ContentType::productivityScore,
                                                     ChartStyle::Size::small};
                              // A pair without a source neither emits nor completes, so the chart
                              // receives no update until another choice is made.
                              if (!source)
                                  return Rx::Observable<BarLineChartUpdate>::never();
                              // The style is captured by value because the mapping runs for later
                              // holders too, when this local is gone.
                              return source->map([style](const auto &holder) { return barChartDataForDateComponentGroups(holder, style); });
                          });
                  }).flatMapLatest([](const Rx::Observable<BarLineChartUpdate> &stream) { return stream; });
}
