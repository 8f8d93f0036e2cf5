/*
 * Turns a finished report table into the bytes or the file of one export type. write sends a PDF
 * straight to the location and routes a spreadsheet meant for a file path through a temporary
 * file; the rest is built in memory by bytes and then stored. The PDF is rendered from the same
 * HTML that the HTML export gives. The duration format goes to the spreadsheet writer alone.
 */
#include "Frameworks/VantryUI/Reports/ReportExporter.h"

#include "Frameworks/VantryUI/Reports/ReportExportError.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Localization.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace VantryUI {

QString ReportExporter::dateRangeText(const DateRangePicker::PickedDateRange &range, const QDateTime &now, const QTimeZone &zone)
{
    const auto [first, last] = range.days(now, zone);
    const QString format = QStringLiteral("yyyy-MM-dd");
    if (first == last)
        return first.toString(format);
    return first.toString(format) + QStringLiteral(" – ") + last.toString(format);
}

QByteArray ReportExporter::bytes(const ReportTable &table, ExportSettings::ExportType type, ReportDurationFormat format)
{
    switch (type) {
    case ExportSettings::ExportType::csv:
        return ReportTableWriter::csv(table);
    case ExportSettings::ExportType::json:
        return ReportTableWriter::json(table);
    case ExportSettings::ExportType::html:
        return ReportTableWriter::html(table);
    case ExportSettings::ExportType::print: {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        ReportTableWriter::pdf(ReportTableWriter::html(table), table.title, &buffer);
        return pdf;
    }
    case ExportSettings::ExportType::xlsx: {
        // libxlsxwriter writes to a path only.
        QTemporaryDir dir;
        if (!dir.isValid())
            throw ReportExportError(VTR("The spreadsheet could not be created.", "Reports: Export error."));
        const QString path = dir.filePath(QStringLiteral("report.xlsx"));
        ReportTableWriter::xlsx(table, format, path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportExportError(VTR("The spreadsheet could not be created.", "Reports: Export error."));
        // On return the file closes and the directory removes itself with its contents, after
        // readAll has brought the spreadsheet into memory. A throw above cleans up the same way.
        return file.readAll();
    }
    }
    return {};
}

void ReportExporter::write(const ReportTable &table, ExportSettings::ExportType type, ReportDurationFormat format,
                           const ReportExportLocation &location)
{
    if (type == ExportSettings::ExportType::xlsx) {
        // Any other kind of location falls through to writeBytes below, with the spreadsheet made
        // in a temporary directory by bytes.
        if (const auto *path = std::get_if<QString>(&location)) {
            // libxlsxwriter writes to a path only: the temporary file next to the target.
            Platform::AtomicFile file(*path, Platform::AtomicFile::Access::likeNewFile);
            if (!file.open())
                throw ReportTableWriter::savingFailed(*path, file.errorString());
            try {
                ReportTableWriter::xlsx(table, format, file.temporaryPath());
            } catch (const ReportExportError &error) {
                // Passes the bare reason along with the target path, since the path the writer was
                // given is the temporary one. Leaving by exception also skips the commit.
                throw ReportTableWriter::savingFailed(*path, error.reason());
            }
            if (!file.commit())
                throw ReportTableWriter::savingFailed(*path, file.errorString());
            return;
        }
    }
    if (type == ExportSettings::ExportType::print) {
        ReportTableWriter::pdf(ReportTableWriter::html(table), table.title, location);
        return;
    }
    ReportTableWriter::writeBytes(bytes(table, type, format), location);
}

} // namespace VantryUI
