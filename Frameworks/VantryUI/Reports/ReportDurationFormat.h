#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace VantryUI {

// How exported reports write durations. The case names reach usage events and stored
// settings; they never change.
enum class ReportDurationFormat : quint8 { hoursMinutesSeconds, hoursMinutes, decimalHours, decimalMinutes };

const std::vector<ReportDurationFormat> &allReportDurationFormats();
QString caseName(ReportDurationFormat format);
std::optional<ReportDurationFormat> reportDurationFormatFromCaseName(const QString &name);
QString localizedTitle(ReportDurationFormat format);
// "12:03:09", "12:03", "12.05" and "723.15" (two decimals, rounded).
QString formatDuration(qint64 durationMs, ReportDurationFormat format);

} // namespace VantryUI
