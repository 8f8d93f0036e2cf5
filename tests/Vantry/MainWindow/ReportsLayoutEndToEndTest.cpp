// The real Vantry on a seeded month, driven through the accessibility tree: the Reports layout
// shows the month's report; exporting it through the save dialog writes a spreadsheet and a CSV
// file whose rows and total match the database; printing it through the print dialog's file
// output writes a PDF that names the report; the Teams page says that sync is unavailable.
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "VantryEndToEnd.h"
#include "support/FullFilesystem.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>

using namespace Platform;
using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;
using VantryLegacy::MainAppPreferences;

namespace {

// Last month: whole days in the past, whatever today is.
QDate firstDayOfLastMonth()
{
    // Going back from the first of the month avoids a day that the shorter month lacks: 31 March
    // becomes 1 March, then 1 February. In January the result is 1 December of the year before.
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// Seconds per (project, title) in the month, as the database has them, and their sum.
struct Expected {
    // Entries with the same project and title share one sum, as they share one row in the report.
    // An entry without a project is filed under "No Project".
    QMap<QPair<QString, QString>, qint64> seconds;
    qint64 total = 0;
};

// Computes the figures that the exported files are held against by adding up the stored entries,
// without going through any report code. It opens its own connection, so it can run while the
// program is up.
Expected expectedFromDatabase()
{
    VantryDatabase::PotentiallyMutableDatabase db(VantryEndToEndTest::databaseOptions());
    // Entries carry only the project's id, while the exports carry its title; this map joins the
    // two.
    QMap<qint64, QString> projectTitles;
    for (const VantryDatabase::Project &project : VantryDatabase::Project::fetchAll(db))
        projectTitles.insert(project.id.rawValue, project.title);
    const QDate first = firstDayOfLastMonth();
    // From local midnight on the first to local midnight on the first of the following month, so
    // the length of the month needs no special case.
    const VantryDatabase::DateRange month(QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0)));
    Expected expected;
    for (const VantryDatabase::TaskActivity &task : VantryDatabase::TaskActivity::fetch(db, month, false)) {
        // This must be the very text that the exports write for an entry without a project,
        // because the maps are compared key by key.
        const QString project = task.projectID ? projectTitles.value(task.projectID->rawValue) : QStringLiteral("No Project");
        // An entry without an end date counts as zero seconds.
        const qint64 seconds = task.startDate.secsTo(task.endDate.value_or(task.startDate));
        // A key seen for the first time starts at 0. For Design this adds 7200 seconds on each of
        // 20 days, 144000 in all.
        expected.seconds[qMakePair(project, task.title.value_or(QString()))] += seconds;
        expected.total += seconds;
    }
    return expected;
}

// "H:MM:SS" as the default duration format writes it.
qint64 secondsOfText(const QString &text)
{
    // "2:30:15" gives 2 * 3600 + 30 * 60 + 15 = 9015. Text without exactly two colons, an empty
    // cell included, gives -1 rather than passing for a duration of zero.
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return -1;
    return parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong();
}

// The cells of each row of the workbook's first sheet, tab-separated, through openpyxl; a
// duration cell (a fraction of a day) is written in seconds.
QStringList readWorkbook(const QString &path)
{
    QProcess python;
    // data_only makes openpyxl return the values saved for formula cells instead of the formulas.
    // The script turns times into fractions of a day and then multiplies every number by 86400, so
    // 0.0625 is printed as 5400. A number that is not a duration would be scaled too, which is why
    // only the duration column is read as a number.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, datetime, openpyxl\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]\n"
                                 "for row in sheet.iter_rows(values_only=True):\n"
                                 "    cells = []\n"
                                 "    for v in row:\n"
                                 "        if isinstance(v, datetime.timedelta): v = v.total_seconds() / 86400\n"
                                 "        if isinstance(v, datetime.time): v = (v.hour * 3600 + v.minute * 60 + v.second) / 86400\n"
                                 "        if isinstance(v, (int, float)): cells.append(str(round(v * 86400)))\n"
                                 "        elif v is None: cells.append('')\n"
                                 "        else: cells.append(str(v))\n"
                                 "    print('\\t'.join(cells))\n"),
                  path});
    // A failure is returned as a single line holding Python's error output. The caller's check for
    // at least four rows then fails and prints it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {QStringLiteral("openpyxl failed: ") + QString::fromUtf8(python.readAllStandardError())};
    // A row of several empty cells still prints its tabs, so it is not skipped and the row numbers
    // used by the caller stay right.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Seeds a month of known work before the program starts; each test then launches the program on
