/*
 * Turns a laid-out ReportTable into CSV, JSON, HTML or a spreadsheet, and HTML into PDF or printed
 * pages. The csv, json and html methods build bytes in memory and leave storing them to the
 * caller, while xlsx has the spreadsheet library write to a path. PDF output takes the HTML,
 * renders it through printHTML into a buffer and hands the finished bytes to writeBytes, which
 * serves both open devices and file paths. A column's isDuration flag decides where totals and the
 * total label go. Failures that are detected while creating or saving output are thrown as
 * ReportExportError.
 */
#include "Frameworks/VantryUI/Reports/ReportTableWriter.h"

#include "Frameworks/VantryUI/Reports/ReportExportError.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Localization.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

namespace VantryUI {

namespace {

QString totalLabel()
{
    return VTR("Total", "Reports: Label of the row with the summed duration.");
}

// The position of the total label: the first column that is not a duration.
int totalLabelColumn(const ReportTable &table)
{
    // With the columns project, title, duration this gives 0; with duration, project it gives 1.
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (!table.columns[i].isDuration)
            return int(i);
    }
    // Without a text column no index matches -1, so the callers' comparison leaves the label out.
    return -1;
}

// Spreadsheet programs may take a field that begins with one of these characters for a formula and
// show a result or an error in place of the text.
bool startsLikeFormula(const QString &text)
{
    // front() must not be called on an empty string.
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// Appends one field, quoted where CSV needs it. The text =A1 becomes "'=A1" and the text a "b"
// becomes "a ""b""". Fields with isText false get no apostrophe, so a duration that starts with a
// minus sign stays a number to its reader.
void appendCSVField(QString &out, const QString &field, bool isText)
{
    QString value = isText && startsLikeFormula(field) ? QLatin1Char('\'') + field : field;
    // The last condition holds when an apostrophe was put in front, so those fields are quoted as
    // well.
    const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r')
                       || (isText && value != field);
    if (!quote) {
        out += value;
        return;
    }
    out += u'"';
    out += value.replace(QLatin1String("\""), QLatin1String("\"\""));
    out += u'"';
}

// Both vectors must have the same length, since isText is indexed without a check.
void appendCSVLine(QString &out, const std::vector<QString> &fields, const std::vector<bool> &isText)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += u',';
        appendCSVField(out, fields[i], isText[i]);
    }
    out += QLatin1String("\r\n");
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Writes a header line, one line per row and a total line. The table's title and date range are
// not part of the output.
QByteArray ReportTableWriter::csv(const ReportTable &table)
{
    QString out;
    // A size estimate to save reallocations: 64 characters a line, for the rows plus header and
    // total. Longer content still fits, as the string grows.
    out.reserve(int(64 * (table.rows.size() + 2)));
    std::vector<QString> fields(table.columns.size());
    // Starts all true because header titles are text even above duration columns; the flags are
    // set per column once the header is written.
    std::vector<bool> isText(table.columns.size(), true);
    for (size_t i = 0; i < table.columns.size(); ++i)
        fields[i] = table.columns[i].title;
    appendCSVLine(out, fields, isText);
    for (size_t i = 0; i < table.columns.size(); ++i)
        isText[i] = !table.columns[i].isDuration;
    for (const auto &row : table.rows) {
        // A row with fewer cells than columns is padded with empty fields, so every line has the
        // same number of fields.
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = i < row.cells.size() ? row.cells[i].text : QString();
        appendCSVLine(out, fields, isText);
    }
    const int label = totalLabelColumn(table);
    // For the columns project, title, duration this yields the label, an empty field and the
    // total.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = table.columns[i].isDuration ? table.totalDurationText : (int(i) == label ? totalLabel() : QString());
    appendCSVLine(out, fields, isText);
    return out.toUtf8();
}

// Durations are written twice, as seconds and as shown text: 90500 ms under the key "duration"
// gives duration 90.5 and durationText with the cell's text. Column keys must differ from each
// other, from "level" and from these "Text" names, because a later insert replaces an earlier
// value.
QByteArray ReportTableWriter::json(const ReportTable &table)
{
    // An array keeps the column order, which the row objects can't, since QJsonObject sorts its
    // keys.
    QJsonArray columns;
    for (const auto &column : table.columns)
        columns.append(QJsonObject{{QStringLiteral("key"), column.key}, {QStringLiteral("title"), column.title}});
    QJsonArray rows;
    for (const auto &row : table.rows) {
        QJsonObject object{{QStringLiteral("level"), row.level}};
        // Cells a short row lacks are left out of its object, not written as empty strings.
        for (size_t i = 0; i < table.columns.size() && i < row.cells.size(); ++i) {
            const auto &cell = row.cells[i];
            if (cell.durationMs) {
                object.insert(table.columns[i].key, double(*cell.durationMs) / 1000.0);
                object.insert(table.columns[i].key + QStringLiteral("Text"), cell.text);
            } else {
                object.insert(table.columns[i].key, cell.text);
            }
        }
        rows.append(object);
    }
    const QJsonObject root{
        {QStringLiteral("title"), table.title},
        {QStringLiteral("dateRange"), table.dateRangeText},
        {QStringLiteral("durationFormat"), table.durationFormatName},
        {QStringLiteral("columns"), columns},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("totalDuration"), double(table.totalDurationMs) / 1000.0},
        {QStringLiteral("totalDurationText"), table.totalDurationText},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Builds a complete page with its style inline, so it needs no other resource. Text taken from the
// table goes through escaped(), which keeps characters such as < and & from being read as markup;
// new table text added here needs the same.
QByteArray ReportTableWriter::html(const ReportTable &table)
{
    QString out;
    out.reserve(int(128 * (table.rows.size() + 8)));
    out += QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>");
    out += escaped(table.title);
    out += QLatin1String("</title><style>"
                         "body{font-family:sans-serif;font-size:10pt;}"
                         "table{border-collapse:collapse;width:100%;}"
                         "th,td{text-align:left;padding:2px 6px;border-bottom:1px solid #ddd;vertical-align:top;}"
                         "td.duration,th.duration{text-align:right;white-space:nowrap;}"
                         "tr.group td{font-weight:bold;}"
                         "tfoot td{font-weight:bold;border-top:2px solid #000;}"
                         "</style></head><body>\n<h1>");
    out += escaped(table.title);
    out += QLatin1String("</h1>\n<p>");
    out += escaped(table.dateRangeText);
    out += QLatin1String("</p>\n<table>\n<thead><tr>");
    for (const auto &column : table.columns) {
        out += column.isDuration ? QLatin1String("<th class=\"duration\">") : QLatin1String("<th>");
        out += escaped(column.title);
        out += QLatin1String("</th>");
    }
    out += QLatin1String("</tr></thead>\n<tbody>\n");
    for (const auto &row : table.rows) {
        out += QLatin1String("<tr>");
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const bool isDuration = table.columns[i].isDuration;
            out += isDuration ? QLatin1String("<td class=\"duration\">") : QLatin1String("<td>");
            // The cell element is written even when the row has no such cell, which keeps later
            // columns aligned.
            if (i < row.cells.size())
                out += escaped(row.cells[i].text);
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</tbody>\n<tfoot><tr>");
    const int label = totalLabelColumn(table);
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const bool isDuration = table.columns[i].isDuration;
        out += isDuration ? QLatin1String("<td class=\"duration\">") : QLatin1String("<td>");
        if (isDuration)
            out += escaped(table.totalDurationText);
        else if (int(i) == label)
            out += escaped(totalLabel());
        out += QLatin1String("</td>");
    }
    out += QLatin1String("</tr></tfoot>\n</table>\n</body></html>\n");
    return out.toUtf8();
}

// The square brackets keep hours counting past a day: 25 hours show as 25:00, where a plain h
// would show 1:00. Must agree with xlsxValue on the unit of each format.
const char *ReportTableWriter::xlsxNumberFormat(ReportDurationFormat format)
{
    switch (format) {
    case ReportDurationFormat::hoursMinutesSeconds:
        return "[h]:mm:ss";
    case ReportDurationFormat::hoursMinutes:
        return "[h]:mm";
    case ReportDurationFormat::decimalHours:
    case ReportDurationFormat::decimalMinutes:
        return "0.00";
    }
    return "0.00";
}

// Converts to the unit that xlsxNumberFormat displays. 5400000 ms becomes 0.0625 days, 1.5 decimal
// hours or 90 decimal minutes.
double ReportTableWriter::xlsxValue(qint64 durationMs, ReportDurationFormat format)
{
    switch (format) {
    case ReportDurationFormat::hoursMinutesSeconds:
    case ReportDurationFormat::hoursMinutes:
        return double(durationMs) / 86400000.0; // spreadsheets count time in days
    case ReportDurationFormat::decimalHours:
        return double(durationMs) / 3600000.0;
    case ReportDurationFormat::decimalMinutes:
        return double(durationMs) / 60000.0;
    }
    return 0;
}

// Lays out title, date range, headers, data and total from top to bottom. That order is required:
// with constant_memory a row can't be written to again once a later one has been started.
void ReportTableWriter::xlsx(const ReportTable &table, ReportDurationFormat format, const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are written in order; keeps memory flat
    lxw_workbook *workbook = workbook_new_opt(nativePath.constData(), &options);
    if (!workbook)
        throw ReportExportError(VTR("The spreadsheet could not be created.", "Reports: Export error."));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Report");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *duration = workbook_add_format(workbook);
    format_set_num_format(duration, xlsxNumberFormat(format));
    lxw_format *boldDuration = workbook_add_format(workbook);
    format_set_num_format(boldDuration, xlsxNumberFormat(format));
    format_set_bold(boldDuration);

    // Empty text leaves the cell unwritten. The UTF-8 bytes need to live just until the call
    // returns, as the library keeps its own copy or writes them out.
    auto writeText = [&](lxw_row_t r, lxw_col_t c, const QString &text, lxw_format *f) {
        if (text.isEmpty())
            return;
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(sheet, r, c, utf8.constData(), f);
    };

    lxw_row_t r = 0;
    // The row advances even if the text is empty, so headers are at row index 2 and data starts at
    // index 3 in every sheet.
    writeText(r++, 0, table.title, bold);
    writeText(r++, 0, table.dateRangeText, nullptr);
    const lxw_row_t headerRow = r++;
    for (size_t c = 0; c < table.columns.size(); ++c)
        writeText(headerRow, lxw_col_t(c), table.columns[c].title, bold);
    const lxw_row_t firstDataRow = r;
    for (const auto &row : table.rows) {
        for (size_t c = 0; c < table.columns.size() && c < row.cells.size(); ++c) {
            const auto &cell = row.cells[c];
            // Cells with a duration are stored as numbers so that the spreadsheet can calculate
            // with them; their prepared text is not used here.
            if (cell.durationMs)
                worksheet_write_number(sheet, r, lxw_col_t(c), xlsxValue(*cell.durationMs, format), duration);
            else
                writeText(r, lxw_col_t(c), cell.text, nullptr);
        }
        ++r;
    }
    const int label = totalLabelColumn(table);
    for (size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].isDuration) {
            char first[32], last[32];
            // Library rows count from 0 and cell names from 1. With three data rows in column
            // index 1, first is B4, last is B6 and the total goes to B7.
            lxw_rowcol_to_cell(first, firstDataRow, lxw_col_t(c));
            lxw_rowcol_to_cell(last, r > firstDataRow ? r - 1 : firstDataRow, lxw_col_t(c));
            // Without data rows r is still firstDataRow, so a SUM would refer to its own cell; a
            // constant takes its place.
            const QByteArray formula = r > firstDataRow ? QByteArray("=SUM(") + first + ':' + last + ')' : QByteArray("=0");
            // The library doesn't calculate formulas. The number passed along is stored as the
            // result, for programs that show a file without recalculating it.
            worksheet_write_formula_num(sheet, r, lxw_col_t(c), formula.constData(), boldDuration,
                                        xlsxValue(table.totalDurationMs, format));
        } else if (int(c) == label) {
            writeText(r, lxw_col_t(c), totalLabel(), bold);
        }
    }
    for (size_t c = 0; c < table.columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), table.columns[c].isDuration ? 12 : 30, nullptr);

    // Successful calls don't reset errno, so an old value would otherwise be reported as the
    // cause.
    errno = 0;
    // Closing writes the file and frees the workbook with its sheet and formats, even on failure,
    // so none of them may be used afterwards.
    const lxw_error error = workbook_close(workbook);
    // Saved at once, before another call can change errno.
    const int systemError = errno;
    if (error != LXW_NO_ERROR) {
        // The library names the step; the system, where it failed, says why (a full disk).
        const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                                                : QString::fromUtf8(lxw_strerror(error));
        throw ReportExportError(VTR("The spreadsheet could not be written: %1", "Reports: Export error.").arg(reason), reason);
    }
}

