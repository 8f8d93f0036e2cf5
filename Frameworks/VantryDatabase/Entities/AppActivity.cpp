/*
 * Reads recorded activities from app_activities and builds the undoable change that assigns them
 * to a project. The queries that return activities share one column list, and fromRow turns each
 * row into a value by column position, so the two must change together. Reads run inside a
 * callback given to Database::read, and their results are complete values that do not depend on
 * the statement afterwards. SetProjectID changes nothing itself: it returns a mutation whose
 * callback does the work when it is run.
 */
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

// fromRow relies on this order: id is at offset 0 and is_sample at offset 11. A new column belongs
// at the end, or every later offset shifts.
const char *AppActivity::selectColumns()
{
    return "id, start_ms, end_ms, application_id, window_title, document_path, document_title, path_components, "
           "is_private, project_id, device_id, is_sample";
}

// first is the index of the id column, for queries that select other columns ahead of these: with
// first = 2, is_sample is read from column 13.
AppActivity AppActivity::fromRow(const SQLiteStatement &row, int first)
{
    AppActivity a;
    a.id = Identifier<AppActivity>(row.int64(first));
    a.startDate = ColumnCodec::fromMs(row.int64(first + 1));
    a.endDate = ColumnCodec::fromMs(row.int64(first + 2));
    a.applicationID = Identifier<Application>(row.int64(first + 3));
    a.windowTitle = row.optionalText(first + 4);
    a.documentPath = row.optionalText(first + 5);
    a.documentTitle = row.optionalText(first + 6);
    // NULL leaves the list empty, just as an empty list is stored.
    if (!row.isNull(first + 7))
        a.pathComponents = ColumnCodec::stringList(row.text(first + 7));
    a.isPrivate = row.int64(first + 8) != 0;
    if (const auto project = row.optionalInt64(first + 9))
        a.projectID = Identifier<Project>(*project);
    if (const auto device = row.optionalInt64(first + 10))
        a.deviceID = Identifier<Device>(*device);
    a.isSample = row.int64(first + 11) != 0;
    return a;
}

std::optional<AppActivity> AppActivity::fetch(const Database &db, Identifier<AppActivity> id)
{
    return db.read([id](SQLiteConnection &c) -> std::optional<AppActivity> {
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM app_activities WHERE id = ?1");
        s->bind(1, id.rawValue);
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

namespace {

// An activity overlapping a range started at most "longest activity" before it, so the start
// index bounds the scan on both sides however large the table grows.
qint64 longestActivityMs(SQLiteConnection &c)
{
    auto s = c.statement("SELECT end_ms - start_ms FROM app_activities ORDER BY end_ms - start_ms DESC LIMIT 1");
    // An empty table gives 0, so the scan then begins at the range's own start.
    return s->step() ? s->int64(0) : 0;
}

} // namespace

std::vector<AppActivity> AppActivity::fetch(const Database &db, const DateRange &range)
{
    return db.read([&range](SQLiteConnection &c) {
        const qint64 longest = longestActivityMs(c);
        std::vector<AppActivity> result;
        auto s = c.statement(std::string("SELECT ") + selectColumns()
                             + " FROM app_activities WHERE start_ms >= ?1 AND start_ms < ?2 AND end_ms > ?3 "
                               "ORDER BY start_ms, id");
        // For a range from 10:00 to 11:00 and a longest activity of 30 minutes, starts from 09:30
        // up to but excluding 11:00 are scanned. One lasting 09:40 to 10:05 is kept; one lasting
        // 09:35 to 09:50 is scanned but dropped by the end_ms test, as is one ending exactly at
        // 10:00.
        s->bind(1, range.startMs() - longest).bind(2, range.endMs()).bind(3, range.startMs());
        while (s->step())
            result.push_back(fromRow(*s));
        return result;
    });
}

std::optional<AppActivity> AppActivity::fetchLatest(const Database &db)
{
    return db.read([](SQLiteConnection &c) -> std::optional<AppActivity> {
        // Of several activities with the same start, the one with the highest id is taken.
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM app_activities ORDER BY start_ms DESC, id DESC LIMIT 1");
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

qint64 AppActivity::count(const Database &db)
{
    return db.read([](SQLiteConnection &c) { return c.queryInt("SELECT COUNT(*) FROM app_activities"); });
}

EntityMutation AppActivity::SetProjectID(std::optional<Identifier<Project>> projectID,
                                         std::vector<Identifier<AppActivity>> ofAppActivitiesWithIDs)
{
    // The callback owns its list of ids, since it may run after this function has returned.
    return EntityMutation(VTR("Assign to Project", "Undo: Name of assigning activities to a project."),
                          [projectID, ids = std::move(ofAppActivitiesWithIDs)](DatabaseMutator &mutator, bool enforce) {
                              if (enforce && projectID) {
                                  // The project is looked up when the mutation runs, so the
                                  // permission is asked for the membership it has at that time,
                                  // and before anything is written. Clearing the assignment has no
                                  // target project to take a membership from.
                                  const auto project = Project::fetch(mutator.database(), *projectID);
                                  if (project)
                                      mutator.requirePermission(project->membershipID, TeamMembership::Permission::EditTimeEntries);
                              }
                              mutator.setProjectOfAppActivities(projectID, ids);
                          });
}

} // namespace VantryDatabase
