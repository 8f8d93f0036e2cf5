#include "Frameworks/VantryLegacy/ReportMode.h"

namespace VantryLegacy {

QList<ReportMode> offeredReportModes()
{
    return {ReportMode::new_, ReportMode::legacy};
}

QString caseName(ReportMode mode)
{
    switch (mode) {
    case ReportMode::new_:
        return QStringLiteral("new");
    case ReportMode::legacy:
        return QStringLiteral("legacy");
    case ReportMode::newWeb:
        return QStringLiteral("newWeb");
    }
    return QStringLiteral("new");
}

std::optional<ReportMode> reportModeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 0:
        return ReportMode::new_;
    case 1:
        return ReportMode::legacy;
    case 2:
        return ReportMode::newWeb;
    default:
        return std::nullopt;
    }
}

} // namespace VantryLegacy