// the layout it needs. With 20 days the sums are Design 144000, Review 47400, Planning 54000 and
// Email 9000 seconds, 254400 together.
class ReportsLayoutEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the needed
        // environment reports a skip and not a failure.
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
        // The window opens on last month.
        preferences.set(DateRangePicker::PickedDateRange::relative(-1, DateRangePicker::CalendarUnit::Month).encode(),
                        MainWindowController::dateRangeKey);
        // Local to SetUp, so this connection is closed again before a test starts the program.
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        // Twenty days of work on two projects and some without one, written by the product's
        // own mutator.
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            // A database that already has projects is left as it is; seeding it twice would double
            // the sums.
            if (!VantryDatabase::Project::fetchAll(db).empty())
                return;
            const auto client = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                1.0, false, std::nullopt, {});
            const auto internal = m.insertProject(std::nullopt, QStringLiteral("Internal"), std::nullopt, 2, QStringLiteral("#cc6633"), 1.0,
                                                  false, std::nullopt, {});
            const QDate first = firstDayOfLastMonth();
            // Twenty days fit into every month, February included, so no entry falls outside the
            // range that the window shows.
            for (int day = 0; day < 20; ++day) {
                const QDateTime morning(first.addDays(day), QTime(9, 0));
                // Offsets count from 9:00 and are chosen so that entries never overlap. The
                // tightest case is Review on the last day: it starts at minute 150, lasts 30 + 19
                // = 49 minutes and ends at 199, one minute before Planning at 200.
                const auto add = [&](int offsetMinutes, int minutes, const QString &title,
                                     std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> project) {
                    VantryDatabase::TaskActivity task;
                    // The start is worked out in local time, so the entry lies on the intended
                    // day, and is stored in UTC. The end is derived from it in seconds, so the
                    // duration is exact.
                    task.startDate = morning.addSecs(offsetMinutes * 60).toUTC();
                    task.endDate = task.startDate.addSecs(minutes * 60);
                    task.title = title;
                    task.projectID = project;
                    m.insertTaskActivity(task);
                };
                add(0, 120, QStringLiteral("Design"), client.id);
                add(150, 30 + day, QStringLiteral("Review"), client.id);
                add(200, 45, QStringLiteral("Planning"), internal.id);
                // Only on even days, ten times 15 minutes, and without a project: this is the
                // group that has to appear as "No Project".
                if (day % 2 == 0)
                    add(260, 15, QStringLiteral("Email"), std::nullopt);
            }
        }));
    }

    // The preference has to be written before the launch, since the program picks its first layout
    // from it. In these tests 2 opens Reports and 3 the Teams page.
    AXElement startOnLayout(int index)
    {
        MainAppPreferences::sharedInstance().set(qint64(index), MainWindowController::mostRecentLayoutIndexKey);
        return startVantry();
    }

    // With no value given the role alone decides. Otherwise the text may be in either the value or
    // the title of the element. If nothing turns up in time the result is an invalid element,
    // which callers check with isValid().
    AXElement exportControl(const AXElement &app, const QString &role, const QString &value = {})
    {
        return waitForElement(app, [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == role
                   && (value.isEmpty() || read(element, AXAttribute::Value).toString() == value
                       || read(element, AXAttribute::Title).toString() == value);
        });
    }

    // Picks the item after the current one of a pop-up button (the export types, the billing
    // statuses): the list opens, and Down and Return in it take the next one.
    bool selectNextItem(const AXElement &app, const QString &current)
    {
        // The button is looked up by the item it shows now, so a wrong idea of the current choice
        // ends here with false instead of moving on from some other item.
        const AXElement types = exportControl(app, AXRole::PopUpButton, current);
        if (!types.isValid())
            return false;
        // The window takes the keyboard (there is no window manager to give it).
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(vantry.programPid()), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
        // The press only opens the list; the choice itself is made by the keys below, which go to
        // whatever has the keyboard. That is why the window is focused first.
        if (Accessibility::performAction(types, AXAction::Press) != AXError::Success)
            return false;
        // Gives the list time to open. Keys sent earlier would not reach it.
        QThread::msleep(500);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
        // The same element is read again until it shows another title, so true means that the
        // choice has taken effect and not merely that the keys were sent.
        return VantryTest::waitFor([&] { return read(types, AXAttribute::Title).toString() != current; }, 10000);
    }

    // Presses Export…, and in the save dialog that opens names the file and saves it.
    void exportTo(const AXElement &app, const QString &proposedName, const QString &path)
    {
        // The ASSERT macros used here need a function that returns void, and they leave only this
        // function: the calling test goes on to its own checks of the file.
        const AXElement button = waitForElement(app, titled(QStringLiteral("Export…"), AXRole::Button));
        ASSERT_TRUE(button.isValid());
        ASSERT_EQ(Accessibility::performAction(button, AXAction::Press), AXError::Success);
        // Finding a text field with the proposed name shows two things at once: the dialog is
        // open, and its extension follows the chosen export type.
        const AXElement name = waitForElement(app, [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == AXRole::TextField
                   && read(element, AXAttribute::Value).toString() == proposedName;
        });
        ASSERT_TRUE(name.isValid()) << "the save dialog does not propose " << proposedName.toStdString();
        // The full path replaces the proposed name, so the directory that the dialog happens to
        // start in does not matter.
        ASSERT_EQ(Accessibility::setAttributeValue(name, AXAttribute::Value, AXValue(path)), AXError::Success);
        const AXElement save = waitForElement(app, titled(QStringLiteral("Save"), AXRole::Button));
        ASSERT_TRUE(save.isValid());
        ASSERT_EQ(Accessibility::performAction(save, AXAction::Press), AXError::Success);
        // A new QFileInfo for each try, because an existing one may keep the size it read first.
        ASSERT_TRUE(VantryTest::waitFor([&] { return QFileInfo(path).size() > 0; }, 30000)) << path.toStdString();
    }

    // A new directory for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir output;
};