// Takes the base class of QPrinter and QPdfWriter, so paper and PDF share one rendering path.
// Margins are set before printing because the pages are laid out for the device at that point, and
// they replace those of a page layout set earlier.
void ReportTableWriter::printHTML(const QByteArray &html, const QString &title, QPagedPaintDevice &device)
{
    QTextDocument document;
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    document.setHtml(QString::fromUtf8(html));
    device.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
    document.print(&device);
}

// A real printer, or a PDF printer without a file name, is printed to directly. With a file name,
// the PDF is rendered in memory and then saved by writeBytes, which can report a failure.
void ReportTableWriter::print(const QByteArray &html, const QString &title, QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        printHTML(html, title, printer);
        return;
    }
    // QPrinter writes its file in place and says nothing when the disk is full.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vantry"));
        // The writer replaces the printer, so the page layout, page ranges and resolution chosen
        // there have to be carried over.
        writer.setPageLayout(printer.pageLayout());
        writer.setPageRanges(printer.pageRanges());
        writer.setResolution(printer.resolution());
        printHTML(html, title, writer);
    }
    // Stops before saving, so that an empty result doesn't replace an existing file.
    if (buffer.data().isEmpty())
        throw ReportExportError(VTR("The PDF could not be created.", "Reports: Export error."));
    writeBytes(buffer.data(), printer.outputFileName());
}

