/*
 * Turns report settings into grouping levels and a grouped activity tree into a table for export.
 * levels says by what one type of activity is grouped, sortingBlock gives an order for nodes, and
 * makeTable walks a finished tree depth first, in the order it finds, taking the titles from
 * titleOfNode. Writing to a file and returning HTML both start from makeTable, so the same input
 * gives them the same rows. The tree is passed in and is not changed here.
 */
#include "Frameworks/VantryUI/Reports/ReportSettings.h"

#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"
#include "Frameworks/VantryUI/Reports/ReportExporter.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QBuffer>
#include <algorithm>

namespace VantryUI {

const std::vector<ReportSettings::TaskActivityProperties::Option> &ReportSettings::TaskActivityProperties::all()
{
    static const std::vector<Option> all = {title, notes, billingStatus};
    return all;
}

std::optional<QString> ReportSettings::TaskActivityProperties::caseName(Option option)
{
    // Matches single options, although levels tests such values as bits; a value that equals no
    // option has no name.
    switch (option) {
    case title:
        return QStringLiteral("title");
    case notes:
        return QStringLiteral("notes");
    case billingStatus:
        return QStringLiteral("billingStatus");
    }
    return std::nullopt;
}

const std::vector<ReportSettings::AppActivityProperties::Option> &ReportSettings::AppActivityProperties::all()
{
    static const std::vector<Option> all = {application, windowTitle, path};
    return all;
}

std::optional<QString> ReportSettings::AppActivityProperties::caseName(Option option)
{
    switch (option) {
    case application:
        return QStringLiteral("application");
    case windowTitle:
        return QStringLiteral("windowTitle");
    case path:
        return QStringLiteral("path");
    }
    return std::nullopt;
}

QString ReportSettings::caseName(Grouping grouping)
{
    switch (grouping) {
    case Grouping::project:
        return QStringLiteral("project");
    case Grouping::activityType:
        return QStringLiteral("activityType");
    case Grouping::hour:
        return QStringLiteral("hour");
    case Grouping::rawData:
        return QStringLiteral("rawData");
    }
    return {};
}

QString ReportSettings::title() const
{
    // Just an unset title gets the default; one set to an empty text stays empty.
    return reportTitle.value_or(VTR("Report", "Layout: Reports: Title for the Reports section."));
}

bool ReportSettings::notGroupingByRawData() const
{
    return std::find(groupings.begin(), groupings.end(), Grouping::rawData) == groupings.end();
}

std::vector<GroupingLevel> ReportSettings::levels(ActivityType type) const
{
    // A type the report leaves out has no levels at all, whatever the groupings say.
    if ((type == ActivityType::TaskActivity && !includesTaskActivities) || (type == ActivityType::AppActivity && !includesAppActivities))
        return {};
    std::vector<GroupingLevel> result;
    // The shared levels keep the order of groupings, and those of the activity type follow.
    // Groupings {project, rawData} with the title option give {Project, TaskTitle} for time
    // entries.
    for (Grouping grouping : groupings) {
        switch (grouping) {
        case Grouping::project:
            result.push_back(GroupingLevel::Project);
            break;
        case Grouping::activityType:
            result.push_back(GroupingLevel::ActivityType);
            break;
        case Grouping::hour:
            result.push_back(GroupingLevel::Hour);
            break;
        case Grouping::rawData:
            break; // the activities themselves, under the levels above
        }
    }
    if (type == ActivityType::TaskActivity) {
        // Two settings can ask for this level; the joined test adds it once.
        if (alsoGroupByTaskActivityTitle || (taskActivityProperties & TaskActivityProperties::title))
            result.push_back(GroupingLevel::TaskTitle);
    } else {
        if (alsoGroupByApplication || (appActivityProperties & AppActivityProperties::application))
            result.push_back(GroupingLevel::Application);
        if (appActivityProperties & AppActivityProperties::windowTitle)
            result.push_back(GroupingLevel::WindowTitle);
        if (appActivityProperties & AppActivityProperties::path)
            result.push_back(GroupingLevel::Path);
    }
    return result;
}

std::function<bool(const ActivityListHierarchyNode &, const ActivityListHierarchyNode &)> ReportSettings::sortingBlock()
{
    // Longest duration first. Equal durations are settled by the ID paths, so their order does not
    // depend on how the nodes came in. Sorting needs a strict ordering: each test is reached only
    // when the ones before found equality, and nodes equal in all of them compare false both ways.
    return [](const ActivityListHierarchyNode &a, const ActivityListHierarchyNode &b) {
        if (a.durationMs() != b.durationMs())
            return a.durationMs() > b.durationMs();
        const auto &x = a.id();
        const auto &y = b.id();
        const size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; ++i) {
            const auto &p = x[i].specifier;
            const auto &q = y[i].specifier;
            // The first differing specifier decides: by kind, then one without a value before one
            // with, then by number, then by text.
            if (p == q)
                continue;
            if (p.kind() != q.kind())
                return p.kind() < q.kind();
            if (p.hasValue() != q.hasValue())
                return !p.hasValue();
            if (p.number() != q.number())
                return p.number() < q.number();
            return p.text() < q.text();
        }
        // One path begins with the other here; the shorter comes first.
        return x.size() < y.size();
    };
}

