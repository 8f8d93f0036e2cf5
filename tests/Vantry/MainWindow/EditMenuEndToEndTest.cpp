// The real Vantry on a seeded day, driven from the keyboard, the pointer and the menus and read
// back from its database: Undo and Redo of deleting and assigning activities and of deleting a
// project with its sub-project; copying rows to the X clipboard and pasting them onto a sidebar
// project; time entries from the Stats project card and the Reports list; the Billing
// preferences hiding billing and giving new entries their status.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "VantryEndToEnd.h"
#include "WindowDriving.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Platform;
using namespace VantryDatabase;
using namespace WindowDriving;
using AtSpiTest::titled;

namespace {

// Vantry runs as a process of its own here. Tests steer it through its accessibility tree and
// typed keys, and judge the outcome by opening its database themselves. Since nothing is
// synchronous between the two, results are polled with a time limit instead of being read once.
class EditMenuEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine that cannot run
        // these tests reports the reason instead of failures.
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        prepareSeededDay();
        // Removed before each test because the billing test sets it, and the stored value would
        // otherwise carry over to the tests after it.
        VantryLegacy::HelperPreferences::sharedInstance().removeObject(QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
        // Local to SetUp, so this connection is closed before a test starts Vantry on the same
        // database.
        PotentiallyMutableDatabase db(databaseOptions());
        // Client Work holds the plan and the stand-up; three activities have no project; Archive
        // has a sub-project, Old Jobs, with a script of its own.
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            // The seeded records must leave no undo steps, so that Ctrl+Z in a test finds the
            // test's own change.
            m.disableUndo();
            const auto client = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                1.0, false, std::nullopt, {});
            m.insertProject(std::nullopt, QStringLiteral("Internal"), std::nullopt, 2, QStringLiteral("#33cc66"), 0.5, false, std::nullopt,
                            {});
            const auto archive = m.insertProject(std::nullopt, QStringLiteral("Archive"), std::nullopt, 3, QStringLiteral("#999999"), 0,
                                                 false, std::nullopt, {});
            // Passing Archive's identifier as the parent makes this the sub-project, which has to
            // go and come back together with Archive.
            const auto oldJobs = m.insertProject(std::nullopt, QStringLiteral("Old Jobs"), archive.id, 1, QStringLiteral("#777777"), 0,
                                                 false, std::nullopt, {});
            // Supplies the mutator, so each call below gives just the application, the title, the
            // start, the length in minutes and the project, and gets back the new activity's
            // identifier.
            const auto insert = [&](auto &&...seeded) { return WindowDriving::insertActivity(m, seeded...); };
            // The first four activities follow each other without a gap: the plan runs from 1:00
            // for 40 minutes, Release Notes from 1:40 to 2:00, Team Chat to 2:15 and Build Log to
            // 2:25.
            insert(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("Quarterly Plan"), dayAt(1, 0), 40,
                   client.id);
            releaseNotes = insert(QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), QStringLiteral("Release Notes"),
                                  dayAt(1, 40), 20, std::nullopt);
            teamChat = insert(QStringLiteral("org.example.Messenger"), QStringLiteral("Messenger"), QStringLiteral("Team Chat"),
                              dayAt(2, 0), 15, std::nullopt);
            buildLog = insert(QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal"), QStringLiteral("Build Log"), dayAt(2, 15),
                              10, std::nullopt);
            // Kept in the sub-project and not in Archive itself, so that deleting Archive has to
            // reach it through Old Jobs.
            oldScript = insert(QStringLiteral("org.example.Shell"), QStringLiteral("Shell"), QStringLiteral("Old Script"), dayAt(3, 0), 5,
                               oldJobs.id);
            TaskActivity standup;
            standup.startDate = dayAt(2, 30);
            standup.endDate = dayAt(2, 45);
            standup.title = QStringLiteral("Standup");
            standup.projectID = client.id;
            m.insertTaskActivity(standup);
        }));
    }

    // Starts Vantry and waits until its list is filled. It also sets the member that the other
    // helpers read, so each test calls it first. An invalid element means that the program did not
    // start; a list that never fills is recorded as a failure, but the element is still returned.
    AXElement startOnActivities()
    {
        app = startVantry();
        if (!app.isValid())
            return app;
        // Declared outside the wait so that the failure message can print the rows as they were
        // last read.
        QStringList seen;
        EXPECT_TRUE(VantryTest::waitFor(
            [&] {
                seen = rows(app, list(app, QStringLiteral("Unified"), 2000));
                return std::any_of(seen.begin(), seen.end(),
                                   [](const QString &row) { return row.endsWith(QStringLiteral(" | Build Log")); });
            },
            60000))
            << seen.join(QLatin1Char('\n')).toStdString();
        return app;
    }
    // Selects the unified list's rows of these titles from the keyboard.
    bool selectRows(const QStringList &titles)
    {
        // A row the tracker records meanwhile moves the others; the next try sees it.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (trySelectingRows(titles))
                return true;
        // Reached after the third attempt has failed. The single attempts add no failure of their
        // own, since a later one may still succeed.
        ADD_FAILURE() << "could not select " << titles.join(QLatin1Char(',')).toStdString();
        return false;
    }
    // One attempt: finds each title's position in the rows as they read now, selects those
    // positions from the keyboard, and then confirms the selection by title. It returns false
    // without recording a failure, so that the caller can try again.
    bool trySelectingRows(const QStringList &titles)
    {
        const QStringList shown = rows(app, list(app, QStringLiteral("Unified")));
        QList<int> wanted;
        for (const QString &title : titles) {
            // A row reads as its columns joined by " | " with the title last. Including the
            // separator keeps a title from matching a longer one that merely ends with the same
            // words.
            const auto at = std::find_if(shown.begin(), shown.end(), [&](const QString &row) { return row.endsWith(" | " + title); });
            // A row may be absent because the list is just being refreshed, so this counts as a
            // failed attempt and nothing is selected.
            if (at == shown.end())
                return false;
            wanted << int(at - shown.begin());
        }
        if (!selectRowsFromTheTop(app, QStringLiteral("Unified"), wanted))
            return false;
        // Positions can go stale between reading and typing. If a new row pushes Build Log from
        // position 2 to 3, the keys select its neighbour; looking up the cell by title notices
        // this, and the attempt fails.
        return VantryTest::waitFor(
            [&] {
                return std::all_of(titles.begin(), titles.end(), [&](const QString &title) {
                    return read(cell(app, QStringLiteral("Unified"), title), AXAttribute::Selected).toBool();
                });
            },
            5000);
    }
    // Answers the deletion question with its Delete button.
    bool confirmDeletion(const QString &question)
    {
        // Waits for the question itself first, so that the Delete button pressed afterwards is the
        // one that answers it and a wrong count or name in the text is caught.
        if (!waitForElement(app, AtSpiTest::saying(question)).isValid()) {
            ADD_FAILURE() << "no question " << question.toStdString();
            return false;
        }
        const AXElement button = waitForElement(app, titled(QStringLiteral("Delete"), AXRole::Button));
        return button.isValid() && Accessibility::performAction(button, AXAction::Press) == AXError::Success;
    }
    // A key typed into the main window (titled after its layout), which takes the keyboard first.
    bool typeIntoWindow(const QString &key, const QString &layout = QStringLiteral("Activities"))
    {
        // The window's title is the name of the current layout, so a caller on another layout has
        // to pass that name or the window is not found.
        focusWindowTitled(vantry.programPid(), layout);
        return keys({key});
    }
    // Opens the context menu of a list's row: the dashboard scrolls until the row shows, the
    // pointer right-clicks it (Qt shows popup menus to assistive technology only as they open, so
    // the menu is then driven from the keyboard).
    bool openContextMenu(const QString &listName, const QString &title, const QString &layout)
    {
        focusWindowTitled(vantry.programPid(), layout);
        // The frame of the application's first window, against whose lower edge the row's position
        // is measured below.
        const QRectF window = read(read(app, AXAttribute::Windows).toElements().value(0), AXAttribute::Frame).toRect();
        AXElement row = cell(app, listName, title);
        // Turns the wheel until the row's lower edge is at least 10 pixels above the window's. The
        // limit of 80 turns ends the loop if the row never gets there, and an invalid row ends it
        // at once.
        for (int wheel = 0; row.isValid() && wheel < 80 && read(row, AXAttribute::Frame).toRect().bottom() > window.bottom() - 10;
             ++wheel) {
            // Read again on each turn, since scrolling the dashboard moves the table under the
            // pointer.
            const QRectF table = read(list(app, listName), AXAttribute::Frame).toRect();
            // Aims just inside the top of the table but keeps at least 40 pixels above the
            // window's lower edge. With that edge at 900, a table starting at 300 puts the pointer
            // at 310, and one starting at 1200 puts it at 860, still over the dashboard.
            const QPointF over(table.center().x(), std::min(table.top() + 10, window.bottom() - 40));
            // Button 5 is a wheel step downwards in X11.
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(int(over.x())),
                                                          QString::number(int(over.y())), QStringLiteral("click"), QStringLiteral("5")});
            // The position changed with the scrolling, so the cell is looked up afresh before the
            // loop tests it again.
            row = cell(app, listName, title);
        }
        // Less strict than the loop: a row that ended within the last 10 pixels of the window is
        // still wholly inside it and can be clicked.
        if (!row.isValid() || read(row, AXAttribute::Frame).toRect().bottom() > window.bottom()) {
            ADD_FAILURE() << title.toStdString() << " does not show in " << listName.toStdString();
            return false;
        }
        if (!click(row, false, 3))
            return false;
        // A fixed pause, because the open menu cannot be waited for through the accessibility tree
        // and keys typed too early would go to the window.
        QThread::msleep(500);
        return true;
    }
    // Opens the database anew for each read, so that the answer reflects what the running Vantry
    // has stored by then. The result is empty once the activity is deleted.
    static std::optional<AppActivity> activity(Identifier<AppActivity> id)
    {
        PotentiallyMutableDatabase db(databaseOptions());
        return AppActivity::fetch(db, id);
    }
    static bool exists(Identifier<AppActivity> id) { return activity(id).has_value(); }
    // Gives nullopt both for an activity without a project and for one that no longer exists;
    // tests that need to tell these apart use exists().
    static std::optional<Identifier<Project>> projectOf(Identifier<AppActivity> id)
    {
        const auto found = activity(id);
        return found ? found->projectID : std::nullopt;
    }
    // Reaches from the day before the seeded one to two days after its start, so entries made at
    // the current time are included along with the seeded ones.
    static std::vector<TaskActivity> entries()
    {
        PotentiallyMutableDatabase db(databaseOptions());
        auto all = TaskActivity::fetch(db, DateRange(dayAt(0, 0).addDays(-1), dayAt(0, 0).addDays(2)), false);
        // Ordered by identifier and not by start, so that back() is the entry added last, which
        // the billing test relies on.
        std::sort(all.begin(), all.end(), [](const TaskActivity &a, const TaskActivity &b) { return a.id.rawValue < b.id.rawValue; });
        return all;
    }
    // What Vantry offers on the X clipboard under a type.
    static QByteArray clipboard(const QString &type)
    {
        // Asks for the data from a separate process, as another application would, so it goes
        // through the X clipboard and not through anything shared with Vantry.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"), QStringLiteral("-t"), type});
        // Empty when xclip does not finish in time. A caller that polls simply reads again, since
        // empty data does not match what it expects.
        if (!xclip.waitForFinished(10000))
            return {};
        return xclip.readAllStandardOutput();
    }
    // Creates time entries from a list's row through its context menu (Assign to Project, then
    // Create Time Entries) and the sheet.
    void createTimeEntriesFrom(const QString &listName, const QString &title, const QString &layout)
    {
        // Only growth is checked, not an exact number, because one row can stand for several
        // activities and so give more than one entry.
        const size_t before = entries().size();
        ASSERT_TRUE(openContextMenu(listName, title, layout));
        // The first Down enters the menu at its first item and the second moves on to the next,
        // which Return then chooses.
        ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        const AXElement create = waitForElement(app, titled(QStringLiteral("Create"), AXRole::Button));
        ASSERT_TRUE(create.isValid()) << "the time entries were not offered from " << listName.toStdString();
        ASSERT_EQ(Accessibility::performAction(create, AXAction::Press), AXError::Success);
        EXPECT_TRUE(VantryTest::waitFor([&] { return entries().size() > before; }, 20000))
            << "no time entry was made from " << listName.toStdString();
    }
    // Whether the Activity menu offers Set Billing Status for the selected rows: shown and enabled.
    bool activityMenuOffersBillingStatus()
    {
        // The menu has to be open before the item's state is read, and is closed with Escape below
        // so that it does not keep the keyboard from the next step.
        if (!choose(app, {QStringLiteral("Activity")}))
            return false;
        const AXElement item = menuBarItem(app, QStringLiteral("Activity"), QStringLiteral("Set Billing Status"));
        // A hidden item can still be found in the tree, but without an extent, so an empty frame
        // counts as not offered just as a disabled item does.
        const bool offered = item.isValid() && read(item, AXAttribute::Enabled).toBool()
                             && !read(item, AXAttribute::Frame).toRect().isEmpty();
        keys({QStringLiteral("Escape")});
        return offered;
    }

    // The running Vantry, as startOnActivities() found it.
    AXElement app;
    Identifier<AppActivity> releaseNotes{0}, teamChat{0}, buildLog{0}, oldScript{0};
};

