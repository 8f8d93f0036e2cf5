#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace VantryLegacy {

// The kinds of report the Reports layout shows. Raw values are what the preferences store.
// (`new` is a C++ keyword, hence new_; its case name is still "new".)
enum class ReportMode {
    new_ = 0,
    legacy = 1,
    newWeb = 2,
};

// The modes the mode selector offers, in segment order: new, legacy.
QList<ReportMode> offeredReportModes();
// "new", "legacy", "newWeb".
QString caseName(ReportMode mode);
// The mode with the raw value, or nothing for a value without one.
std::optional<ReportMode> reportModeFromRawValue(qint64 rawValue);

} // namespace VantryLegacy
