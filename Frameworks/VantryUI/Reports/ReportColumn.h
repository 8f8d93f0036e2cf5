#pragma once

#include "Frameworks/VantryUI/Reports/ReportColumnType.h"
#include "Frameworks/VantryUI/Reports/ReportDurationFormat.h"
#include "Frameworks/VantryUI/Reports/ReportRow.h"

#include <QString>
#include <QTimeZone>

namespace VantryUI {

class ReportContext;

// One column of the column report: its header, the text of its cell for a row, and its
// order. The instances are process-wide (ReportColumnGrouping::allColumns).
class ReportColumn {
public:
    explicit ReportColumn(ReportColumnType type) : m_type(type) { }

    ReportColumnType type() const { return m_type; }
    QString columnIdentifier() const { return VantryUI::columnIdentifier(m_type); }
    QString title() const;
    // Whether rows are told apart by this column's value (duration and timespan are sums).
    bool isGroupingKey() const;

    QString text(const ReportRow &row, const ReportContext &context, ReportDurationFormat format,
                 const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // A total order on rows for this column alone: negative, zero or positive. Texts compare
    // case-insensitively first, then exactly, so the order is the same on every run.
    int compare(const ReportRow &a, const ReportRow &b, const ReportContext &context) const;

    static QString timespanText(qint64 startMs, qint64 endMs, const QTimeZone &zone);

private:
    ReportColumnType m_type;
};

} // namespace VantryUI
