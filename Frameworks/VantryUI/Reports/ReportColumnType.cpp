/*
 * Maps column types to their stored names and back. Both reverse lookups end in one scan of the
 * list of all types, comparing rawValue, so the names are written down in one place and a type
 * absent from the list cannot be read back.
 */
#include "Frameworks/VantryUI/Reports/ReportColumnType.h"

namespace VantryUI {

const std::vector<ReportColumnType> &allReportColumnTypes()
{
    static const std::vector<ReportColumnType> all = {ReportColumnType::duration,      ReportColumnType::project,
                                                      ReportColumnType::title,         ReportColumnType::notes,
                                                      ReportColumnType::billingStatus, ReportColumnType::timespan};
    return all;
}

QString rawValue(ReportColumnType type)
{
    // There is no default, which lets compilers warn about an enumerator without a case; the
    // return below serves values outside the enum.
    switch (type) {
    case ReportColumnType::duration:
        return QStringLiteral("duration");
    case ReportColumnType::project:
        return QStringLiteral("project");
    case ReportColumnType::title:
        return QStringLiteral("title");
    case ReportColumnType::notes:
        return QStringLiteral("notes");
    case ReportColumnType::billingStatus:
        return QStringLiteral("billingStatus");
    case ReportColumnType::timespan:
        return QStringLiteral("timespan");
    }
    return {};
}

std::optional<ReportColumnType> reportColumnTypeFromRawValue(const QString &value)
{
    for (ReportColumnType type : allReportColumnTypes()) {
        if (rawValue(type) == value)
            return type;
    }
    return std::nullopt;
}

QString columnIdentifier(ReportColumnType type)
{
    return QStringLiteral("report_") + rawValue(type);
}

std::optional<ReportColumnType> reportColumnTypeFromColumnIdentifier(const QString &identifier)
{
    static const QString prefix = QStringLiteral("report_");
    if (!identifier.startsWith(prefix))
        return std::nullopt;
    // "report_notes" is cut to "notes" and found; "report_" alone leaves an empty text, which
    // matches no type.
    return reportColumnTypeFromRawValue(identifier.mid(prefix.size()));
}

} // namespace VantryUI
