// The Activities layout of the real Vantry on a seeded day, read and driven through the
// accessibility tree: what each grouping mode lists, assigning selected rows from the main
// menu, and time entries made from selected rows.
#include "Vantry/ActivityLists/ActivityListController.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Views/Hint.h"

#include "VantryEndToEnd.h"

#include <QDir>
#include <QJsonObject>

#include <algorithm>
#include <QThread>

using namespace Platform;
using namespace VantryDatabase;
using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;

namespace {

// 01:00 today, local time: the seeded day.
QDateTime dayAt(int hour, int minute)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute)).toUTC();
}

bool isList(const AXElement &element)
{
    const QString role = read(element, AXAttribute::Role).toString();
    return role == AXRole::Outline || role == AXRole::Table;
}

class DetailLayoutEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        // A user who has put the welcome screen and the tracker's login question away: both
        // would lie over the lists.
        VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("WelcomeView_hasHiddenWelcomeLayout"));
        VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontAskToLaunchAtLogin"));
        // The tracker records while its questions are open, and what it finds in front is this
        // window: left out, so that no row of its own joins the lists the tests walk.
        VantryLegacy::HelperPreferences::sharedInstance().setExclusionsPredicate(
            QJsonObject{{QStringLiteral("key"), QStringLiteral("executable")},
                        {QStringLiteral("comparison"), QStringLiteral("endsWith")},
                        {QStringLiteral("value"), QStringLiteral("/bin/Vantry")}});
        // Every test starts on the Activities layout.
        VantryLegacy::MainAppPreferences::sharedInstance().removeObject(QStringLiteral("MainWindowController_mostRecentLayoutIndex"));
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(DatabaseLocation::defaultDatabasePath() + QLatin1String(suffix));
        PotentiallyMutableDatabase db(databaseOptions());
        // Two projects; 01:00–01:30 writing the plan for the client, then reading release notes
        // and a build log unassigned; a time entry for the client's stand-up at 02:00.
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            const auto client = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                1.0, false, std::nullopt, {});
            m.insertProject(std::nullopt, QStringLiteral("Internal"), std::nullopt, 2, QStringLiteral("#33cc66"), 0.5, false, std::nullopt,
                            {});
            const auto insert = [&](const QString &bundle, const QString &application, const QString &title, QDateTime start, int minutes,
                                    std::optional<Identifier<Project>> project) {
                AppActivity a;
                a.applicationID = m.applicationID(bundle, std::nullopt, application);
                a.windowTitle = title;
                a.startDate = start;
                a.endDate = start.addSecs(minutes * 60);
                a.projectID = project;
                return m.insertAppActivity(a).id;
            };
            insert(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("Quarterly Plan"), dayAt(1, 0), 30,
                   client.id);
            releaseNotes = insert(QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), QStringLiteral("Release Notes"),
                                  dayAt(1, 30), 20, std::nullopt);
            buildLog = insert(QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal"), QStringLiteral("Build Log"), dayAt(1, 50),
                              10, std::nullopt);
            TaskActivity standup;
            standup.startDate = dayAt(2, 0);
            standup.endDate = dayAt(2, 15);
            standup.title = QStringLiteral("Standup");
            standup.projectID = client.id;
            m.insertTaskActivity(standup);
        }));
    }

    // The list of that accessible name once it shows.
    AXElement list(const QString &name)
    {
        return waitForElement(
            app, [&](const AXElement &element) { return isList(element) && read(element, AXAttribute::Title).toString() == name; });
    }
    // The texts of a list's cells by row (cells at the same height), top to bottom, each row's
    // cells joined by " | " in column order.
    QStringList rows(const AXElement &table)
    {
        const QRectF area = read(table, AXAttribute::Frame).toRect();
        QMap<int, QStringList> byRow;
        for (const AXElement &cell : findAll(app, [&](const AXElement &element) {
                 if (read(element, AXAttribute::Role).toString() != AXRole::Cell)
                     return false;
                 const QRectF frame = read(element, AXAttribute::Frame).toRect();
                 return !frame.isEmpty() && area.contains(frame.center());
             })) {
            const QString text = read(cell, AXAttribute::Title).toString();
            if (!text.isEmpty())
                byRow[int(read(cell, AXAttribute::Frame).toRect().center().y())] << text;
        }
        QStringList result;
        for (const QStringList &cells : std::as_const(byRow))
            result << cells.join(QStringLiteral(" | "));
        return result;
    }
    // Waits until the list shows a row of each of these texts.
    bool showsRows(const QString &listName, const QStringList &expected, QStringList *seen)
    {
        return VantryTest::waitFor(
            [&] {
                const AXElement table = list(listName);
                *seen = table.isValid() ? rows(table) : QStringList();
                for (const QString &row : expected)
                    if (!seen->contains(row))
                        return false;
                return true;
            },
            30000);
    }
    // The cell of a list showing text, found by its place on screen.
    AXElement cell(const QString &listName, const QString &text)
    {
        const QRectF area = read(list(listName), AXAttribute::Frame).toRect();
        return waitForElement(app, [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == AXRole::Cell && read(element, AXAttribute::Title).toString() == text
                   && area.contains(read(element, AXAttribute::Frame).toRect().center());
        });
    }
    // Clicks the middle of an element with the real pointer, holding ctrl when asked.
    static bool click(const AXElement &element, bool extend = false)
    {
        const QPoint at = read(element, AXAttribute::Frame).toRect().center().toPoint();
        QStringList steps{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                          QStringLiteral("0.2")};
        if (extend)
            steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
        steps << QStringLiteral("click") << QStringLiteral("1");
        if (extend)
            steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
        steps << QStringLiteral("sleep") << QStringLiteral("0.3");
        return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
    }
    // Types keys (xdotool key names) into the focused window.
    static bool keys(const QStringList &names)
    {
        QStringList steps{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")};
        return QProcess::execute(QStringLiteral("xdotool"), steps + names) == 0;
    }
    // Selects rows of the unified list from the keyboard: a click on the first row, then down
    // to each row (ctrl+down and ctrl+space add rows below to the selection). The tracker's
    // own questions may cover the lower rows.
    bool selectRowsBelowTheFirst(const QList<int> &rows)
    {
        if (!click(cell(QStringLiteral("Unified"), QStringLiteral("Client Work"))))
            return false;
        QStringList names;
        int at = 0;
        for (int i = 0; i < rows.size(); ++i) {
            for (; at < rows[i]; ++at)
                names << (i == 0 ? QStringLiteral("Down") : QStringLiteral("ctrl+Down"));
            if (i > 0)
                names << QStringLiteral("ctrl+space");
        }
        return keys(names);
    }
    bool isSelected(const QString &title) { return read(cell(QStringLiteral("Unified"), title), AXAttribute::Selected).toBool(); }
    // Chooses a menu item with the real pointer: a menu of the menu bar, then the items below
    // it, by title, each once it is on screen.
    bool choose(const QStringList &path)
    {
        for (const QString &title : path) {
            const AXElement item = waitForElement(
                app,
                [&](const AXElement &element) {
                    const QString role = read(element, AXAttribute::Role).toString();
                    const QRectF frame = read(element, AXAttribute::Frame).toRect();
                    return (role == AXRole::MenuItem || role == AXRole::MenuBarItem) && !frame.isEmpty()
                           && read(element, AXAttribute::Title).toString() == title && read(element, AXAttribute::Enabled).toBool();
                },
                10000);
            if (!item.isValid() || !click(item)) {
                ADD_FAILURE() << "could not choose " << title.toStdString();
                return false;
            }
            QThread::msleep(400);
        }
        return true;
    }
    // Clicks the grouping mode's segment in the header above the lists.
    bool chooseMode(const QString &title)
    {
        const AXElement segments = waitForElement(
            app, [](const AXElement &element) { return read(element, AXAttribute::Role).toString() == AXRole::TabGroup; });
        const QRectF area = read(segments, AXAttribute::Frame).toRect();
        const AXElement segment = waitForElement(app, [&](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() != AXRole::TabGroup && read(element, AXAttribute::Title).toString() == title
                   && area.contains(read(element, AXAttribute::Frame).toRect().center());
        });
        return segment.isValid() && click(segment);
    }
    // Starts Vantry on the seeded day's Unified list.
    void startOnTheUnifiedList()
    {
        app = startVantry();
        ASSERT_TRUE(app.isValid()) << "Vantry did not start";
        ASSERT_TRUE(chooseMode(QStringLiteral("Unified")));
        QStringList seen;
        ASSERT_TRUE(showsRows(QStringLiteral("Unified"), {minutes(20) + QStringLiteral(" | Release Notes")}, &seen))
            << seen.join(QLatin1Char('\n')).toStdString();
    }
    static std::optional<Identifier<Project>> projectOf(Identifier<AppActivity> id)
    {
        PotentiallyMutableDatabase db(databaseOptions());
        const auto activity = AppActivity::fetch(db, id);
        return activity ? activity->projectID : std::nullopt;
    }
    static std::vector<TaskActivity> entries()
    {
        PotentiallyMutableDatabase db(databaseOptions());
        return TaskActivity::fetch(db, DateRange(dayAt(0, 0), dayAt(0, 0).addDays(1)), false);
    }
    static QString minutes(int count) { return formattedActivityDuration(count * 60.0); }

    AXElement app;
    Identifier<AppActivity> releaseNotes{0};
    Identifier<AppActivity> buildLog{0};
};

