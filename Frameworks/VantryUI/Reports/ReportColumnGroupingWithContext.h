#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryUI/Reports/ExportSettings.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Frameworks/VantryUI/Reports/ReportTable.h"
#include "Frameworks/VantryUI/Reports/ReportTableWriter.h"

#include <QTimeZone>
#include <memory>

namespace VantryUI {

// A column report's grouping together with what its rows need to be shown: the grouping
// context that a flat list carries, and what exports the list.
class ReportColumnGroupingWithContext {
public:
    ReportColumnGroupingWithContext(std::shared_ptr<const ReportColumnGrouping> grouping, ReportContext context)
        : m_grouping(std::move(grouping)), m_context(std::move(context))
    {
    }

    const ReportColumnGrouping &grouping() const { return *m_grouping; }
    const std::shared_ptr<const ReportColumnGrouping> &groupingPointer() const { return m_grouping; }
    const ReportContext &context() const { return m_context; }

    ReportTable makeTable(ReportDurationFormat durationFormat, const std::vector<ReportRow> &items,
                          const DateRangePicker::PickedDateRange &dateRange, const QString &reportTitle,
                          const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // Writes the items in the type's format (print: a PDF of the pages). Throws ReportExportError.
    void writeExport(ExportSettings::ExportType type, ReportDurationFormat durationFormat, const ReportExportLocation &location,
                     const std::vector<ReportRow> &items, const DateRangePicker::PickedDateRange &dateRange,
                     const QString &reportTitle) const;

private:
    std::shared_ptr<const ReportColumnGrouping> m_grouping;
    ReportContext m_context;
};

} // namespace VantryUI