TEST_F(ReportsLayoutEndToEndTest, TheMonthsReportIsShownExportedAndPrinted)
{
    const AXElement app = startOnLayout(2);
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Easy"))).isValid()) << "the Reports layout is not shown";
    // The seeded title is the sign that the rows have been loaded. Exporting before that could
    // write a report without them.
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Design")), 60000).isValid()) << "the report shows no rows";
    // The Activities layout's grouping segment is not part of this layout.
    EXPECT_TRUE(findAll(app, [](const AXElement &element) {
                    // Being in the tree is not enough to count: the button must also have a frame
                    // that is not empty, that is, take up room in the window.
                    return read(element, AXAttribute::Role).toString() == AXRole::RadioButton
                           && read(element, AXAttribute::Title).toString() == QStringLiteral("Chronological")
                           && !read(element, AXAttribute::Frame).toRect().isEmpty();
                }).isEmpty());
    const Expected expected = expectedFromDatabase();
    // Design and Review for Client Work, Planning for Internal, and Email without a project. Any
    // other number means that the seeding went wrong, and the comparisons below would mean little.
    ASSERT_EQ(expected.seconds.size(), 4);

    // The spreadsheet: title, range, header, a row per project and title, the total.
    const QString xlsx = output.filePath(QStringLiteral("month.xlsx"));
    exportTo(app, QStringLiteral("All Activities.xlsx"), xlsx);
    const QStringList sheet = readWorkbook(xlsx);
    // Title, range, header and total are the least a report can have, and the fixed indexes below
    // rely on them.
    ASSERT_GE(sheet.size(), 4) << sheet.join(u'\n').toStdString();
    EXPECT_EQ(sheet[0].split(u'\t').value(0), QStringLiteral("All Activities"));
    const QStringList header = sheet[2].split(u'\t');
    // Columns are found by their heading, so the test does not depend on their order. indexOf
    // gives -1 for a missing heading, which the assertion below catches.
    const int durationColumn = int(header.indexOf(QStringLiteral("Duration")));
    const int projectColumn = int(header.indexOf(QStringLiteral("Project")));
    const int titleColumn = int(header.indexOf(QStringLiteral("Title")));
    ASSERT_TRUE(durationColumn >= 0 && projectColumn >= 0 && titleColumn >= 0) << sheet[2].toStdString();
    QMap<QPair<QString, QString>, qint64> fromSheet;
    // Starts after title, range and header and stops before the last row. Taking the total in
    // would add a fifth key to the map.
    for (int r = 3; r < sheet.size() - 1; ++r) {
        const QStringList cells = sheet[r].split(u'\t');
        // Adds up instead of assigning, so a pair that is spread over several rows is still
        // compared by its sum.
        fromSheet[qMakePair(cells.value(projectColumn), cells.value(titleColumn))] += cells.value(durationColumn).toLongLong();
    }
    EXPECT_EQ(fromSheet, expected.seconds) << sheet.join(u'\n').toStdString();
    // The total is checked on its own against the database, not against the sum of the rows above
    // it.
    EXPECT_EQ(sheet.last().split(u'\t').value(durationColumn).toLongLong(), expected.total);

    // The same as CSV.
    ASSERT_TRUE(selectNextItem(app, QStringLiteral("Excel (.xlsx)")));
    const QString csvPath = output.filePath(QStringLiteral("month.csv"));
    exportTo(app, QStringLiteral("All Activities.csv"), csvPath);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Rows are separated by CR LF. The end of the last row leaves an empty part, which has to be
    // skipped for last() to be the total.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    const QStringList csvHeader = lines[0].split(u',');
    QMap<QPair<QString, QString>, qint64> fromCSV;
    for (int r = 1; r < lines.size() - 1; ++r) {
        // A plain split is enough because neither the seeded names nor the H:MM:SS durations
        // contain a comma. Seeding a title with one would need a parser that knows quotes.
        const QStringList cells = lines[r].split(u',');
        fromCSV[qMakePair(cells.value(int(csvHeader.indexOf(QStringLiteral("Project")))),
                          cells.value(int(csvHeader.indexOf(QStringLiteral("Title")))))] +=
            secondsOfText(cells.value(int(csvHeader.indexOf(QStringLiteral("Duration")))));
    }
    EXPECT_EQ(fromCSV, expected.seconds) << lines.join(u'\n').toStdString();
    EXPECT_EQ(secondsOfText(lines.last().split(u',').value(int(csvHeader.indexOf(QStringLiteral("Duration"))))), expected.total);

    // Printed to a PDF file through the print dialog.
    ASSERT_TRUE(selectNextItem(app, QStringLiteral("CSV")));
    const QString pdf = output.filePath(QStringLiteral("month.pdf"));
    const AXElement button = waitForElement(app, titled(QStringLiteral("Export…"), AXRole::Button));
    ASSERT_EQ(Accessibility::performAction(button, AXAction::Press), AXError::Success);
    // The type after CSV opens the print dialog instead of the save dialog. Its output field is
    // recognized by the .pdf ending, whatever name and directory it proposes.
    const AXElement file = waitForElement(app, [](const AXElement &element) {
        return read(element, AXAttribute::Role).toString() == AXRole::TextField
               && read(element, AXAttribute::Value).toString().endsWith(QStringLiteral(".pdf"));
    });
    ASSERT_TRUE(file.isValid()) << "the print dialog offers no file output";
    ASSERT_EQ(Accessibility::setAttributeValue(file, AXAttribute::Value, AXValue(pdf)), AXError::Success);
    const AXElement print = waitForElement(app, titled(QStringLiteral("Print"), AXRole::Button));
    ASSERT_TRUE(print.isValid());
    ASSERT_EQ(Accessibility::performAction(print, AXAction::Press), AXError::Success);
    ASSERT_TRUE(VantryTest::waitFor([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << "no PDF was written";
    QProcess text;
    // The "-" sends the extracted text to standard output, so no second file is needed.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("All Activities"))) << printed.toStdString();
    // The title alone could come from an empty report; a seeded entry shows that the rows were
    // printed too.
    EXPECT_TRUE(printed.contains(QStringLiteral("Design"))) << printed.toStdString();
}

// A billing status that none of the month's time entries has leaves the report empty, and the
// window says why and what to change.
TEST_F(ReportsLayoutEndToEndTest, ABillingStatusFilterThatKeepsNothingIsExplained)
{
    const AXElement app = startOnLayout(2);
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Design")), 60000).isValid()) << "the report shows no rows";
    const auto explanation = AtSpiTest::saying(
        QStringLiteral("Consider clearing the billing status filter or selecting different billing statuses."));
    // Checked while the rows are shown, so that finding the explanation later proves that the
    // filter brought it up.
    EXPECT_TRUE(findAll(app, explanation).isEmpty());

    // "Not Billable", the status after "Any Billing Status": the seeded entries have none.
    ASSERT_TRUE(selectNextItem(app, QStringLiteral("Any Billing Status")));
    EXPECT_TRUE(waitForElement(app, explanation, 30000).isValid()) << "the empty report is not explained";
    // The old rows may stay for a moment after the explanation appears, so their absence is waited
    // for and not checked once.
    EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, titled(QStringLiteral("Design"))).isEmpty(); }, 30000))
        << "the report still lists the entries";

    // Any status again: the rows are back and the explanation goes.
    const AXElement billing = exportControl(app, AXRole::PopUpButton, QStringLiteral("Not Billable"));
    ASSERT_TRUE(billing.isValid());
    // The steps of selectNextItem written out again, because that helper only moves down and this
    // has to go up by one. Focus comes first here too, since the keys go to the focused window.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(vantry.programPid()), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    ASSERT_EQ(Accessibility::performAction(billing, AXAction::Press), AXError::Success);
    QThread::msleep(500);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    EXPECT_TRUE(waitForElement(app, titled(QStringLiteral("Design")), 30000).isValid()) << "the rows did not come back";
    // Both halves matter: the rows must return and the explanation must go, and either may happen
    // first.
    EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, explanation).isEmpty(); }, 30000)) << "the explanation stayed";
}

