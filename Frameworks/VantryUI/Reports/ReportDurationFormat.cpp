/*
 * Lists the duration formats, maps them to stored names and localized titles, and writes a
 * millisecond count in the chosen one. The clock formats round to their smallest unit in integers
 * before splitting; the decimal ones divide as doubles and round to two places.
 */
#include "Frameworks/VantryUI/Reports/ReportDurationFormat.h"

#include "Platform/Foundation/Localization.h"

#include <cmath>

namespace VantryUI {

const std::vector<ReportDurationFormat> &allReportDurationFormats()
{
    static const std::vector<ReportDurationFormat> all = {ReportDurationFormat::hoursMinutesSeconds, ReportDurationFormat::hoursMinutes,
                                                          ReportDurationFormat::decimalHours, ReportDurationFormat::decimalMinutes};
    return all;
}

QString caseName(ReportDurationFormat format)
{
    switch (format) {
    case ReportDurationFormat::hoursMinutesSeconds:
        return QStringLiteral("hoursMinutesSeconds");
    case ReportDurationFormat::hoursMinutes:
        return QStringLiteral("hoursMinutes");
    case ReportDurationFormat::decimalHours:
        return QStringLiteral("decimalHours");
    case ReportDurationFormat::decimalMinutes:
        return QStringLiteral("decimalMinutes");
    }
    return {};
}

std::optional<ReportDurationFormat> reportDurationFormatFromCaseName(const QString &name)
{
    for (auto format : allReportDurationFormats()) {
        // The comparison is exact; an unknown stored name gives nothing and leaves the fallback to
        // the caller.
        if (caseName(format) == name)
            return format;
    }
    return std::nullopt;
}

QString localizedTitle(ReportDurationFormat format)
{
    switch (format) {
    case ReportDurationFormat::hoursMinutesSeconds:
        return VTR("Hours:Minutes:Seconds", "Export Settings: Duration format showing hours, minutes and seconds.");
    case ReportDurationFormat::hoursMinutes:
        return VTR("Hours:Minutes", "Export Settings: Duration format showing hours and minutes.");
    case ReportDurationFormat::decimalHours:
        return VTR("Decimal Hours", "Export Settings: Duration format showing hours as a decimal number.");
    case ReportDurationFormat::decimalMinutes:
        return VTR("Decimal Minutes", "Export Settings: Duration format showing minutes as a decimal number.");
    }
    return {};
}

QString formatDuration(qint64 durationMs, ReportDurationFormat format)
{
    // Rounding works on the magnitude, so negative durations round like positive ones: -1500 ms
    // gives "-0:00:02", as 1500 ms gives "0:00:02".
    const bool negative = durationMs < 0;
    const qint64 ms = negative ? -durationMs : durationMs;
    QString text;
    switch (format) {
    case ReportDurationFormat::hoursMinutesSeconds: {
        // Rounding first lets a carry reach the higher fields: 3,599,600 ms becomes 3600 seconds
        // and so "1:00:00", with no 60 left in the seconds. Hours are neither padded nor wrapped
        // at 24.
        const qint64 seconds = (ms + 500) / 1000;
        text = QStringLiteral("%1:%2:%3")
                   .arg(seconds / 3600)
                   .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        break;
    }
    case ReportDurationFormat::hoursMinutes: {
        // Half a minute rounds up: 90,000 ms gives "0:02", 89,999 ms gives "0:01".
        const qint64 minutes = (ms + 30000) / 60000;
        text = QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
        break;
    }
    case ReportDurationFormat::decimalHours:
        // QString::number ignores the user's locale, so the decimal separator is a point:
        // 5,400,000 ms gives "1.50".
        text = QString::number(double(ms) / 3600000.0, 'f', 2);
        break;
    case ReportDurationFormat::decimalMinutes:
        text = QString::number(double(ms) / 60000.0, 'f', 2);
        break;
    }
    return negative && ms > 0 ? QLatin1Char('-') + text : text;
}

} // namespace VantryUI
