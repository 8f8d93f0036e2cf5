/*
 * Builds menu items that start a timer again with the title and project of a recent entry. The
 * menu insertion takes its list from currentQuickStarts(), which reads the shared database, sorts
 * the entries and leaves the choosing and naming to the static quickStarts(). Nothing is kept
 * between two openings of the menu: the inserted items carry a marker, by which the next insertion
 * finds and removes them.
 */
#include "Frameworks/VantryUI/TaskActivityQuickStartProvider.h"

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcQuickStart, "vantry.timer.quickstart")

namespace VantryUI {

using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;

TaskActivityQuickStartProvider &TaskActivityQuickStartProvider::sharedInstance()
{
    static TaskActivityQuickStartProvider instance;
    return instance;
}

std::vector<TaskActivityQuickStartProvider::QuickStart> TaskActivityQuickStartProvider::quickStarts(
    const std::vector<TaskActivity> &entriesNewestFirst, const std::vector<Project> &projects)
{
    // The hash points into the projects vector, so it is good only during this call; the results
    // copy the ID and title they need.
    QHash<qint64, const Project *> projectsByID;
    for (const Project &project : projects)
        projectsByID.insert(project.id.rawValue, &project);

    std::vector<QuickStart> result;
    for (const TaskActivity &entry : entriesNewestFirst) {
        // The limit counts accepted results, not entries read, so skipped entries and repeats take
        // up no place.
        if (int(result.size()) >= maximumItems)
            break;
        if (entry.isRunning || entry.deletedAt)
            continue;
        // A title of nothing but spaces counts as none. Other titles stay untrimmed, so "Mail" and
        // "Mail " are two different quick starts.
        const std::optional<QString> title = entry.title && !entry.title->trimmed().isEmpty() ? entry.title : std::nullopt;
        const Project *project = nullptr;
        if (entry.projectID) {
            project = projectsByID.value(entry.projectID->rawValue, nullptr);
            // An archived or removed project is not offered again.
            if (!project || project->isArchived)
                project = nullptr;
        }
        // An entry whose project was dropped above still counts if it has a title; it is then
        // offered without a project.
        if (!title && !project)
            continue;
        QuickStart start{title, project ? std::optional(project->id) : std::nullopt, QString()};
        if (title && project)
            start.menuTitle = *title + QStringLiteral(" – ") + project->title;
        else
            start.menuTitle = title ? *title : project->title;
        // Compared after archived projects are dropped, so "Call" in an archived project and
        // "Call" without a project become one item. The newest entry of a pair decides its place.
        const bool known = std::any_of(result.begin(), result.end(), [&](const QuickStart &other) {
            return other.title == start.title && other.projectID == start.projectID;
        });
        if (!known)
            result.push_back(start);
    }
    return result;
}

std::vector<TaskActivityQuickStartProvider::QuickStart> TaskActivityQuickStartProvider::currentQuickStarts() const
{
    const auto database = DatabaseWrapper::sharedInstance();
    if (!database)
        return {};
    try {
        const QDateTime now = Platform::Scheduler::shared().now();
        auto entries = TaskActivity::fetch(database->db(), VantryDatabase::DateRange(now.addDays(-lookBackDays), now), false);
        // quickStarts() stops at its limit and keeps the first of equal pairs, so it needs the
        // newest entries in front.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TaskActivity &a, const TaskActivity &b) { return a.startDate > b.startDate; });
        return quickStarts(entries, Project::fetchAll(database->db()));
    } catch (const std::exception &error) {
        // A failed read leaves the menu without quick starts instead of letting the exception
        // reach the code that opens the menu.
        qCWarning(lcQuickStart) << "Could not read the recent time entries:" << error.what();
        return {};
    }
}

void TaskActivityQuickStartProvider::insertQuickStartMenuItemsInto(Platform::Menu &menu)
{
    // Runs backwards, so that removing an item does not shift the ones still to be looked at.
    for (int i = menu.numberOfItems() - 1; i >= 0; --i) {
        if (menu.itemAt(i)->representedObject() == QVariant(itemMarker))
            menu.removeItemAt(i);
    }
    // Searched only after the old items are gone, since their removal can move positions. With
    // "startTask:" at position 2, the new items go to 3, 4, 5 and so on, newest first.
    int index = 0;
    for (int i = 0; i < menu.numberOfItems(); ++i) {
        if (menu.itemAt(i)->actionName() == QLatin1String("startTask:")) {
            index = i + 1;
            break;
        }
    }
    for (const QuickStart &start : currentQuickStarts()) {
        // The quick start is captured by value because the loop variable is gone when the item is
        // chosen. The database is looked up at that moment too, as it may have closed since the
        // menu was filled.
        auto item = Platform::MenuItem::create(start.menuTitle, actionName, [start](Platform::MenuItem &) {
            const auto database = DatabaseWrapper::sharedInstance();
            if (!database || !database->activityWriter())
                return;
            database->activityWriter()->ongoingTaskActivityManager().startTaskActivity(start.title, start.projectID);
        });
        item->setRepresentedObject(itemMarker);
        item->setIndentationLevel(1);
        item->setImage(Platform::SymbolImage::named(QStringLiteral("play.circle")));
        menu.insertItem(item, index++);
    }
}

} // namespace VantryUI
