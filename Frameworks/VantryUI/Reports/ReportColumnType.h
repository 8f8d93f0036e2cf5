#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace VantryUI {

// A column of the column report. The raw values are stored in sort orders and reach usage
// events; they never change.
enum class ReportColumnType : quint8 { duration, project, title, notes, billingStatus, timespan };

const std::vector<ReportColumnType> &allReportColumnTypes();
QString rawValue(ReportColumnType type);
std::optional<ReportColumnType> reportColumnTypeFromRawValue(const QString &rawValue);
// The identifier of the column's table column: "report_" followed by the raw value.
QString columnIdentifier(ReportColumnType type);
// Nothing for an identifier that names no report column.
std::optional<ReportColumnType> reportColumnTypeFromColumnIdentifier(const QString &identifier);

} // namespace VantryUI
