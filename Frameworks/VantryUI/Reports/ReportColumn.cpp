/*
 * Gives a column its header, its cell text and its row order, each chosen by a switch over the
 * column type. A new type therefore needs a branch in title, text and compare; isGroupingKey takes
 * a type it doesn't name for a grouping key. A column holds nothing but its type: the rows, and
 * the context that supplies project titles, come in with each call.
 */
#include "Frameworks/VantryUI/Reports/ReportColumn.h"

#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Platform/Foundation/Localization.h"

#include <QDateTime>

namespace VantryUI {

namespace {

// The exact comparison only breaks ties of the folded one: "apple" and "Apple" tie at first, then
// "Apple" comes first because capital letters have lower code values.
int compareTexts(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded : QString::compare(a, b, Qt::CaseSensitive);
}

int compareOptionalTexts(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return a.has_value() ? 1 : -1; // rows without a value first
    return a ? compareTexts(*a, *b) : 0;
}

// Compares rather than subtracts, since the difference of two qint64 values can overflow and
// wouldn't fit the int result.
template <class T>
int compareNumbers(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QString ReportColumn::title() const
{
    switch (m_type) {
    case ReportColumnType::duration:
        return VTR("Duration", "Reports: Column title.");
    case ReportColumnType::project:
        return VTR("Project", "Reports: Column title.");
    case ReportColumnType::title:
        return VTR("Title", "Reports: Column title.");
    case ReportColumnType::notes:
        return VTR("Notes", "Reports: Column title.");
    case ReportColumnType::billingStatus:
        return VTR("Billing Status", "Reports: Column title.");
    case ReportColumnType::timespan:
        return VTR("Timespan", "Reports: Column title.");
    }
    return {};
}

bool ReportColumn::isGroupingKey() const
{
    return m_type != ReportColumnType::duration && m_type != ReportColumnType::timespan;
}

QString ReportColumn::timespanText(qint64 startMs, qint64 endMs, const QTimeZone &zone)
{
    // Only a span that starts at 0 and doesn't end after it is blank: (0, 0) gives an empty text,
    // while (5, 5) still prints the same time twice.
    if (endMs <= startMs && startMs == 0)
        return {};
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return QDateTime::fromMSecsSinceEpoch(startMs, zone).toString(format) + QStringLiteral(" – ")
           + QDateTime::fromMSecsSinceEpoch(endMs, zone).toString(format);
}

QString ReportColumn::text(const ReportRow &row, const ReportContext &context, ReportDurationFormat format, const QTimeZone &zone) const
{
    const ReportRowDescriptor &d = row.descriptor.descriptor;
    switch (m_type) {
    case ReportColumnType::duration:
        return formatDuration(row.durationMs, format);
    case ReportColumnType::project:
        // makeRows leaves hasProject false when the project column is off, and the cell is then
        // blank. With the column on, an activity without a project still asks the context, passing
        // an empty id.
        return d.hasProject ? context.projectTitle(d.projectID) : QString();
    case ReportColumnType::title:
        return d.title.value_or(QString());
    case ReportColumnType::notes:
        return d.notes.value_or(QString());
    case ReportColumnType::billingStatus:
        return d.billingStatus ? VantryDatabase::localizedTitle(*d.billingStatus) : QString();
    case ReportColumnType::timespan:
        return timespanText(row.startMs, row.endMs, zone);
    }
    return {};
}

int ReportColumn::compare(const ReportRow &a, const ReportRow &b, const ReportContext &context) const
{
    const ReportRowDescriptor &x = a.descriptor.descriptor;
    const ReportRowDescriptor &y = b.descriptor.descriptor;
    switch (m_type) {
    case ReportColumnType::duration:
        return compareNumbers(a.durationMs, b.durationMs);
    case ReportColumnType::project:
        // Rows without a project come first. Two projects with one title fall back to their ids,
        // so ids 4 and 9, both titled "Client A", come out as 4, 9 and never tie.
        if (x.projectID.has_value() != y.projectID.has_value())
            return x.projectID ? 1 : -1;
        if (!x.projectID || *x.projectID == *y.projectID)
            return 0;
        if (const int byTitle = compareTexts(context.projectTitle(x.projectID), context.projectTitle(y.projectID)))
            return byTitle;
        return compareNumbers(x.projectID->rawValue, y.projectID->rawValue);
    case ReportColumnType::title:
        return compareOptionalTexts(x.title, y.title);
    case ReportColumnType::notes:
        return compareOptionalTexts(x.notes, y.notes);
    case ReportColumnType::billingStatus:
        // Orders by the raw value, not by the localized title the cell shows, so the order doesn't
        // change with the language.
        return compareOptionalTexts(x.billingStatus ? std::optional(x.billingStatus->rawValue()) : std::nullopt,
                                    y.billingStatus ? std::optional(y.billingStatus->rawValue()) : std::nullopt);
    case ReportColumnType::timespan:
        if (const int byStart = compareNumbers(a.startMs, b.startMs))
            return byStart;
        return compareNumbers(a.endMs, b.endMs);
    }
    return 0;
}

} // namespace VantryUI
