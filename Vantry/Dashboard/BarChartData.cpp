/*
 * Turns grouped activity data into update functions that a chart view runs later to receive its
 * data, axis labels and style. Plain bars go through entriesFor, stacked bars through
 * makeStackedBarChartData; both give an update with just a message when the contents are not
 * loaded. Otherwise the data is built once, kept constant inside the update and copied each time
 * the update is applied. Positions tie everything together: a bar's x is the index of its group,
 * and a stack's values, labels and colours share one order.
 */
#include "Vantry/Dashboard/BarChartData.h"

#include "Vantry/Dashboard/DashboardAppearance.h"
#include "Vantry/Dashboard/KeyedCollections.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/WindowServer/ApplicationIconCache.h"

#include <algorithm>
#include <limits>

using namespace VantryDatabase;

std::shared_ptr<BarChartData> makeBarChartData(std::vector<std::shared_ptr<BarChartDataSet>> dataSets)
{
    return std::make_shared<BarChartData>(std::move(dataSets), 0.85);
}

// The constructor takes a plain string, so a missing label goes in as an empty one. The assignment
// afterwards restores the difference between no label and an empty label.
std::shared_ptr<BarChartDataSet> makeBarChartDataSet(std::vector<BarChartDataEntry> entries, std::optional<QString> label)
{
    auto set = std::make_shared<BarChartDataSet>(std::move(entries), label.value_or(QString()));
    set->label = std::move(label);
    return set;
}

BarChartDataEntry makeBarChartDataEntry(double x, double y)
{
    return BarChartDataEntry{x, y, {}};
}

// The message is set before the data is cleared, so a redraw caused by setData already finds the
// new text.
BarLineChartUpdate noDataChartUpdate(const QString &message)
{
    return [message](BarLineChartViewBase &chart) {
        chart.setNoDataText(message);
        chart.setData(nullptr);
    };
}

namespace {

// Every application gets data sets of its own, so that styling one chart never reaches
// another chart that was given the same update.
std::shared_ptr<BarChartData> copyOf(const BarChartData &data)
{
    // Copying BarChartData copies only the pointers to its sets, so each set has to be replaced by
    // a copy of its own.
    auto copy = std::make_shared<BarChartData>(data);
    for (auto &set : copy->dataSets)
        set = set->copy();
    return copy;
}

// Builds one bar per group for either grouper; applyStyle is the one step that differs between the
// callers. The returned update captures copies of what it needs and does not refer to the holder.
template <class Grouper, class Style>
BarLineChartUpdate entriesFor(const VantryUI::GraphDataHolder<Grouper> &holder, ChartStyle style, const ChartDataMakers &makers,
                              Style applyStyle)
{
    if (!holder.contents.isLoaded())
        return noDataChartUpdate(holder.contents.message());
    const auto &groups = holder.contents.data().groups;
    std::vector<BarChartDataEntry> entries;
    entries.reserve(groups.size());
    std::vector<typename Grouper::Group> groupValues;
    for (size_t i = 0; i < groups.size(); ++i) {
        // The x value is the index and not a date; the axis formatter gets the groups in the same
        // order and can turn index 2 back into the third group. A group without a value keeps its
        // place as a bar of height 0.
        entries.push_back(makers.makeEntry(double(i), groups[i].value.value_or(0)));
        groupValues.push_back(groups[i].group);
    }
    auto set = makers.makeDataSet(std::move(entries), std::nullopt);
    if (style.contentType == ChartStyle::ContentType::time) {
        set->colors = {DashboardAppearance::chartContents()};
    } else {
        // Scores get one colour per bar, in the order of the entries, whereas time uses a single
        // colour for the whole set. A missing score is coloured as 0, matching its bar.
        set->colors.clear();
        for (const auto &group : groups)
            set->colors.push_back(DashboardAppearance::colorForProductivityScore(group.value.value_or(0)));
    }
    const ChartAxisFormatter formatter = XAxisDateFormatter(VantryUI::abstractGroups(groupValues));
    const std::shared_ptr<const BarChartData> data = makers.makeData({set});
    const Grouper grouper = holder.grouper;
    return [formatter, style, data, grouper, applyStyle](BarLineChartViewBase &chart) {
        // The style is applied to the copy before the chart gets it, so the captured data stays
        // unchanged for the next chart.
        auto drawn = copyOf(*data);
        chart.xAxis().valueFormatter = formatter;
        applyStyle(chart, *drawn, grouper, formatter, style);
        chart.setData(drawn);
    };
}

} // namespace

BarLineChartUpdate chartEntriesForDateComponentGroups(const VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper> &holder,
                                                      ChartStyle style, const ChartDataMakers &makers)
{
    return entriesFor(holder, style, makers, applyDateComponentChartStyle);
}

