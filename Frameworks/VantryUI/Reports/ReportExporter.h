#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryUI/Reports/ExportSettings.h"
#include "Frameworks/VantryUI/Reports/ReportTable.h"
#include "Frameworks/VantryUI/Reports/ReportTableWriter.h"
#include "Platform/Foundation/Scheduler.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace VantryUI {

// Writes a laid-out report in the format of an export type. Printing written to a location
// gives a PDF of the printed pages.
class ReportExporter {
public:
    static void write(const ReportTable &table, ExportSettings::ExportType type, ReportDurationFormat format,
                      const ReportExportLocation &location);
    static QByteArray bytes(const ReportTable &table, ExportSettings::ExportType type, ReportDurationFormat format);

    // "2024-03-01 – 2024-03-31", or a single day.
    static QString dateRangeText(const DateRangePicker::PickedDateRange &range, const QDateTime &now = Platform::Scheduler::shared().now(),
                                 const QTimeZone &zone = QTimeZone::systemTimeZone());
};

} // namespace VantryUI