TEST_F(DetailLayoutEndToEndTest, EachGroupingModeListsTheDaysApplicationsTitlesAndProjectsWithTheirDurations)
{
    app = startVantry();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    // A row reads its duration, then its name.
    const auto row = [](const QString &title, int count) -> QString { return minutes(count) + QStringLiteral(" | ") + title; };
    QStringList seen;

    // Unified: projects, their applications and titles, and the time entry by its title.
    EXPECT_TRUE(
        showsRows(QStringLiteral("Unified"),
                  {row(QStringLiteral("Client Work"), 45), row(QStringLiteral("Editor"), 30), row(QStringLiteral("Quarterly Plan"), 30),
                   row(QStringLiteral("Standup"), 15), row(QStringLiteral("No Project"), 30), row(QStringLiteral("Browser"), 20),
                   row(QStringLiteral("Release Notes"), 20), row(QStringLiteral("Terminal"), 10), row(QStringLiteral("Build Log"), 10)},
                  &seen))
        << seen.join(QLatin1Char('\n')).toStdString();

    // Rows to drag bring the hint that says where to drag them; it goes when the user has read it.
    ASSERT_TRUE(waitForElement(app, titled(VantryUI::Hint::dragElementOntoProject().title)).isValid())
        << "the hint about dragging rows onto projects did not show";
    const AXElement gotIt = waitForElement(app, titled(QStringLiteral("Got It"), AXRole::Button));
    ASSERT_TRUE(gotIt.isValid());
    ASSERT_EQ(Accessibility::performAction(gotIt, AXAction::Press), AXError::Success);
    EXPECT_TRUE(VantryTest::waitFor([&] { return findAll(app, titled(VantryUI::Hint::dragElementOntoProject().title)).isEmpty(); }, 10000));

    // Split: four cards of the recorded activities alone.
    // From the main menu,
    ASSERT_TRUE(choose({QStringLiteral("View"), QStringLiteral("Split")}));
    EXPECT_TRUE(showsRows(QStringLiteral("Applications"),
                          {row(QStringLiteral("Editor"), 30), row(QStringLiteral("Browser"), 20), row(QStringLiteral("Terminal"), 10)},
                          &seen))
        << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(showsRows(
        QStringLiteral("Window Titles"),
        {row(QStringLiteral("Quarterly Plan"), 30), row(QStringLiteral("Release Notes"), 20), row(QStringLiteral("Build Log"), 10)}, &seen))
        << seen.join(QLatin1Char('\n')).toStdString();

    // Chronological: the hours, each with what happened in it.
    // and from the grouping control.
    ASSERT_TRUE(chooseMode(QStringLiteral("Chronological")));
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            const AXElement table = list(QStringLiteral("Chronological"));
            seen = table.isValid() ? rows(table) : QStringList();
            const auto hour = [&](int count) {
                return std::any_of(seen.begin(), seen.end(), [&](const QString &r) {
                    return r.contains(QStringLiteral(" | ") + minutes(count) + QStringLiteral(" | "));
                });
            };
            return hour(60) && hour(15);
        },
        30000))
        << seen.join(QLatin1Char('\n')).toStdString();

    // The grouping segment belongs to this layout: the other layouts do not show it.
    const auto segmentShown = [&] {
        return !findAll(app, [](const AXElement &element) {
                    return read(element, AXAttribute::Role).toString() == AXRole::RadioButton
                           && read(element, AXAttribute::Title).toString() == QStringLiteral("Chronological")
                           && !read(element, AXAttribute::Frame).toRect().isEmpty();
                }).isEmpty();
    };
    EXPECT_TRUE(segmentShown());
    ASSERT_TRUE(choose({QStringLiteral("View"), QStringLiteral("Stats")}));
    EXPECT_TRUE(VantryTest::waitFor([&] { return !segmentShown(); }, 10000)) << "the Stats layout shows the grouping segment";
}

