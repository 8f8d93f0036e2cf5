/*
 * Turns sorted report rows into a table of texts and hands that table to the exporter. makeTable
 * takes the columns from the grouping and the project titles from the context, and writeExport
 * builds the same table before writing it. Rows keep the order in which they come in, so the
 * caller sorts them first. The grouping pointer is used without a check and must not be null.
 */
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"

#include "Frameworks/VantryUI/Reports/ReportExporter.h"
#include "Platform/Foundation/Scheduler.h"

namespace VantryUI {

ReportTable ReportColumnGroupingWithContext::makeTable(ReportDurationFormat durationFormat, const std::vector<ReportRow> &items,
                                                       const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                                                       const QTimeZone &zone) const
{
    ReportTable table;
    table.title = reportTitle;
    table.dateRangeText = ReportExporter::dateRangeText(dateRange, Platform::Scheduler::shared().now(), zone);
    table.durationFormatName = caseName(durationFormat);
    // Headers and cells are both built from this one list, so cell i of a row belongs to column i
    // of the table.
    const auto columns = m_grouping->includedColumns();
    for (const ReportColumn *column : columns)
        table.columns.push_back({rawValue(column->type()), column->title(), column->type() == ReportColumnType::duration});

    // Project titles are joined chains: work each out once.
    QHash<qint64, QString> projectTitles;
    table.rows.reserve(items.size());
    for (const ReportRow &item : items) {
        ReportTable::Row row;
        row.cells.reserve(columns.size());
        for (const ReportColumn *column : columns) {
            ReportTable::Cell cell;
            if (column->type() == ReportColumnType::duration) {
                // Only duration cells carry the number beside the text; the other cells have just
                // their text.
                cell.durationMs = item.durationMs;
                cell.text = formatDuration(item.durationMs, durationFormat);
            } else if (column->type() == ReportColumnType::project && item.descriptor.descriptor.projectID) {
                const qint64 id = item.descriptor.descriptor.projectID->rawValue;
                auto it = projectTitles.find(id);
                if (it == projectTitles.end())
                    it = projectTitles.insert(id, m_context.projectTitle(item.descriptor.descriptor.projectID));
                cell.text = *it;
            } else {
                cell.text = column->text(item, m_context, durationFormat, zone);
            }
            row.cells.push_back(std::move(cell));
        }
        table.totalDurationMs += item.durationMs;
        table.rows.push_back(std::move(row));
    }
    // The total is added up in milliseconds and formatted once, so any rounding in the rows' texts
    // doesn't build up in it.
    table.totalDurationText = formatDuration(table.totalDurationMs, durationFormat);
    return table;
}

void ReportColumnGroupingWithContext::writeExport(ExportSettings::ExportType type, ReportDurationFormat durationFormat,
                                                  const ReportExportLocation &location, const std::vector<ReportRow> &items,
                                                  const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle) const
{
    // No zone is passed, so exported times are in the system's time zone. Errors thrown by the
    // exporter go straight to the caller.
    ReportExporter::write(makeTable(durationFormat, items, dateRange, reportTitle), type, durationFormat, location);
}

} // namespace VantryUI
