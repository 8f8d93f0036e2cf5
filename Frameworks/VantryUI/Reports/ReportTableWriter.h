#pragma once

#include "Frameworks/VantryUI/Reports/ReportDurationFormat.h"
#include "Frameworks/VantryUI/Reports/ReportExportError.h"
#include "Frameworks/VantryUI/Reports/ReportTable.h"

#include <QByteArray>
#include <QString>
#include <variant>

class QIODevice;
class QPagedPaintDevice;
class QPrinter;

namespace VantryUI {

// Where an export goes: a file path or an open device (a buffer for printing).
using ReportExportLocation = std::variant<QString, QIODevice *>;

// Writes a laid-out report in each format. Failures throw ReportExportError; nothing is
// reported as written that was not.
class ReportTableWriter {
public:
    // RFC 4180: comma-separated, CRLF line ends, fields with a comma, quote or line break
    // quoted and quotes doubled. A text cell starting with =, +, - or @ gets a leading
    // apostrophe so that spreadsheets show it instead of running it as a formula.
    static QByteArray csv(const ReportTable &table);
    static QByteArray json(const ReportTable &table);
    // A complete page; every text from the data is escaped and the page holds no script.
    static QByteArray html(const ReportTable &table);
    // Durations are numbers with a duration number format, so sums work; the total row is a
    // SUM formula carrying its value.
    static void xlsx(const ReportTable &table, ReportDurationFormat format, const QString &path);
    // The HTML laid out on pages (30-point margins) without any script or network access.
    static void pdf(const QByteArray &html, const QString &title, const ReportExportLocation &location);
    static void printHTML(const QByteArray &html, const QString &title, QPagedPaintDevice &device);
    // printHTML on the printer; one that prints to a PDF file gets it written as every export
    // is, whole or not at all, with the printer's pages and page range.
    static void print(const QByteArray &html, const QString &title, QPrinter &printer);

    // A file is replaced only by complete new contents (Platform::AtomicFile); a failure throws
    // savingFailed with the system's reason and leaves an earlier file as it was.
    static void writeBytes(const QByteArray &bytes, const ReportExportLocation &location);
    static ReportExportError savingFailed(const QString &path, const QString &reason);

    // The number format libxlsxwriter gets for a duration format, and the cell value.
    static const char *xlsxNumberFormat(ReportDurationFormat format);
    static double xlsxValue(qint64 durationMs, ReportDurationFormat format);
};

} // namespace VantryUI
