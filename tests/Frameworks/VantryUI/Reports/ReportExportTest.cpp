/*
 * Exports one small report in each format and reads the result back, so that the checks cover what
 * a reader would find in it. ColumnReport groups the fixture's records once, and its rows then go
 * through writeExport() into memory or to a path. The CSV, JSON, HTML and spreadsheet tests
 * compare against the same expected rows. Further tests make writing fail and expect a
 * ReportExportError, with an earlier report left unchanged on a full disk. The last test takes the
 * other route, from an activity tree through ReportSettings to a table.
 */
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"
#include "Frameworks/VantryUI/Reports/ReportExportError.h"
#include "Frameworks/VantryUI/Reports/ReportSettings.h"
#include "Frameworks/VantryUI/Reports/ReportTableWriter.h"
#include "ReportFixture.h"
#include "support/FullFilesystem.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace VantryUI;
using namespace VantryDatabase;
using Type = ExportSettings::ExportType;

namespace {

// A range whose first and last day are the same, which the exports show as the single date
// 2026-03-02. For the column report it serves as a label only, since makeRows() gets a range of
// its own.
const DateRangePicker::PickedDateRange kDay = DateRangePicker::PickedDateRange::absolute(QDate(2026, 3, 2), QDate(2026, 3, 2));

// Member order matters: the context is built from the fixture's projects, so the fixture has to be
// initialised before the grouping. It also has to stay alive with the rows, which refer to its
// records.
struct ColumnReport {
    ReportFixture fixture = ReportFixture::make();
    ReportColumnGroupingWithContext grouping;
    std::vector<ReportRow> rows;

    // The settings are filled in by a lambda called on the spot, because the grouping takes them
    // in its constructor. Columns keep their default, which the expected rows rely on: duration,
    // project, title.
    ColumnReport()
        : grouping(std::make_shared<ReportColumnGrouping>([] {
                       ReportColumnGrouping::Settings s;
                       s.includedEntities = ReportColumnGrouping::Settings::IncludedEntities::both;
                       return s;
                   }()),
                   ReportContext(fixture.projects))
    {
        rows = grouping.grouping().makeRows(
            {fixture.apps, fixture.tasks, DateRange(ReportFixture::at(0), ReportFixture::at(0).addDays(1)), ReportFixture::at(18),
             instantiate(ReportColumnSortDescriptorPrototype::defaultOrder(), ReportColumnGrouping::allColumnsByType())},
            grouping.context());
    }

    // Exports into memory. The default title holds an ampersand and tags, so a format that forgets
    // to escape shows it without a special test case.
    QByteArray bytes(Type type, ReportDurationFormat format = ReportDurationFormat::hoursMinutesSeconds,
                     const QString &title = QStringLiteral("Client & <b>friends</b>")) const
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        grouping.writeExport(type, format, &buffer, rows, kDay, title);
        return data;
    }
};

// Duration, project, title; sorted by duration, longest first.
const std::vector<QStringList> kExpectedRows = {
    {"2:00:00", "Client ▸ Website", "Homepage"},          {"0:45:00", "Internal", "Design review"},
    {"0:20:00", "No Project", "=HYPERLINK(\"x\")"},       {"0:15:00", "No Project", "Email"},
    {"0:10:00", "Internal", "<script>alert(1)</script>"},
};

// Reads one member of the archive through the unzip program. A program that can't start, a timeout
// of ten seconds or an error code gives an empty string, so callers have to check that something
// came back.
QString unzip(const QString &archive, const QString &member)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Type and style are the raw "t" and "s" attributes of the cell. An attribute that is missing is
// kept as an empty string.
struct SheetCell {
    QString type, style, value, formula;
};

// Cells of a worksheet by reference ("A4"); inline strings are read as their text.
QHash<QString, SheetCell> parseSheet(const QString &xml)
{
    QHash<QString, SheetCell> cells;
    QXmlStreamReader reader(xml);
    // Value and formula are child elements that don't repeat the reference, so the last cell
    // opened is remembered for them.
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"c") {
                current = reader.attributes().value("r").toString();
                cells[current].type = reader.attributes().value("t").toString();
                cells[current].style = reader.attributes().value("s").toString();
            } else if (reader.name() == u"v" || reader.name() == u"t") {
                cells[current].value = reader.readElementText();
            } else if (reader.name() == u"f") {
                cells[current].formula = reader.readElementText();
            }
        }
    }
    // The reader also reports its end on malformed XML, so without this check a broken sheet would
    // pass for a short one.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return cells;
}

} // namespace

