// The real Vantry on a seeded day, read through the accessibility tree: the Stats layout shows
// its cards, and the Applications card lists the day's applications.
#include "Vantry/MainWindow/MainWindowController.h"

#include "MainWindowTestSupport.h"
#include "VantryEndToEnd.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Platform;
using AtSpiTest::findAll;
using AtSpiTest::read;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;

namespace {

// Local midnight expressed in UTC, so the day is the user's and not the UTC one.
QDateTime startOfToday()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC();
}

// An element that test accepts, lying inside container.
AtSpiTest::ElementTest inside(const AXElement &container, const AtSpiTest::ElementTest &test)
{
    // The closure holds copies of the container and the test, so it can be kept and run again
    // while a wait is going on. The given test runs first, and the parents are read just for
    // elements that pass it.
    return [=](const AXElement &element) {
        if (!test(element))
            return false;
        AXElement ancestor = read(element, AXAttribute::Parent).toElement();
        // The walk starts at the parent, so the container does not count as lying inside itself.
        // It ends at the container, at an element without a valid parent or after ten levels,
        // which also bounds it should the tree change or loop while it is read.
        for (int level = 0; level < 10 && ancestor.isValid(); ++level) {
            if (ancestor == container)
                return true;
            ancestor = read(ancestor, AXAttribute::Parent).toElement();
        }
        return false;
    };
}

// Prepares the settings and the database before the test body starts the application, so the
// application finds the seeded day when it opens its store.
class OverviewLayoutEndToEndTest : public VantryEndToEndTest {
protected:
    void SetUp() override
    {
        // Settings from nothing, then those of a returning user.
        resetWindowSettings(VantryLegacy::MainAppPreferences::sharedInstance());
        // Skipping returns from SetUp, so nothing is written to the database, and GoogleTest does
        // not run the test body either.
        if (!setUpReturningUser())
            GTEST_SKIP() << skipReason.toStdString();
        // Today: the editor for 20 minutes (on a project), the terminal for 10.
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        ASSERT_TRUE(db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            const auto project = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                 1.0, false, std::nullopt, {});
            // An hour back leaves room for the 30 minutes recorded, but never before 00:01 today.
            // At 14:00 the editor runs from 13:00 to 13:20 and the terminal to 13:30; at 00:30 an
            // hour back would be yesterday, so the start becomes 00:01.
            const QDateTime start = std::max(QDateTime::currentDateTimeUtc().addSecs(-3600), startOfToday().addSecs(60));
            VantryDatabase::AppActivity editor;
            editor.applicationID = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"),
                                                   QStringLiteral("Editor"));
            editor.windowTitle = QStringLiteral("Quarterly Plan");
            editor.startDate = start;
            editor.endDate = start.addSecs(1200);
            editor.projectID = project.id;
            m.insertAppActivity(editor);
            VantryDatabase::AppActivity terminal;
            terminal.applicationID = m.applicationID(QStringLiteral("org.example.Terminal"), QStringLiteral("/usr/bin/terminal"),
                                                     QStringLiteral("Terminal"));
            terminal.windowTitle = QStringLiteral("Build Log");
            // The terminal starts the moment the editor ends. With neither gap nor overlap the day
            // adds up to 1200 + 600 = 1800 seconds, the "30 min" the test looks for.
            terminal.startDate = editor.endDate;
            terminal.endDate = terminal.startDate.addSecs(600);
            m.insertAppActivity(terminal);
        }));
    }
};

TEST_F(OverviewLayoutEndToEndTest, StatsShowsItsCardsAndTheApplicationsCardNamesTheDaysApplications)
{
    const AXElement app = vantry.start();
    ASSERT_TRUE(app.isValid()) << "Vantry did not start";
    const AXElement stats = waitForElement(app, titled(QStringLiteral("Stats")));
    ASSERT_TRUE(stats.isValid()) << "Stats is not in the sidebar";
    // The layout is chosen through the accessibility action, as an assistive tool would do it, so
    // the sidebar item has to offer Press as well as a title.
    ASSERT_EQ(Accessibility::performAction(stats, AXAction::Press), AXError::Success);

    // The window is titled after the layout it shows.
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            // Role and title are checked together because the sidebar item is titled Stats too;
            // the title alone would match before the layout had changed.
            return !findAll(
                        app,
                        [](const AXElement &e) {
                            return read(e, AXAttribute::Role).toString() == AXRole::Window
                                   && read(e, AXAttribute::Title).toString() == QStringLiteral("Stats");
                        },
                        1)
                        .isEmpty();
        },
        20000))
        << "the window does not show the Stats layout";
    for (const char *card :
         {"Total time", "Productivity score", "Most active weekdays", "Most productive hours", "Applications", "Projects & Time Entries"})
        EXPECT_TRUE(waitForElement(app, titled(QString::fromUtf8(card))).isValid()) << card << " is not on the dashboard";

    // The card's heading carries the same title as static text. Leaving that role out yields the
    // element that holds the rows, which the search below needs as its container.
    const AXElement applications = waitForElement(app, [](const AXElement &e) {
        return read(e, AXAttribute::Title).toString() == QStringLiteral("Applications")
               && read(e, AXAttribute::Role).toString() != AXRole::StaticText;
    });
    ASSERT_TRUE(applications.isValid()) << "the Applications card has no list";
    // Searching inside the card matters: the same name elsewhere in the window would otherwise
    // satisfy the test with the card empty.
    for (const char *application : {"Editor", "Terminal"})
        EXPECT_TRUE(waitForElement(app, inside(applications, saying(QString::fromLatin1(application))), 30000).isValid())
            << application << " is not in the Applications card";
    // The total time card shows the half hour.
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("30 min")), 30000).isValid()) << "no total time";

    // The Activities layout's lists left the window with it; none shows as a window of its own.
    QStringList windows;
    // The titles of all windows the application reports are collected, so the comparison with a
    // list of one fails on an extra window as well as on a wrong title.
    for (const AXElement &window : read(app, AXAttribute::Windows).toElements())
        windows.append(read(window, AXAttribute::Title).toString());
    EXPECT_EQ(windows, QStringList{QStringLiteral("Stats")});
}

} // namespace