TEST_F(DetailLayoutEndToEndTest, SelectedRowsAreAssignedFromTheMainMenuAndTurnIntoTimeEntries)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheUnifiedList());
    QStringList seen;

    // Rows: Client Work, Editor, Quarterly Plan, Standup, No Project, Browser, Release Notes,
    // Terminal, Build Log.
    ASSERT_TRUE(selectRowsBelowTheFirst({6, 8}));
    EXPECT_TRUE(
        VantryTest::waitFor([&] { return isSelected(QStringLiteral("Release Notes")) && isSelected(QStringLiteral("Build Log")); }, 5000));
    ASSERT_TRUE(choose({QStringLiteral("Activity"), QStringLiteral("Assign to Project"), QStringLiteral("Internal")}));
    const auto internal = [] { return storedProject(QStringLiteral("Internal"))->id; };
    EXPECT_TRUE(VantryTest::waitFor([&] { return projectOf(releaseNotes) == internal() && projectOf(buildLog) == internal(); }, 20000))
        << "the selected rows were not assigned";
    // The list regroups them under their project.
    EXPECT_TRUE(showsRows(QStringLiteral("Unified"), {minutes(30) + QStringLiteral(" | Internal")}, &seen))
        << seen.join(QLatin1Char('\n')).toStdString();

    const size_t before = entries().size();
    // Internal now holds them, below Client Work's four rows: Internal, Browser, Release Notes.
    ASSERT_TRUE(selectRowsBelowTheFirst({6}));
    EXPECT_TRUE(VantryTest::waitFor([&] { return isSelected(QStringLiteral("Release Notes")); }, 5000));
    ASSERT_TRUE(choose({QStringLiteral("Activity"), QStringLiteral("Create Time Entries")}));
    const AXElement create = waitForElement(app, titled(QStringLiteral("Create"), AXRole::Button));
    ASSERT_TRUE(create.isValid()) << "the time entries were not offered";
    ASSERT_EQ(Accessibility::performAction(create, AXAction::Press), AXError::Success);
    std::vector<TaskActivity> made;
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            made.clear();
            for (const TaskActivity &entry : entries())
                if (entry.title != QStringLiteral("Standup"))
                    made.push_back(entry);
            return entries().size() == before + 1 && made.size() == 1;
        },
        20000))
        << "no time entry was written";
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().startDate, dayAt(1, 30));
    EXPECT_EQ(made.front().endDate, dayAt(1, 50));
    EXPECT_EQ(made.front().projectID, internal()) << "the entry takes the rows' project";
}

