#pragma once

#include "Vantry/Dashboard/ChartController.h"

#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/DateComponentGrouper.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/StackedGraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"

#include <QHash>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// Applied by the owner to its chart view on the main thread: sets data, x-axis formatter and
// style, or shows a message instead.
using BarLineChartUpdate = std::function<void(BarLineChartViewBase &)>;

std::shared_ptr<BarChartData> makeBarChartData(std::vector<std::shared_ptr<BarChartDataSet>> dataSets);
// An absent label stays absent.
std::shared_ptr<BarChartDataSet> makeBarChartDataSet(std::vector<BarChartDataEntry> entries, std::optional<QString> label);
BarChartDataEntry makeBarChartDataEntry(double x, double y);

// How the entry builders make chart objects; bar() is the one set of makers there is.
struct ChartDataMakers {
    std::function<std::shared_ptr<BarChartData>(std::vector<std::shared_ptr<BarChartDataSet>>)> makeData;
    std::function<std::shared_ptr<BarChartDataSet>(std::vector<BarChartDataEntry>, std::optional<QString>)> makeDataSet;
    std::function<BarChartDataEntry(double, double)> makeEntry;

    static ChartDataMakers bar() { return {makeBarChartData, makeBarChartDataSet, makeBarChartDataEntry}; }
};

// Shows the message and drops the chart's data.
BarLineChartUpdate noDataChartUpdate(const QString &message);

// One bar per hour of the day or day of the week, in group order; a group without a value
// stands at 0.
BarLineChartUpdate chartEntriesForDateComponentGroups(const VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper> &holder,
                                                      ChartStyle style, const ChartDataMakers &makers);
// The same over hours, days, weeks, months or years.
BarLineChartUpdate chartEntriesForTimeGroups(const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder, ChartStyle style,
                                             const ChartDataMakers &makers);
// chartEntriesForDateComponentGroups with the bar makers.
BarLineChartUpdate barChartDataForDateComponentGroups(const VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper> &holder,
                                                      ChartStyle style);

enum class StackedChartKind { perProject = 0, perApplication = 1 };

using ProjectsTable = QHash<VantryDatabase::Identifier<VantryDatabase::Project>, std::shared_ptr<const VantryDatabase::ProjectWrapper>>;
using ApplicationsTable = QHash<VantryDatabase::Identifier<VantryDatabase::Application>, VantryDatabase::Application>;
// An application's icon, when the desktop has one.
using ApplicationIconLookup = std::function<std::optional<QImage>(const VantryDatabase::Application &)>;
// The icons of the desktop entries, from the shared cache (the generic icon for an application
// the desktop does not know).
ApplicationIconLookup desktopApplicationIcons();

// One bar per time group, one segment per project or application (largest overall first),
// then "(Other)" with what falls below 1 % of the tallest bar.
BarLineChartUpdate makeStackedBarChartData(const VantryUI::StackedGraphDataHolder<VantryUI::TimeGrouper> &holder, StackedChartKind kind,
                                           bool isLarge, const ProjectsTable &projects, const ApplicationsTable &applications,
                                           const ApplicationIconLookup &icons = {});

// The rich text of a small chart's message: centred, in the small no-data font and colour.
QString smallChartNoDataText(const QString &text);
