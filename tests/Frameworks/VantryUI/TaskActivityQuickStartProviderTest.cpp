/*
 * Checks which recent time entries are offered for starting again and how they get into a menu.
 * The first test feeds hand-made entries straight to quickStarts, with no database. The second
 * runs the whole path: a timer writes entries, the shared provider turns them into menu items
 * after the start item, and performing one starts its timer.
 */
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/TaskActivityQuickStartProvider.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;
using VantryUI::TaskActivityQuickStartProvider;

namespace {

// Leaves id and dates unset, so in the list below recency comes from the position alone, newest
// first.
TaskActivity entry(std::optional<QString> title, std::optional<qint64> projectID, bool running = false)
{
    TaskActivity e;
    e.title = std::move(title);
    if (projectID)
        e.projectID = Identifier<Project>(*projectID);
    e.isRunning = running;
    return e;
}

Project project(qint64 id, const QString &title, bool archived = false)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = title;
    p.isArchived = archived;
    return p;
}

TEST(TaskActivityQuickStartValues, RecentDistinctTimersNewestFirst)
{
    const std::vector<Project> projects{project(1, QStringLiteral("Book")), project(2, QStringLiteral("Old"), true)};
    const std::vector<TaskActivity> entries{
        entry(QStringLiteral("Running now"), 1, true),
        entry(QStringLiteral("Chapter 3"), 1),
        entry(std::nullopt, 1),
        entry(QStringLiteral("Chapter 3"), 1), // again
        entry(QStringLiteral("  "), std::nullopt),
        entry(std::nullopt, 2),           // only an archived project
        entry(QStringLiteral("Mail"), 2), // the title stays, the archived project goes
        entry(QStringLiteral("Mail"), std::nullopt),
        entry(QStringLiteral("Call"), 77), // a removed project
        entry(QStringLiteral("4"), std::nullopt),
        entry(QStringLiteral("5"), std::nullopt),
    };
    // Five starts come out, which is why "5" is missing although it is distinct. The running
    // entry, the blank title and the entry with nothing but an archived project drop out. Both
    // "Mail" entries become one because they are equal without project 2.
    const auto starts = TaskActivityQuickStartProvider::quickStarts(entries, projects);
    QStringList titles;
    for (const auto &s : starts)
        titles.append(s.menuTitle);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Chapter 3 – Book"), QStringLiteral("Book"), QStringLiteral("Mail"),
                                   QStringLiteral("Call"), QStringLiteral("4")}));
    EXPECT_EQ(starts[1].projectID, Identifier<Project>(1));
    // The menu shows Book, taken from the project; the start itself has no title.
    EXPECT_FALSE(starts[1].title);
    EXPECT_FALSE(starts[2].projectID);
}

TEST(TaskActivityQuickStartMenu, ItemsFollowTheStartItemAreReplacedOnEachOpeningAndStartTheirTimer)
{
    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    clock.install();
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    options.observeExternalChanges = false;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);
    auto &timer = wrapper->activityWriter()->ongoingTaskActivityManager();

    Platform::Menu menu;
    menu.addItem(QStringLiteral("Start Timer…"), QStringLiteral("startTask:"));
    menu.addItem(QStringLiteral("Stop Timer"), QStringLiteral("stopTask:"));
    auto &provider = TaskActivityQuickStartProvider::sharedInstance();
    provider.insertQuickStartMenuItemsInto(menu);
    EXPECT_EQ(menu.numberOfItems(), 2) << "nothing to offer yet";

    timer.startTaskActivity(QStringLiteral("Review"), std::nullopt);
    // The clock must move between the starts, so that Write is newer than Review and comes first.
    // The timer is stopped afterwards, since a running entry isn't offered.
    clock.advance(10min);
    timer.startTaskActivity(QStringLiteral("Write"), std::nullopt);
    clock.advance(10min);
    timer.stopRunningActivityWithShowNotification(false, false);
    // Called twice as if the menu opened twice: the second call replaces the two items of the
    // first, so the count is 2 + 2 = 4 and not 6.
    provider.insertQuickStartMenuItemsInto(menu);
    provider.insertQuickStartMenuItemsInto(menu);
    ASSERT_EQ(menu.numberOfItems(), 4);
    EXPECT_EQ(menu.itemAt(1)->title(), QStringLiteral("Write"));
    EXPECT_EQ(menu.itemAt(2)->title(), QStringLiteral("Review"));
    EXPECT_EQ(menu.itemAt(3)->actionName(), QStringLiteral("stopTask:"));

    // The timer was stopped above, so the one found running next comes from this item.
    menu.itemAt(2)->performAction();
    ASSERT_TRUE(timer.runningTaskActivityInfo());
    EXPECT_EQ(timer.runningTaskActivityInfo()->taskActivity.title, QStringLiteral("Review"));
    // Drops the shared instance while folder and clock, both locals of this test, still exist.
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

} // namespace