// Unlike print, this has no printer to take settings from and uses A4 at 300 dpi. The location may
// be a path or a device.
void ReportTableWriter::pdf(const QByteArray &html, const QString &title, const ReportExportLocation &location)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer it writes to is read.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vantry"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        printHTML(html, title, writer);
    }
    if (buffer.data().isEmpty())
        throw ReportExportError(VTR("The PDF could not be created.", "Reports: Export error."));
    writeBytes(buffer.data(), location);
}

// Stores the bytes on a device or in a file, depending on what the location holds. A device must
// already be open for writing and stays open; it is not closed here.
void ReportTableWriter::writeBytes(const QByteArray &bytes, const ReportExportLocation &location)
{
    if (const auto *device = std::get_if<QIODevice *>(&location)) {
        // The checks run in this order so that a null device is never dereferenced. A partial
        // write counts as failure too: 600 of 1000 bytes accepted throws.
        if (!*device || !(*device)->isWritable() || (*device)->write(bytes) != bytes.size())
            throw ReportExportError(VTR("The report could not be written.", "Reports: Export error."));
        return;
    }
    const QString &path = std::get<QString>(location);
    QString reason;
    if (!Platform::AtomicFile::writeFile(path, bytes, Platform::AtomicFile::Access::likeNewFile, &reason))
        throw savingFailed(path, reason);
}

// Builds the error and leaves throwing to the caller. Passing both values to one arg call fills
// them in a single pass, so a path that contains %2 is not itself replaced.
ReportExportError ReportTableWriter::savingFailed(const QString &path, const QString &reason)
{
    return ReportExportError(VTR("The report could not be saved to “%1”: %2", "Reports: Export error.").arg(path, reason));
}

} // namespace VantryUI