BarLineChartUpdate chartEntriesForTimeGroups(const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder, ChartStyle style,
                                             const ChartDataMakers &makers)
{
    return entriesFor(holder, style, makers, applyTimeChartStyle);
}

BarLineChartUpdate barChartDataForDateComponentGroups(const VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper> &holder,
                                                      ChartStyle style)
{
    return chartEntriesForDateComponentGroups(holder, style, ChartDataMakers::bar());
}

namespace {

QString unassignedProjectTitleWithoutParentheses()
{
    return VTR("Unassigned", "Reporting: Title of the time not assigned to any project, without parentheses.");
}

QString otherTitle()
{
    return VTR("(Other)", "Reporting: Title of the item that aggregates all other times.");
}

using Item = ItemDurations::Item;

// Stable sort by seconds, largest first, without the first payload-free case.
std::vector<std::pair<Item, double>> sortedWithoutOther(const QHash<Item, double> &table)
{
    std::vector<std::pair<Item, double>> sorted;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key().kind() != Item::Kind::Other)
            sorted.emplace_back(it.key(), it.value());
    }
    // Items with equal seconds keep the order in which the hash yielded them, which QHash leaves
    // unspecified.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return sorted;
}

// Gives one value per item of ordered plus a last one that sums the items too small to draw. With
// a tallest bar of 36000 seconds the threshold is 360: for A 3000, B 400, C 200 and D 100 the
// result is 3000, 400, 0, 0, 300.
std::vector<double> stackValues(const QHash<Item, double> &table, const std::vector<Item> &ordered, double tallest)
{
    const auto sorted = sortedWithoutOther(table);
    // Measured against the tallest bar of the whole chart and not this group's own total, so the
    // same cut applies to all bars. If the tallest is 0, the threshold is 0 as well.
    const double threshold = 0.01 * tallest;
    // The values are in descending order, so the first one below the threshold ends the run and
    // those behind it are small too.
    size_t keptCount = 0;
    while (keptCount < sorted.size() && sorted[keptCount].second >= threshold)
        ++keptCount;
    const auto kept = keyedDictionary(std::vector<std::pair<Item, double>>(sorted.begin(), sorted.begin() + long(keptCount)),
                                      [](const std::pair<Item, double> &pair) { return pair; });
    double other = 0;
    for (size_t i = keptCount; i < sorted.size(); ++i)
        other += sorted[i].second;
    std::vector<double> values;
    values.reserve(ordered.size() + 1);
    // Items absent from this group or below the threshold still get a 0. Leaving them out would
    // shift the later values away from their labels and colours.
    for (const Item &item : ordered) {
        values.push_back(kept.value(item, 0));
    }
    values.push_back(other);
    return values;
}

} // namespace

// A null image becomes an empty optional, so a caller has a single way to see that there is no
// icon.
ApplicationIconLookup desktopApplicationIcons()
{
    return [](const Application &application) -> std::optional<QImage> {
        // Drawn larger than the overlay's 16 points, so it stays sharp on a dense screen.
        QImage image = Platform::ApplicationIconCache::shared().image(application.bundleIdentifier, application.executable, 32);
        return image.isNull() ? std::nullopt : std::optional(std::move(image));
    };
}