TEST_F(EditMenuEndToEndTest, DeletingTwoActivitiesIsUndoneAndRedoneFromTheKeyboard)
{
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";
    // Team Chat lies between these two in time, so its survival below shows that only the chosen
    // rows were deleted and not the range they span.
    ASSERT_TRUE(selectRows({QStringLiteral("Release Notes"), QStringLiteral("Build Log")}));
    ASSERT_TRUE(keys({QStringLiteral("Delete")}));
    ASSERT_TRUE(confirmDeletion(QStringLiteral("Do you want to delete these 2 activities?")));
    // Waits until the deletion is stored before Ctrl+Z is typed, so that there is a finished step
    // to undo.
    ASSERT_TRUE(VantryTest::waitFor([&] { return !exists(releaseNotes) && !exists(buildLog); }, 20000)) << "nothing was deleted";
    EXPECT_TRUE(exists(teamChat));

    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+z")));
    // The activities are looked up by their first identifiers, so Undo has to restore the same
    // records and not insert copies under new ones.
    EXPECT_TRUE(VantryTest::waitFor([&] { return exists(releaseNotes) && exists(buildLog); }, 20000)) << "Ctrl+Z did not bring them back";
    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(VantryTest::waitFor([&] { return !exists(releaseNotes) && !exists(buildLog); }, 20000))
        << "Ctrl+Shift+Z did not remove them again";
    EXPECT_TRUE(exists(teamChat));
}

