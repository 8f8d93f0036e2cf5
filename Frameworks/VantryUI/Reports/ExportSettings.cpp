/*
 * Maps export types to their stable names, file extensions and translated titles. The list of all
 * types drives both the lookup by name and the choices a controller offers, so a new type has to
 * be added there as well as in each switch.
 */
#include "Frameworks/VantryUI/Reports/ExportSettings.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

const std::vector<ExportSettings::ExportType> &ExportSettings::allExportTypes()
{
    static const std::vector<ExportType> all = {ExportType::xlsx, ExportType::csv, ExportType::print, ExportType::html, ExportType::json};
    return all;
}

QString ExportSettings::caseName(ExportType type)
{
    switch (type) {
    case ExportType::xlsx:
        return QStringLiteral("xlsx");
    case ExportType::csv:
        return QStringLiteral("csv");
    case ExportType::print:
        return QStringLiteral("print");
    case ExportType::html:
        return QStringLiteral("html");
    case ExportType::json:
        return QStringLiteral("json");
    }
    // Reached only by a value outside the enum, such as one cast from an unknown number.
    return {};
}

std::optional<ExportSettings::ExportType> ExportSettings::exportTypeFromCaseName(const QString &name)
{
    // The match is exact and case-sensitive: "csv" is found, "CSV" gives nothing.
    for (ExportType type : allExportTypes()) {
        if (caseName(type) == name)
            return type;
    }
    return std::nullopt;
}

std::optional<QString> ExportSettings::fileExtension(ExportType type)
{
    if (type == ExportType::print)
        return std::nullopt;
    // The case name doubles as the extension, so renaming a case here also changes the names of
    // exported files.
    return caseName(type);
}

QString ExportSettings::localizedTitle(ExportType type)
{
    switch (type) {
    case ExportType::xlsx:
        return VTR("Excel (.xlsx)", "Export Settings: Export type.");
    case ExportType::csv:
        return VTR("CSV", "Export Settings: Export type.");
    case ExportType::print:
        return VTR("Print / PDF", "Export Settings: Export type.");
    case ExportType::html:
        return VTR("HTML", "Export Settings: Export type.");
    case ExportType::json:
        return VTR("JSON", "Export Settings: Export type.");
    }
    return {};
}

} // namespace VantryUI