TEST(ColumnReportExportTest, CsvParsesBackToTheRowsAndTotal)
{
    ColumnReport report;
    bool wellFormed = false;
    const auto rows = parseCSV(report.bytes(Type::csv), &wellFormed);
    EXPECT_TRUE(wellFormed);
    // The two extra rows are the header and the total.
    ASSERT_EQ(rows.size(), kExpectedRows.size() + 2);
    EXPECT_EQ(rows.front(), (QStringList{"Duration", "Project", "Title"}));
    for (size_t i = 0; i < kExpectedRows.size(); ++i) {
        QStringList expected = kExpectedRows[i];
        // Only the title column can start with "=" in these rows. In the file it carries an
        // apostrophe in front, so that a spreadsheet shows it as text.
        if (expected[2].startsWith(u'='))
            expected[2].prepend(u'\''); // written inert
        EXPECT_EQ(rows[i + 1], expected) << "row " << i;
    }
    // 120 + 45 + 20 + 15 + 10 = 210 minutes.
    EXPECT_EQ(rows.back(), (QStringList{"3:30:00", "Total", ""}));
}

TEST(ColumnReportExportTest, CsvQuotesAndNeutralisesFormulaCells)
{
    ReportTable table;
    table.columns = {{"title", "Title", false}, {"duration", "Duration", true}};
    // Four texts that start like a formula, three that need quoting in CSV, and a plain one that
    // must come through unchanged.
    const QStringList hostile = {"=HYPERLINK(\"x\")", "+1", "-2+3", "@SUM(A1)", "a,b", "line\nbreak", "say \"hi\"", "plain"};
    // The table is built by hand, so its total of eight minutes for eight rows is simply a given
    // text and isn't added up by the writer.
    for (const QString &text : hostile)
        table.rows.push_back({0, {{text, std::nullopt}, {"0:01:00", 60000}}});
    table.totalDurationText = "0:08:00";
    const QByteArray csv = ReportTableWriter::csv(table);
    // The apostrophe goes inside the quotes, and each quote in the text is doubled.
    EXPECT_TRUE(csv.contains("\"'=HYPERLINK(\"\"x\"\")\""));
    // Title is the first column, so a formula that was neither quoted nor prefixed would stand
    // directly after the line end.
    EXPECT_FALSE(csv.contains("\r\n=")) << "no line may start with a formula";
    bool wellFormed = false;
    const auto rows = parseCSV(csv, &wellFormed);
    EXPECT_TRUE(wellFormed);
    ASSERT_EQ(rows.size(), size_t(hostile.size()) + 2);
    for (int i = 0; i < hostile.size(); ++i) {
        // The header shifts the rows by one. That the row count fits also shows that the line
        // break inside a cell didn't start a new record.
        const QString cell = rows[size_t(i) + 1][0];
        const QChar first = hostile[i].front();
        const bool formulaLike = first == u'=' || first == u'+' || first == u'-' || first == u'@';
        EXPECT_EQ(cell, formulaLike ? QLatin1Char('\'') + hostile[i] : hostile[i]);
    }
}