TEST_F(EditMenuEndToEndTest, AssigningThreeActivitiesIsUndoneAndRedoneFromTheKeyboard)
{
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";
    ASSERT_TRUE(selectRows({QStringLiteral("Release Notes"), QStringLiteral("Team Chat"), QStringLiteral("Build Log")}));
    ASSERT_TRUE(choose(app, {QStringLiteral("Activity"), QStringLiteral("Assign to Project"), QStringLiteral("Internal")}));
    // The project was inserted without keeping its identifier, so it is looked up by name in the
    // database.
    const auto internal = storedProject(QStringLiteral("Internal"))->id;
    // Holds when the three activities agree on the given project; nullopt asks for none of them to
    // have one, which is their seeded state.
    const auto all = [&](std::optional<Identifier<Project>> project) {
        return projectOf(releaseNotes) == project && projectOf(teamChat) == project && projectOf(buildLog) == project;
    };
    ASSERT_TRUE(VantryTest::waitFor([&] { return all(internal); }, 20000)) << "the rows were not assigned";

    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+z")));
    // The activities were seeded without a project, so taking the assignment back has to leave
    // them with none.
    EXPECT_TRUE(VantryTest::waitFor([&] { return all(std::nullopt); }, 20000)) << "Ctrl+Z did not take the assignment back";
    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(VantryTest::waitFor([&] { return all(internal); }, 20000)) << "Ctrl+Shift+Z did not assign them again";
}