// Works in three passes: totals per item settle the stacking order, each group is then cut into
// values in that order, and last the labels and colours are added in it.
BarLineChartUpdate makeStackedBarChartData(const VantryUI::StackedGraphDataHolder<VantryUI::TimeGrouper> &holder, StackedChartKind kind,
                                           bool isLarge, const ProjectsTable &projects, const ApplicationsTable &applications,
                                           const ApplicationIconLookup &icons)
{
    if (!holder.contents.isLoaded())
        return noDataChartUpdate(holder.contents.message());
    const auto &groups = holder.contents.groups();

    QHash<Item, double> totals;
    double tallest = 0;
    for (const auto &group : groups) {
        for (auto it = group.durations.cbegin(); it != group.durations.cend(); ++it)
            totals[it.key()] += it.value();
        tallest = std::max(tallest, group.total);
    }
    // The order comes from the totals over all groups, so an item sits at the same level in each
    // bar. If A has 10 and 50 seconds and B has 40 and 5, A comes first with 60 against 45, also
    // in the first bar, where B is larger.
    std::vector<Item> ordered;
    for (const auto &[item, seconds] : sortedWithoutOther(totals))
        ordered.push_back(item);

    std::vector<BarChartDataEntry> entries;
    std::vector<VantryUI::TimeGrouper::Group> groupValues;
    for (size_t i = 0; i < groups.size(); ++i) {
        BarChartDataEntry entry;
        entry.x = double(i);
        entry.yValues = stackValues(groups[i].durations, ordered, tallest);
        // The height is the sum of the parts, so the bar and its stack agree.
        for (double v : entry.yValues)
            entry.y += v;
        entries.push_back(std::move(entry));
        groupValues.push_back(groups[i].group);
    }

    auto set = std::make_shared<BarChartDataSetWithImages>(std::move(entries), QString());
    set->label.reset();
    set->drawsOnlyStackSums = true;
    // Each turn has to add exactly one label and one colour, whichever branch it takes, because
    // entry i here describes value i of the stacks.
    for (const Item &item : ordered) {
        if (kind == StackedChartKind::perProject) {
            // Stays null for an item without an identifier, for an empty table and for an unknown
            // project; all of these are drawn as unassigned.
            std::shared_ptr<const ProjectWrapper> wrapper;
            if (const auto id = item.identifier(); id && !projects.isEmpty())
                wrapper = projects.value(Identifier<Project>(*id));
            if (wrapper && wrapper->backingEntity()) {
                const Project &project = *wrapper->backingEntity();
                set->stackLabels.push_back(project.title);
                // A colour string that Qt does not accept costs the project only its colour; the
                // title is kept.
                set->colors.push_back(QColor::isValidColorName(project.color) ? QColor::fromString(project.color)
                                                                              : VantryUI::Appearance::colors.unassignedProject());
            } else {
                set->stackLabels.push_back(unassignedProjectTitleWithoutParentheses());
                set->colors.push_back(VantryUI::Appearance::colors.unassignedProject());
            }
        } else {
            const Application *application = nullptr;
            // An identifier outside the 32-bit range, such as 2147483648, counts as unknown and is
            // not looked up. The pointer set below reaches into the applications table, which
            // stays unchanged while it is used.
            if (const auto id = item.identifier();
                id && *id >= std::numeric_limits<qint32>::min() && *id <= std::numeric_limits<qint32>::max() && !applications.isEmpty()) {
                const auto found = applications.constFind(Identifier<Application>(*id));
                if (found != applications.cend())
                    application = &found.value();
            }
            if (application) {
                // Falls back from title to executable to bundle identifier, and to an empty label
                // last. Only a missing title moves on; an empty one is used as it is.
                set->stackLabels.push_back(
                    application->title.value_or(application->executable.value_or(application->bundleIdentifier.value_or(QString()))));
                set->colors.push_back(application->color && QColor::isValidColorName(*application->color)
                                          ? QColor::fromString(*application->color)
                                          : VantryUI::Appearance::colors.unassignedProject());
                // An entry is added even without a lookup function or an icon, which keeps the
                // images in step with the labels.
                set->images.push_back(icons ? icons(*application) : std::nullopt);
            } else {
                set->stackLabels.push_back(QString());
                set->colors.push_back(VantryUI::Appearance::colors.unassignedProject());
                set->images.push_back(std::nullopt);
            }
        }
    }
    // Belongs to the extra last value from stackValues, so it must follow the loop over the items.
    set->stackLabels.push_back(otherTitle());
    set->colors.push_back(DashboardAppearance::otherInChart());

    const ChartAxisFormatter formatter = XAxisDateFormatter(VantryUI::abstractGroups(groupValues));
    const std::shared_ptr<const BarChartData> data = std::make_shared<BarChartData>(std::vector<std::shared_ptr<BarChartDataSet>>{set},
                                                                                    0.85);
    // Copied out because the update may run after the holder is gone.
    const VantryUI::TimeGrouper grouper = holder.grouper;
    const ChartStyle style{ChartStyle::ContentType::time, isLarge ? ChartStyle::Size::large : ChartStyle::Size::small};
    return [formatter, data, grouper, style](BarLineChartViewBase &chart) {
        auto drawn = copyOf(*data);
        chart.xAxis().valueFormatter = formatter;
        applyTimeChartStyle(chart, *drawn, grouper, formatter, style);
        // Stack sums read in their largest unit only.
        drawn->setValueFormatter(DurationValueFormatter(true));
        chart.setData(drawn);
    };
}

// The font family and the text are escaped because both end up inside markup. Passing all four
// strings in one arg call replaces the markers in a single pass, so a "%1" within the text is left
// as it is. A font sized in pixels reports a point size of -1, in which case 11 is used.
QString smallChartNoDataText(const QString &text)
{
    const QFont font = VantryUI::Appearance::fonts.smallChartNoData();
    const QColor color = VantryUI::Appearance::colors.chartNoData();
    return QStringLiteral("<p align=\"center\" style=\"font-family:'%1'; font-size:%2pt; color:%3;\">%4</p>")
        .arg(font.family().toHtmlEscaped(), QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : 11), color.name(QColor::HexArgb),
             text.toHtmlEscaped());
}