// What the first hint tells a new user: select rows, press on them and drag them onto a project
// of the sidebar, with the real pointer from the list itself.
TEST_F(DetailLayoutEndToEndTest, SelectedRowsDraggedFromTheListOntoASidebarProjectAreAssignedToIt)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheUnifiedList());
    QStringList seen;
    // The hint lies over the lists until the user has read it.
    if (const AXElement gotIt = waitForElement(app, titled(QStringLiteral("Got It"), AXRole::Button), 5000); gotIt.isValid())
        Accessibility::performAction(gotIt, AXAction::Press);

    // Rows: Client Work, Editor, Quarterly Plan, Standup, No Project, Browser, Release Notes,
    // Terminal, Build Log.
    ASSERT_TRUE(selectRowsBelowTheFirst({6, 8}));
    ASSERT_TRUE(
        VantryTest::waitFor([&] { return isSelected(QStringLiteral("Release Notes")) && isSelected(QStringLiteral("Build Log")); }, 5000));

    const QRectF listArea = read(list(QStringLiteral("Unified")), AXAttribute::Frame).toRect();
    const AXElement target = waitForElement(app, [&](const AXElement &element) {
        const QRectF frame = read(element, AXAttribute::Frame).toRect();
        return read(element, AXAttribute::Title).toString() == QStringLiteral("Internal") && !frame.isEmpty()
               && !listArea.contains(frame.center());
    });
    ASSERT_TRUE(target.isValid()) << "the sidebar does not show the project";
    // Pressed on the row's duration, at the list's leading edge: the tracker's own question may
    // open over the middle of the list meanwhile.
    const QPoint from(
        int(listArea.left()) + 30,
        int(read(cell(QStringLiteral("Unified"), QStringLiteral("Release Notes")), AXAttribute::Frame).toRect().center().y()));
    const QPoint to = read(target, AXAttribute::Frame).toRect().center().toPoint();
    // Press, move in small steps with pauses so that both the list and the sidebar see every
    // position, and let go over the project.
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                      QStringLiteral("1"),         QStringLiteral("sleep"),   QStringLiteral("0.3")};
    for (int i = 1; i <= 12; ++i) {
        const QPoint at = from + (to - from) * i / 12;
        steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y()) << QStringLiteral("sleep")
              << QStringLiteral("0.15");
    }
    steps << QStringLiteral("mousemove") << QString::number(to.x() + 1) << QString::number(to.y()) << QStringLiteral("sleep")
          << QStringLiteral("0.5") << QStringLiteral("mouseup") << QStringLiteral("1");
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), steps), 0);

    const auto internal = [] { return storedProject(QStringLiteral("Internal"))->id; };
    EXPECT_TRUE(VantryTest::waitFor([&] { return projectOf(releaseNotes) == internal() && projectOf(buildLog) == internal(); }, 20000))
        << "the dragged rows were not assigned to the project";
    EXPECT_TRUE(showsRows(QStringLiteral("Unified"), {minutes(30) + QStringLiteral(" | Internal")}, &seen))
        << seen.join(QLatin1Char('\n')).toStdString();
}

} // namespace