TEST_F(EditMenuEndToEndTest, DeletingAProjectWithASubProjectIsUndoneAndRedoneFromTheKeyboard)
{
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";
    // Remembered before the deletion, since afterwards the name alone could not tell the restored
    // project from a new one.
    const auto oldJobs = storedProject(QStringLiteral("Old Jobs"))->id;
    // Only the parent is selected; the sub-project has to follow from its place below Archive.
    ASSERT_TRUE(click(cell(app, QStringLiteral("Projects"), QStringLiteral("Archive"))));
    ASSERT_TRUE(keys({QStringLiteral("Delete")}));
    ASSERT_TRUE(confirmDeletion(QStringLiteral("Do you want to delete “Archive”?")));
    // Used for both the deletion and the Redo, so the two must end in the same state: neither
    // project is stored and Old Script belongs to none.
    const auto gone = [&] {
        return !storedProject(QStringLiteral("Archive")) && !storedProject(QStringLiteral("Old Jobs"))
               && projectOf(oldScript) == std::nullopt;
    };
    ASSERT_TRUE(VantryTest::waitFor(gone, 20000)) << "the project and its sub-project were not deleted";

    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            // Fetched once for each try, so that the check for its presence and the comparison of
            // its identifier look at the same record.
            const auto restored = storedProject(QStringLiteral("Old Jobs"));
            // The sub-project must return under its old identifier, and the activity must point to
            // it again, not just the names reappear.
            return storedProject(QStringLiteral("Archive")) && restored && restored->id == oldJobs && projectOf(oldScript) == oldJobs;
        },
        20000))
        << "Ctrl+Z did not bring both projects and the assignment back";
    ASSERT_TRUE(typeIntoWindow(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(VantryTest::waitFor(gone, 20000)) << "Ctrl+Shift+Z did not delete them again";
}

TEST_F(EditMenuEndToEndTest, CopiedRowsCarryTheirIdentifiersAndPastingThemOntoAProjectAssignsThem)
{
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";
    ASSERT_TRUE(selectRows({QStringLiteral("Release Notes"), QStringLiteral("Build Log")}));
    ASSERT_TRUE(keys({QStringLiteral("ctrl+c")}));
    std::vector<qint64> copied;
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            // Emptied on each try, or identifiers from an earlier read would add up and the
            // comparison could never hold.
            copied.clear();
            const QByteArray data = clipboard(PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::AppActivity));
            // The identifiers travel as strings in a JSON array. Data that does not parse gives an
            // empty array, which does not match and leads to another try.
            for (const QJsonValue &id : QJsonDocument::fromJson(data).array())
                copied.push_back(id.toString().toLongLong());
            // Sorting makes the order of the rows in the list irrelevant. The expected pair is
            // already ascending, as Release Notes was inserted before Build Log.
            std::sort(copied.begin(), copied.end());
            return copied == std::vector<qint64>{releaseNotes.rawValue, buildLog.rawValue};
        },
        10000))
        << "the clipboard holds " << copied.size() << " identifiers";
    EXPECT_EQ(clipboard(PasteboardIDWrapper::pasteboardSourceType()), QByteArray("info.norvaxel.Vantry2")) << "not marked as Vantry's";

    // The click both chooses the project and moves the keyboard to the sidebar, so that Ctrl+V
    // goes to the project and not to the activity list.
    ASSERT_TRUE(click(cell(app, QStringLiteral("Projects"), QStringLiteral("Internal"))));
    ASSERT_TRUE(keys({QStringLiteral("ctrl+v")}));
    const auto internal = storedProject(QStringLiteral("Internal"))->id;
    EXPECT_TRUE(VantryTest::waitFor([&] { return projectOf(releaseNotes) == internal && projectOf(buildLog) == internal; }, 20000))
        << "pasting did not assign the rows";
    // Team Chat has no project either, so a paste that went by anything other than the copied
    // identifiers could have changed it.
    EXPECT_EQ(projectOf(teamChat), std::nullopt) << "only the copied rows";
}