TEST_F(ReportsLayoutEndToEndTest, AnExportOntoAFullDiskSaysWhyAndKeepsTheEarlierReport)
{
    // Mounted before the program starts, so that it sees the disk too.
    VantryTest::FullFilesystem disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // Differs from anything the month's report would contain, so a single replaced or truncated
    // byte shows up in the comparison at the end.
    const QByteArray earlier = "Duration,Project,Title\r\n1:00:00,Client Work,The report of last week\r\n";
    const QStringList names{QStringLiteral("month.xlsx"), QStringLiteral("month.csv")};
    // The earlier reports must be written while there is still room, that is before fill().
    for (const QString &name : names) {
        QFile file(disk.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    disk.fill();
    const AXElement app = startOnLayout(2);
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    ASSERT_TRUE(waitForElement(app, titled(QStringLiteral("Design")), 60000).isValid()) << "the report shows no rows";

    // The alert is expected to carry the system's own wording for ENOSPC, so it is taken from
    // strerror and not spelled out here.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The program stays open for both rounds and starts with Excel, so only the second round
        // changes the type. This relies on month.xlsx coming first in the list.
        if (name.endsWith(QStringLiteral(".csv"))) {
            ASSERT_TRUE(selectNextItem(app, QStringLiteral("Excel (.xlsx)")));
        }
        const QString path = disk.filePath(name);
        const AXElement button = waitForElement(app, titled(QStringLiteral("Export…"), AXRole::Button));
        ASSERT_EQ(Accessibility::performAction(button, AXAction::Press), AXError::Success);
        // Matching just the start of the proposed name lets one search serve both "All
        // Activities.xlsx" and "All Activities.csv".
        const AXElement field = waitForElement(app, [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == AXRole::TextField
                   && read(element, AXAttribute::Value).toString().startsWith(QStringLiteral("All Activities."));
        });
        ASSERT_TRUE(field.isValid()) << "no save dialog";
        ASSERT_EQ(Accessibility::setAttributeValue(field, AXAttribute::Value, AXValue(path)), AXError::Success);
        const AXElement save = waitForElement(app, titled(QStringLiteral("Save"), AXRole::Button));
        ASSERT_EQ(Accessibility::performAction(save, AXAction::Press), AXError::Success);
        // The earlier report is there: the dialog asks before replacing it.
        const AXElement replace = waitForElement(app, titled(QStringLiteral("&Yes"), AXRole::Button), 5000);
        // The button may be exposed with or without the ampersand that marks its shortcut key. The
        // first spelling gets only five seconds, so that the other is tried soon.
        const AXElement yes = replace.isValid() ? replace : waitForElement(app, titled(QStringLiteral("Yes"), AXRole::Button));
        ASSERT_TRUE(yes.isValid()) << "the dialog does not ask before replacing the earlier report";
        ASSERT_EQ(Accessibility::performAction(yes, AXAction::Press), AXError::Success);

        const AXElement alert = waitForElement(app, saying(noSpace, AXRole::StaticText), 30000);
        ASSERT_TRUE(alert.isValid()) << "no alert says the disk is full";
        // The message must also say which file could not be written; the path may be in the value
        // or the title of the element.
        EXPECT_TRUE(read(alert, AXAttribute::Value).toString().contains(path) || read(alert, AXAttribute::Title).toString().contains(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The failed export must leave the old file byte for byte as it was, although the user
        // agreed to replace it.
        EXPECT_EQ(file.readAll(), earlier);
        // Hidden files are listed too, so a partly written temporary file left behind would be
        // noticed. Only the two reports and the file that fills the disk may be there, in
        // entryList's order by name.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral(".filler"), QStringLiteral("month.csv"), QStringLiteral("month.xlsx")}));
        const AXElement ok = waitForElement(app, titled(QStringLiteral("OK"), AXRole::Button));
        ASSERT_EQ(Accessibility::performAction(ok, AXAction::Press), AXError::Success);
        // The alert has to be gone before the next round. Otherwise the search there could find
        // this one and pass without a new message.
        ASSERT_TRUE(VantryTest::waitFor([&] { return findAll(app, saying(noSpace, AXRole::StaticText)).isEmpty(); }, 20000));
    }
}

TEST_F(ReportsLayoutEndToEndTest, TheTeamsPageSaysSyncIsUnavailable)
{
    // Index 3 is the Teams page. The seeded month plays no part here; only the texts on the page
    // are checked.
    const AXElement app = startOnLayout(3);
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    EXPECT_TRUE(waitForElement(app, AtSpiTest::saying(QStringLiteral("not available on this computer"))).isValid())
        << "the Teams page does not say that sync is unavailable";
    // The page has to give the reason as well as the fact, so the two sentences are looked for
    // separately.
    EXPECT_TRUE(waitForElement(app, AtSpiTest::saying(QStringLiteral("No sync service is configured."))).isValid());
}

} // namespace