TEST(ColumnReportExportTest, JsonParsesBackWithNumbersAndTexts)
{
    ColumnReport report;
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(report.bytes(Type::json, ReportDurationFormat::decimalHours), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(root["title"].toString(), "Client & <b>friends</b>");
    EXPECT_EQ(root["dateRange"].toString(), "2026-03-02");
    EXPECT_EQ(root["durationFormat"].toString(), "decimalHours");
    // Durations are numbers in seconds whatever the format: 3.5 hours are 12,600. Only the text
    // beside them follows the chosen format.
    EXPECT_DOUBLE_EQ(root["totalDuration"].toDouble(), 3.5 * 3600);
    EXPECT_EQ(root["totalDurationText"].toString(), "3.50");
    const QJsonArray rows = root["rows"].toArray();
    ASSERT_EQ(rows.size(), qsizetype(kExpectedRows.size()));
    for (size_t i = 0; i < kExpectedRows.size(); ++i) {
        const QJsonObject row = rows[qsizetype(i)].toObject();
        // Titles stay literal in JSON. The formula text has no apostrophe here, unlike in CSV.
        EXPECT_EQ(row["project"].toString(), kExpectedRows[i][1]);
        EXPECT_EQ(row["title"].toString(), kExpectedRows[i][2]);
    }
    EXPECT_DOUBLE_EQ(rows[0].toObject()["duration"].toDouble(), 7200);
    EXPECT_EQ(rows[0].toObject()["durationText"].toString(), "2.00");
}

TEST(ColumnReportExportTest, HtmlEscapesEverythingAndHasNoScript)
{
    ColumnReport report;
    const QString html = QString::fromUtf8(report.bytes(Type::html));
    // Looks through the whole page, so the exporter's own markup must be free of script elements
    // as well.
    EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_TRUE(html.contains("Client &amp; &lt;b&gt;friends&lt;/b&gt;"));
    // The equals sign may stay, as it means nothing in HTML; the quotes are escaped.
    EXPECT_TRUE(html.contains("=HYPERLINK(&quot;x&quot;)"));

    // What a renderer shows is the literal text, rows and total included.
    QTextDocument document;
    // Parsing the page undoes the escaping. A text escaped twice would show its entities here and
    // fail, which the checks on the source above might miss.
    document.setHtml(html);
    const QString shown = document.toPlainText();
    for (const auto &row : kExpectedRows) {
        for (const QString &cell : row)
            EXPECT_TRUE(shown.contains(cell)) << cell.toStdString();
    }
    EXPECT_TRUE(shown.contains("3:30:00"));
}

TEST(ColumnReportExportTest, XlsxHoldsDurationsAsNumbersWithATimeFormatAndASum)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed (scripts/install-deps)";
    ColumnReport report;
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xlsx");
    report.grouping.writeExport(Type::xlsx, ReportDurationFormat::hoursMinutesSeconds, path, report.rows, kDay, "Week");
    // The sheet has the title in row 1, the date in row 2, the headers in row 3, the data in rows
    // 4 to 8 and the total in row 9.
    const auto cells = parseSheet(unzip(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells["A1"].value, "Week");
    EXPECT_EQ(cells["A2"].value, "2026-03-02");
    EXPECT_EQ(cells["A3"].value, "Duration");
    EXPECT_EQ(cells["C3"].value, "Title");
    // Spreadsheets keep a duration as a fraction of a day: two hours are 2 / 24, and 20 minutes
    // are 20 / 1440.
    const double expectedDays[] = {2.0 / 24, 0.75 / 24, 20.0 / 1440, 15.0 / 1440, 10.0 / 1440};
    for (int i = 0; i < 5; ++i) {
        const QString row = QString::number(4 + i);
        // A cell without a type attribute is numeric. Written as text it would look the same, but
        // SUM would skip it.
        EXPECT_TRUE(cells["A" + row].type.isEmpty()) << "a number, not a string";
        EXPECT_NEAR(cells["A" + row].value.toDouble(), expectedDays[i], 1e-9);
        EXPECT_EQ(cells["B" + row].value, kExpectedRows[size_t(i)][1]);
        EXPECT_EQ(cells["C" + row].value, kExpectedRows[size_t(i)][2]); // a string cell: never a formula
        EXPECT_TRUE(cells["C" + row].formula.isEmpty());
    }
    // The formula covers exactly the five data rows. The result is stored beside it, so programs
    // that don't recalculate can still show 3.5 hours.
    EXPECT_EQ(cells["A9"].formula, "SUM(A4:A8)");
    EXPECT_NEAR(cells["A9"].value.toDouble(), 3.5 / 24, 1e-9);
    EXPECT_EQ(cells["B9"].value, "Total");
    // The brackets let the hours run past 24; a plain "h" would start again at zero.
    EXPECT_TRUE(unzip(path, "xl/styles.xml").contains("formatCode=\"[h]:mm:ss\""));
}

TEST(ColumnReportExportTest, PrintingRendersTheRowsOntoPages)
{
    ColumnReport report;
    // PDF bytes of the printed pages.
    const QByteArray pdf = report.bytes(Type::print);
    // The bytes show only that a complete PDF was made. What is on the page is checked below on
    // the HTML.
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("%%EOF"));

    // The same HTML as the printer gets, laid out and painted into an image.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(report.bytes(Type::html)));
    // The width has to be set before the height is read, because line wrapping decides how tall
    // the document gets.
    document.setTextWidth(800);
    QImage image(800, int(document.size().height()) + 10, QImage::Format_RGB32);
    // A new image holds undefined pixels, which could otherwise be counted as dark text.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter, so drawing is finished before the pixels are read.
        QPainter painter(&image);
        document.drawContents(&painter);
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    // The count only rules out an empty page. The check after it expects at least one text block
    // per table cell: seven rows of three cells, so 21.
    EXPECT_GT(dark, 500) << "the report paints text";
    // A header line, five rows and the total: seven table rows laid out.
    EXPECT_GE(document.blockCount(), 7 * 3);
}