TEST_F(EditMenuEndToEndTest, TheStatsProjectCardAndTheReportsListCreateTimeEntries)
{
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";

    ASSERT_TRUE(choose(app, {QStringLiteral("View"), QStringLiteral("Stats")}));
    // The row is checked on its own first, so that a card without it fails with the card's
    // contents and not later inside the menu helper.
    ASSERT_TRUE(cell(app, QStringLiteral("Projects & Time Entries"), QStringLiteral("No Project")).isValid())
        << rows(app, list(app, QStringLiteral("Projects & Time Entries"))).join(QLatin1Char('\n')).toStdString();
    // This row stands for the activities that were seeded without a project: Release Notes, Team
    // Chat and Build Log.
    createTimeEntriesFrom(QStringLiteral("Projects & Time Entries"), QStringLiteral("No Project"), QStringLiteral("Stats"));

    ASSERT_TRUE(choose(app, {QStringLiteral("View"), QStringLiteral("Reports")}));
    // The column report lists the recorded activities too once asked to.
    const AXElement include = waitForElement(app, titled(QStringLiteral("Time Entries"), AXRole::PopUpButton));
    ASSERT_TRUE(include.isValid()) << "no choice of records";
    ASSERT_EQ(Accessibility::performAction(include, AXAction::Press), AXError::Success);
    // Gives the pop-up time to open, as with the context menu, before keys are sent to it.
    QThread::msleep(500);
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    // The button's title is its current choice, so reading Both confirms that two steps down from
    // Time Entries reached the intended item.
    ASSERT_TRUE(VantryTest::waitFor([&] { return read(include, AXAttribute::Title).toString() == QStringLiteral("Both"); }, 10000));
    // The plan, which the card's entries did not cover.
    ASSERT_TRUE(VantryTest::waitFor([&] { return cell(app, QStringLiteral("Report"), QStringLiteral("Quarterly Plan")).isValid(); }, 30000))
        << rows(app, list(app, QStringLiteral("Report"))).join(QLatin1Char('\n')).toStdString();
    createTimeEntriesFrom(QStringLiteral("Report"), QStringLiteral("Quarterly Plan"), QStringLiteral("Reports"));
}