QString ReportSettings::titleOfNode(const ActivityListHierarchyNode &node, const ReportContext &context)
{
    // back() below needs at least one specifier, so a node without an ID gets an empty title.
    if (node.id().empty())
        return {};
    const DetailedGroupSpecifier &s = node.id().back().specifier;
    switch (s.kind()) {
    case DetailedGroupSpecifier::Kind::Project:
        return context.projectTitle(s.projectID());
    case DetailedGroupSpecifier::Kind::ActivityType:
        return ActivityType(s.number()) == ActivityType::TaskActivity
                   ? VTR("Time Entries", "Reports: Title of the group of time entries.")
                   : VTR("App Activities", "Reports: Title of the group of recorded app activities.");
    case DetailedGroupSpecifier::Kind::Application: {
        // The node's activities carry the application's name; a group of groups asks its first leaf.
        const ActivityListHierarchyNode *leaf = &node;
        // Goes down through first children until a node has activities or no children; only that
        // node is searched for a name.
        while (leaf->activities().empty() && !leaf->children().empty())
            leaf = leaf->children().front().get();
        for (const auto &activity : leaf->activities()) {
            if (activity.appActivity() && activity.appActivity()->applicationTitle)
                return *activity.appActivity()->applicationTitle;
        }
        return VTR("(Unknown Application)", "Reports: Title of an application without a name.");
    }
    case DetailedGroupSpecifier::Kind::TaskTitle:
    case DetailedGroupSpecifier::Kind::WindowTitle:
    case DetailedGroupSpecifier::Kind::Path:
        // A missing and an empty text are shown alike.
        return s.hasValue() && !s.text().isEmpty() ? s.text() : VTR("(No Title)", "Reports: Title of a group without a title.");
    case DetailedGroupSpecifier::Kind::TimeSlot:
        return QDateTime::fromMSecsSinceEpoch(s.number(), QTimeZone::systemTimeZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case DetailedGroupSpecifier::Kind::Keyword:
        return s.text();
    case DetailedGroupSpecifier::Kind::Activity:
        return node.activities().empty() ? untitledGroupTitle() : recordTitle(node.activities().front());
    }
    return s.plainStringRepresentation();
}

namespace {

size_t depthOf(const ActivityListHierarchyNode &node)
{
    // A node without children has depth 0, so the result counts the levels below the node: a root
    // holding a project that holds an entry gives 2.
    size_t deepest = 0;
    for (const auto &child : node.children())
        deepest = std::max(deepest, 1 + depthOf(*child));
    return deepest;
}

} // namespace

ReportTable ReportSettings::makeTable(const ExportSettings &exportSettings, const ActivityListHierarchyNode &root,
                                      const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                                      const ReportContext &context, const QTimeZone &zone) const
{
    const auto format = exportSettings.durationFormat;
    ReportTable table;
    table.title = reportTitle;
    table.dateRangeText = ReportExporter::dateRangeText(dateRange, Platform::Scheduler::shared().now(), zone);
    // Qualified because the class's own caseName, which takes a Grouping, hides the function of
    // the namespace.
    table.durationFormatName = VantryUI::caseName(format);
    // A root without children still gets one level column beside the duration.
    const size_t depth = std::max<size_t>(1, depthOf(root));
    for (size_t i = 0; i < depth; ++i)
        table.columns.push_back(
            {QStringLiteral("level%1").arg(i + 1), VTR("Level %1", "Reports: Header of a grouping level's column.").arg(i + 1), false});
    table.columns.push_back({QStringLiteral("duration"), VTR("Duration", "Reports: Column title."), true});

    // Holds the titles from the top level down to the current node. Siblings overwrite
    // path[level]; deeper entries may be left over from an earlier branch, so a row reads no
    // further than its own level.
    std::vector<QString> path(depth);
    // A std::function, since the lambda has to call itself by name.
    std::function<void(const ActivityListHierarchyNode &, size_t)> visit = [&](const ActivityListHierarchyNode &node, size_t level) {
        for (const auto &child : node.children()) {
            path[level] = titleOfNode(*child, context);
            const bool leaf = child->children().empty();
            // With grouping, each node gets a row, parents before children, showing just its own
            // title. Without it, only leaves get rows, each with its full path. For a group "Work"
            // holding "Call", the level cells are ("Work", empty) and (empty, "Call") in the first
            // case and ("Work", "Call") in the second.
            if (exportSettings.groupInExport || leaf) {
                ReportTable::Row row;
                row.level = int(level);
                // One cell for each level and the duration last, at index depth, matching the
                // columns above. A leaf that sits higher than the deepest one leaves the levels
                // after it empty.
                row.cells.resize(depth + 1);
                for (size_t i = 0; i <= level; ++i) {
                    if (!exportSettings.groupInExport || i == level)
                        row.cells[i].text = path[i];
                }
                row.cells[depth].durationMs = child->durationMs();
                row.cells[depth].text = formatDuration(child->durationMs(), format);
                table.rows.push_back(std::move(row));
            }
            visit(*child, level + 1);
        }
    };
    visit(root, 0);
    // Children may be hidden by the duration threshold; the root's own duration counts them.
    table.totalDurationMs = root.durationMs();
    table.totalDurationText = formatDuration(table.totalDurationMs, format);
    return table;
}

void ReportSettings::writeExport(const ExportSettings &exportSettings, const QString &path, const ActivityListHierarchyNode &root,
                                 const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                                 const ReportContext &context) const
{
    // Nothing is caught here, so a ReportExportError from the writer passes on to the caller.
    ReportExporter::write(makeTable(exportSettings, root, dateRange, reportTitle, context), exportSettings.exportType,
                          exportSettings.durationFormat, path);
}

std::optional<QByteArray> ReportSettings::getHTMLData(const ExportSettings &exportSettings, const ActivityListHierarchyNode &root,
                                                      const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                                                      const ReportContext &context) const
{
    // Gives HTML whichever export type the settings name, and the optional is never empty here.
    return ReportTableWriter::html(makeTable(exportSettings, root, dateRange, reportTitle, context));
}

} // namespace VantryUI