// The directory doesn't exist, so opening fails for every user. A test built on file permissions
// would pass unnoticed when run as root.
TEST(ColumnReportExportTest, WritingToAnUnwritablePathThrowsAndReportsNoSuccess)
{
    ColumnReport report;
    for (Type type : {Type::csv, Type::json, Type::html, Type::xlsx, Type::print}) {
        EXPECT_THROW(report.grouping.writeExport(type, ReportDurationFormat::hoursMinutes, QStringLiteral("/nonexistent-dir/report"),
                                                 report.rows, kDay, "x"),
                     ReportExportError)
            << ExportSettings::caseName(type).toStdString();
    }
}

TEST(ColumnReportExportTest, AFullDiskLeavesAnEarlierReportAsItWasAndSaysWhy)
{
    // A small file system of its own that can really be filled up. Where it can't be mounted, the
    // test is skipped.
    VantryTest::FullFilesystem disk(2 * 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ColumnReport report;
    // The system's own wording for a full disk, which the error's message must contain so that the
    // user learns the reason.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    // A file that can't be opened reads as empty. The earlier reports are checked to be non-empty,
    // so a missing file can't pass for an unchanged one later on.
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const Type types[] = {Type::csv, Type::json, Type::html, Type::xlsx, Type::print};
    // A good report of each kind from before, then a disk with no room left.
    QMap<Type, QByteArray> earlier;
    for (Type type : types) {
        const QString path = disk.filePath(ExportSettings::caseName(type));
        report.grouping.writeExport(type, ReportDurationFormat::hoursMinutes, path, report.rows, kDay, QStringLiteral("Earlier"));
        earlier[type] = read(path);
        ASSERT_FALSE(earlier[type].isEmpty());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer keeps this file name, so the second print aims at the same file as the first.
    printer.setOutputFileName(disk.filePath(QStringLiteral("printed.pdf")));
    VantryUI::ReportTableWriter::print(report.bytes(Type::html), QStringLiteral("Earlier"), printer);
    const QByteArray printed = read(printer.outputFileName());
    ASSERT_TRUE(printed.startsWith("%PDF-"));
    // Has to come after the earlier reports are written, since they need the room.
    disk.fill();

    for (Type type : types) {
        SCOPED_TRACE(ExportSettings::caseName(type).toStdString());
        const QString path = disk.filePath(ExportSettings::caseName(type));
        try {
            report.grouping.writeExport(type, ReportDurationFormat::hoursMinutes, path, report.rows, kDay, QStringLiteral("Later"));
            // Reached only if nothing was thrown. Without it an export that fails silently would
            // pass.
            ADD_FAILURE() << "the export reported success";
        } catch (const ReportExportError &error) {
            EXPECT_TRUE(error.message().contains(noSpace)) << error.message().toStdString();
        }
        // Byte for byte the old report: a writer that truncates the target before it has the new
        // content would fail here.
        EXPECT_EQ(read(path), earlier[type]);
    }
    try {
        VantryUI::ReportTableWriter::print(report.bytes(Type::html), QStringLiteral("Later"), printer);
        ADD_FAILURE() << "printing to the file reported success";
    } catch (const ReportExportError &error) {
        EXPECT_TRUE(error.message().contains(noSpace)) << error.message().toStdString();
    }
    // Five exports and this PDF make six of the files counted next. Hidden files are listed too,
    // so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(read(printer.outputFileName()), printed);
    // Nothing half-written is left next to them.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 7);
}

TEST(ExportSettingsTest, CaseOrderAndExtensions)
{
    const QStringList names = {"xlsx", "csv", "print", "html", "json"};
    // The number is cast to the enum, so this pins the numeric values: inserting or moving a case
    // breaks the test. Print is the one type without a file extension.
    for (int i = 0; i < names.size(); ++i) {
        const Type type = Type(i);
        EXPECT_EQ(ExportSettings::caseName(type), names[i]);
        EXPECT_EQ(ExportSettings::fileExtension(type).has_value(), type != Type::print);
    }
}

TEST(AdvancedReportExportTest, TreeExportsGroupsOrLeavesWithTotals)
{
    const ReportFixture fixture = ReportFixture::make();
    auto settings = std::make_shared<ReportSettings>();
    settings->includesAppActivities = true;
    settings->appActivityProperties = ReportSettings::AppActivityProperties::windowTitle;
    // Leaves two levels in the tree, project and window title, which the column and level counts
    // below depend on.
    settings->alsoGroupByApplication = false;
    ActivityTreeBuilder::Input input;
    input.dateRange = DateRange(ReportFixture::at(0), ReportFixture::at(0).addDays(1));
    input.appActivities = fixture.apps;
    input.taskActivities = fixture.tasks;
    input.groupingMode = settings;
    input.rules = std::make_shared<ProjectRuleSet>(*fixture.projects);
    input.now = ReportFixture::at(18);
    const ActivityTree tree = ActivityTreeBuilder::build(input);
    // Stops here on a null root, because it is dereferenced from now on.
    ASSERT_TRUE(tree.root);

    ExportSettings exportSettings;
    exportSettings.exportType = Type::csv;
    const ReportContext context(fixture.projects);
    const ReportTable grouped = settings->makeTable(exportSettings, *tree.root, kDay, "Tree", context);
    // 210 minutes, the same total as in the column report made from this fixture.
    EXPECT_EQ(grouped.totalDurationMs, 210 * 60000);
    ASSERT_EQ(grouped.columns.size(), 3u); // two levels and the duration
    // Project rows and their title rows.
    int level0 = 0, level1 = 0;
    for (const auto &row : grouped.rows)
        (row.level == 0 ? level0 : level1)++;
    // The groups are Website below Client, Internal, and the records without a project. Grouping
    // is on by default in the export settings, which this part relies on.
    EXPECT_EQ(level0, 3);
    EXPECT_EQ(level1, 5);

    // Without group rows the project would be lost, so each leaf has to repeat it in its first
    // cell.
    exportSettings.groupInExport = false;
    const ReportTable leaves = settings->makeTable(exportSettings, *tree.root, kDay, "Tree", context);
    ASSERT_EQ(leaves.rows.size(), 5u);
    for (const auto &row : leaves.rows) {
        EXPECT_FALSE(row.cells[0].text.isEmpty()) << "each leaf names its project";
        EXPECT_FALSE(row.cells[1].text.isEmpty());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("tree.csv");
    settings->writeExport(exportSettings, path, *tree.root, kDay, "Tree", context);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool wellFormed = false;
    const auto rows = parseCSV(file.readAll(), &wellFormed);
    EXPECT_TRUE(wellFormed);
    // Grouping is still off: a header, five leaves and the total.
    ASSERT_EQ(rows.size(), 7u);
    // The duration is the last column in this export, whereas the column report puts it first.
    EXPECT_EQ(rows.back().last(), "3:30:00");

    // The settings still say CSV, yet HTML comes back: this call doesn't go by the export type.
    const auto html = settings->getHTMLData(exportSettings, *tree.root, kDay, "<i>Tree</i>", context);
    ASSERT_TRUE(html);
    EXPECT_FALSE(html->contains("<script"));
    EXPECT_FALSE(html->contains("<i>"));
}