TEST_F(EditMenuEndToEndTest, TheBillingPreferencesHideBillingAtNoneAndGiveNewEntriesTheirDefault)
{
    // The tracker's accessibility question (the other tests leave it open) would hold it before
    // it serves timers.
    VantryLegacy::HelperPreferences::sharedInstance().set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
    ASSERT_TRUE(startOnActivities().isValid()) << "Vantry did not start";
    // The tracker writes the timers here; it records nothing meanwhile, which would move the rows.
    ASSERT_TRUE(VantryTest::waitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(VantryEndToEnd::helperBusName).value(); }, 30000));
    // Sent only after the tracker's service is registered on the bus; before that there would be
    // nobody to answer.
    QDBusMessage pause = QDBusMessage::createMethodCall(VantryEndToEnd::helperBusName, QStringLiteral("/info/norvaxel/VantryHelper"),
                                                        QStringLiteral("info.norvaxel.VantryHelper.Scripting"),
                                                        QStringLiteral("PauseTracking"));
    // Written with a decimal point so that the argument goes over D-Bus as a double; a plain 3600
    // would be sent as an integer.
    pause << 3600.0;
    // Blocks for at most ten seconds, so by the next step the tracker has answered. An error or a
    // timeout is recorded, but the test goes on.
    EXPECT_EQ(QDBusConnection::sessionBus().call(pause, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    // Offered for a time entry while billing is in use (nothing stored reads as "billable").
    ASSERT_TRUE(selectRows({QStringLiteral("Standup")}));
    // Confirms that the item is there to begin with, so that its absence after the change to None
    // means something.
    EXPECT_TRUE(activityMenuOffersBillingStatus());

    // Opens the Billing preferences, moves the pop-up from the current choice with the given keys,
    // waits for the matching explanation and closes the window again. The keys count from the
    // current choice, so the calls depend on their order: Up twice takes Billable to None, and
    // Down twice leads back.
    const auto setDefault = [&](const QString &current, const QStringList &moves, const QString &explanation) {
        ASSERT_TRUE(choose(app, {QStringLiteral("Vantry"), QStringLiteral("Preferences…")}));
        const AXElement pane = waitForElement(app, titled(QStringLiteral("Billing"), AXRole::CheckBox));
        ASSERT_TRUE(pane.isValid()) << "no Billing pane";
        ASSERT_TRUE(click(pane));
        // The pop-up reads as its current choice.
        const AXElement picker = waitForElement(app, titled(current, AXRole::PopUpButton));
        ASSERT_TRUE(picker.isValid()) << "the Billing pane does not show " << current.toStdString();
        // The preferences window is titled after its pane, and it needs the keyboard before the
        // pop-up is opened and steered by keys.
        focusWindowTitled(vantry.programPid(), QStringLiteral("Billing"));
        ASSERT_EQ(Accessibility::performAction(picker, AXAction::Press), AXError::Success);
        QThread::msleep(500);
        ASSERT_TRUE(keys(moves + QStringList{QStringLiteral("Return")}));
        // The explanation differs between None and the other choice, so seeing it shows that the
        // new setting has taken effect in the pane.
        ASSERT_TRUE(waitForElement(app, AtSpiTest::saying(explanation)).isValid()) << explanation.toStdString();
        // Closed from the keyboard, so that it leaves the main window free.
        focusWindowTitled(vantry.programPid(), QStringLiteral("Billing"));
        ASSERT_TRUE(keys({QStringLiteral("ctrl+w")}));
        ASSERT_TRUE(VantryTest::waitFor(
            [&] {
                // xdotool search exits with a status other than 0 when no window matches. The
                // anchored name and the process identifier limit the search to this program's
                // Billing window.
                return QProcess::execute(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(vantry.programPid()), QStringLiteral("--name"),
                                          QStringLiteral("^Billing$")})
                       != 0;
            },
            10000))
            << "the preferences stayed open";
    };

    // None: billing is offered nowhere.
    setDefault(QStringLiteral("Billable"), {QStringLiteral("Up"), QStringLiteral("Up")},
               QStringLiteral("Billing status features will be hidden throughout the app."));
    // Selected again after the visit to the preferences, so that a missing offer is due to the
    // setting and not to an empty selection.
    ASSERT_TRUE(selectRows({QStringLiteral("Standup")}));
    EXPECT_FALSE(activityMenuOffersBillingStatus()) << "Set Billing Status is still offered";

    // Billable: an entry made in the editor and one started as a timer are billable.
    setDefault(QStringLiteral("None (Do not use billing status tracking)"), {QStringLiteral("Down"), QStringLiteral("Down")},
               QStringLiteral("This setting determines the default billing status for new time entries."));
    ASSERT_TRUE(selectRows({QStringLiteral("Standup")}));
    EXPECT_TRUE(activityMenuOffersBillingStatus()) << "offered again";
    // Counted just before the editor is opened, so exactly one more entry shows that Save stored
    // one and no more.
    const size_t before = entries().size();
    const AXElement add = waitForElement(app, titled(QStringLiteral("Add Time Entry"), AXRole::Button));
    ASSERT_TRUE(add.isValid());
    ASSERT_EQ(Accessibility::performAction(add, AXAction::Press), AXError::Success);
    const AXElement save = waitForElement(app, titled(QStringLiteral("Save"), AXRole::Button));
    ASSERT_TRUE(save.isValid()) << "no editor";
    // Saved without touching any field, so the entry's billing status can only come from the
    // default.
    ASSERT_EQ(Accessibility::performAction(save, AXAction::Press), AXError::Success);
    ASSERT_TRUE(VantryTest::waitFor([&] { return entries().size() == before + 1; }, 20000)) << "the editor made no entry";
    // An entry without a status reads as an empty string, which fails the comparison below with a
    // readable message and dereferences nothing.
    const auto statusOf = [](const TaskActivity &entry) { return entry.billingStatus ? entry.billingStatus->rawValue() : QString(); };
    EXPECT_EQ(statusOf(entries().back()), QStringLiteral("billable")) << "the editor's entry";

    // The tracker Vantry started writes the timer.
    const AXElement startTimer = waitForElement(app, titled(QStringLiteral("Start Timer"), AXRole::Button));
    ASSERT_TRUE(startTimer.isValid());
    ASSERT_EQ(Accessibility::performAction(startTimer, AXAction::Press), AXError::Success);
    // A second button, in the timer's editor, confirms the start; as with the entry before, no
    // field is changed on the way.
    const AXElement start = waitForElement(app, titled(QStringLiteral("Start"), AXRole::Button));
    ASSERT_TRUE(start.isValid()) << "no timer editor";
    ASSERT_EQ(Accessibility::performAction(start, AXAction::Press), AXError::Success);
    // The editor's entry was the last one until now and is not a running timer, so waiting for a
    // running last entry waits for the new one. The check for emptiness guards back().
    ASSERT_TRUE(VantryTest::waitFor([&] { return !entries().empty() && entries().back().isRunning; }, 30000)) << "no timer was started";
    EXPECT_EQ(statusOf(entries().back()), QStringLiteral("billable")) << "the timer's entry";
}

} // namespace
