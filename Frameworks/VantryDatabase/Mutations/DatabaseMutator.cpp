/*
 * Changes the tables of an open database through typed operations on activities, projects,
 * filters, integrations and preferences, and gathers what is needed to undo them. An operation
 * checks its input, turns the entity into column/value pairs and hands these to insertRow,
 * updateRow or deleteRow, which record an undo image in m_step and the changed table in m_touched.
 * m_captured maps a table and row id to the index of that row's image in m_step, so the two must
 * change together. restoreRow plays an image back through the same machinery. Creation and
 * modification times come from m_now, set at construction.
 */
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"

#include <QCollator>
#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace VantryDatabase {

namespace {

// For values the caller has to correct, as opposed to notFound for rows that are gone. It does not
// return, so the code after a check can rely on the value without an else branch.
[[noreturn]] void invalid(const QString &message)
{
    throw DatabaseError(DatabaseError::Kind::InvalidValue, message);
}

// Used where an update that must hit a row matched none, and where a project to be read, or to
// serve as parent, is missing.
[[noreturn]] void notFound(const QString &message)
{
    throw DatabaseError(DatabaseError::Kind::NotFound, message);
}

// Gives the position in definition.columns, or -1. strcmp compares the text; comparing the
// pointers could miss equal names stored at different addresses. Undo images keep these positions
// instead of names.
int columnIndex(const TableDefinition &definition, const char *column)
{
    for (size_t i = 0; i < definition.columns.size(); ++i) {
        if (std::strcmp(definition.columns[i], column) == 0)
            return int(i);
    }
    return -1;
}

// Gives the positions in the order of values. insertRow calls it for the name check alone and
// drops the result, while updateRow passes the positions on to captureUpdate.
std::vector<int> columnIndexes(const TableDefinition &definition, const DatabaseMutator::RowValues &values)
{
    std::vector<int> indexes;
    indexes.reserve(values.size());
    for (const auto &[column, value] : values) {
        Q_UNUSED(value);
        const int index = columnIndex(definition, column);
        // Column names are the model's own; an unknown one is a programming error, refused
        // before it can reach the SQL text.
        if (index < 0)
            throw DatabaseError(DatabaseError::Kind::Other,
                                QStringLiteral("Unknown column %1 of %2").arg(QLatin1String(column), QLatin1String(definition.name)));
        indexes.push_back(index);
    }
    return indexes;
}

// When a key is repeated the last pair wins, since QJsonObject::insert replaces the earlier value.
QJsonObject propertyBag(const PropertyBagFieldValuePairs &pairs)
{
    QJsonObject bag;
    for (const auto &[key, value] : pairs)
        bag.insert(key, value);
    return bag;
}

// Both bounds are allowed. NaN needs the isfinite test, because its comparisons with -1 and 1 are
// both false and it would otherwise pass.
void checkScore(double score)
{
    if (!std::isfinite(score) || score < -1.0 || score > 1.0)
        invalid(VTR("The productivity score must lie between -1 and 1.", "Database: Error: Invalid productivity score."));
}

// An empty QVariant means "no value", the same convention the queries below use for a missing
// parent or team.
QVariant optionalPredicate(const std::optional<StoredPredicate> &predicate)
{
    return predicate ? QVariant(predicate->toText()) : QVariant();
}

// Serves insertion and update alike, so an update writes these columns in full and needs a
// complete activity, not a partly filled one. The id is left out because it selects the row.
DatabaseMutator::RowValues appActivityValues(const AppActivity &a)
{
    return {
        {"start_ms", ColumnCodec::toMs(a.startDate)},
        {"end_ms", ColumnCodec::toMs(a.endDate)},
        {"application_id", a.applicationID.rawValue},
        {"window_title", ColumnCodec::optionalString(a.windowTitle)},
        {"document_path", ColumnCodec::optionalString(a.documentPath)},
        {"document_title", ColumnCodec::optionalString(a.documentTitle)},
        {"path_components", ColumnCodec::stringList(a.pathComponents)},
        {"is_private", a.isPrivate},
        {"project_id", ColumnCodec::optionalId(a.projectID)},
        {"device_id", ColumnCodec::optionalId(a.deviceID)},
        {"is_sample", a.isSample},
    };
}

// The title is capped here as well as in insertTaskActivity: this place covers updateTaskActivity,
// the other makes the returned entry agree with the stored row. The deletion mark is among the
// columns, so an update writes whatever the entry holds for it.
DatabaseMutator::RowValues taskActivityValues(const TaskActivity &t)
{
    return {
        {"start_ms", ColumnCodec::toMs(t.startDate)},
        {"end_ms", ColumnCodec::optionalMs(t.endDate)},
        {"title", ColumnCodec::optionalString(cappedToStoredLength(t.title))},
        {"notes", ColumnCodec::optionalString(t.notes)},
        {"project_id", ColumnCodec::optionalId(t.projectID)},
        {"billing_status", t.billingStatus ? QVariant(t.billingStatus->rawValue()) : QVariant()},
        {"is_running", t.isRunning},
        {"device_id", ColumnCodec::optionalId(t.deviceID)},
        {"is_sample", t.isSample},
        {"property_bag", ColumnCodec::jsonText(t.propertyBag)},
        {"created_ms", ColumnCodec::toMs(t.createdAt)},
        {"modified_ms", ColumnCodec::toMs(t.modifiedAt)},
        {"deleted_ms", ColumnCodec::optionalMs(t.deletedAt)},
    };
}

// list_position orders a project among its siblings, rule_list_position orders it among the
// projects of its team whatever their parent. The two are independent of each other.
DatabaseMutator::RowValues projectValues(const Project &p)
{
    return {
        {"membership_id", ColumnCodec::optionalId(p.membershipID)},
        {"parent_id", ColumnCodec::optionalId(p.parentID)},
        {"list_position", p.listPosition},
        {"title", p.title},
        {"color", p.color},
        {"productivity_score", p.productivityScore},
        {"predicate", optionalPredicate(p.predicate)},
        {"rule_list_position", p.ruleListPosition},
        {"is_archived", p.isArchived},
        {"is_sample", p.isSample},
        {"property_bag", ColumnCodec::jsonText(p.propertyBag)},
        {"created_ms", ColumnCodec::toMs(p.createdAt)},
        {"modified_ms", ColumnCodec::toMs(p.modifiedAt)},
    };
}

DatabaseMutator::RowValues filterValues(const Filter &f)
{
    return {
        {"parent_id", ColumnCodec::optionalId(f.parentID)},
        {"list_position", f.listPosition},
        {"title", f.title},
        {"predicate", optionalPredicate(f.predicate)},
        {"is_sample", f.isSample},
        {"property_bag", ColumnCodec::jsonText(f.propertyBag)},
        {"created_ms", ColumnCodec::toMs(f.createdAt)},
        {"modified_ms", ColumnCodec::toMs(f.modifiedAt)},
    };
}

// The deletion mark is written as well, so updateIntegration needs an object that reflects the
// stored row.
DatabaseMutator::RowValues integrationValues(const Integration &i)
{
    return {
        {"descriptor", i.descriptor},
        {"title", ColumnCodec::optionalString(i.title)},
        {"configuration", ColumnCodec::jsonText(i.configuration)},
        {"status", i.status},
        {"created_ms", ColumnCodec::toMs(i.createdAt)},
        {"modified_ms", ColumnCodec::toMs(i.modifiedAt)},
        {"deleted_ms", ColumnCodec::optionalMs(i.deletedAt)},
    };
}

// Order and duplicates are kept; the callers then loop over plain numbers, which is what the row
// methods take.
template <class Id>
std::vector<qint64> rawIDs(const std::vector<Id> &ids)
{
    std::vector<qint64> raw;
    raw.reserve(ids.size());
    for (const Id &id : ids)
        raw.push_back(id.rawValue);
    return raw;
}

} // namespace

// now is taken once, so rows created or modified through the same mutator carry the same time,
// however long the work lasts.
DatabaseMutator::DatabaseMutator(PotentiallyMutableDatabase &database, SQLiteConnection &connection, QDateTime now)
    : m_database(database), m_connection(connection), m_now(std::move(now))
{
}

// Images gathered so far are dropped too: a step lacking the later changes would restore just a
// part of the mutation. The map goes with them because it holds indexes into the rows.
void DatabaseMutator::disableUndo()
{
    m_undoEnabled = false;
    m_step.rows.clear();
    m_captured.clear();
}

// Hands over the images and starts an empty step. Clearing m_captured matters: a leftover entry
// would make the next change to that row look captured already and lead to an index that no longer
// exists. Whether undo is enabled stays as it was.
UndoStep DatabaseMutator::takeUndoStep()
{
    UndoStep step = std::move(m_step);
    m_step = UndoStep();
    m_captured.clear();
    return step;
}

// mark is a number of images to keep. With mark 2 and five images, those at indexes 4, 3 and 2 go,
// newest first, so the indexes that m_captured holds for the first two stay right.
void DatabaseMutator::rollBackUndoTo(size_t mark)
{
    // Images of rows first touched before the mark may have grown since (more columns);
    // extra columns restored to their old values are harmless, as the savepoint rolled them back.
    while (m_step.rows.size() > mark) {
        const auto &row = m_step.rows.back();
        // Has to come before pop_back, since row refers to the element that pop_back destroys.
        m_captured.remove(qMakePair(int(row.table), row.id));
        m_step.rows.pop_back();
    }
}

// Keeps the given order. An exception leaves the loop, so the later mutations are not applied
// while the earlier ones have already written; rolling those back is left to the caller.
void DatabaseMutator::applyAny(const std::vector<EntityMutation> &mutations)
{
    for (const EntityMutation &mutation : mutations)
        mutation.enforcePermissionsAndApply(*this);
}

// MARK: Generic rows

UndoStep::RowImage *DatabaseMutator::capturedImage(DatabaseTable table, qint64 id)
{
    const auto it = m_captured.constFind(qMakePair(int(table), id));
    // The pointer leads into a vector whose elements may move on push_back, so callers take the
    // address again after adding an image.
    return it == m_captured.cend() ? nullptr : &m_step.rows[it.value()];
}

// Runs after the INSERT, when the id is known. An image already there is kept: if the row was
// deleted earlier in this mutation and restoreRow brings it back, its Deleted image still
// describes the state before the mutation.
void DatabaseMutator::captureInsertion(DatabaseTable table, qint64 id)
{
    if (!m_undoEnabled || capturedImage(table, id))
        return;
    m_captured.insert(qMakePair(int(table), id), m_step.rows.size());
    m_step.rows.push_back({table, id, UndoStep::RowImage::Kind::Inserted, {}, {}});
}

// Must run before the UPDATE, as it reads the old values from the row itself. One image gathers
// the columns of several updates: after a change of title, a change of title and color reads and
// adds color alone, so the title kept is the one from before the first change.
void DatabaseMutator::captureUpdate(DatabaseTable table, qint64 id, const std::vector<int> &columns)
{
    if (!m_undoEnabled)
        return;
    UndoStep::RowImage *image = capturedImage(table, id);
    // An inserted row is undone by deleting it, and a deleted one already has its full image, so
    // neither needs old values of single columns.
    if (image && image->kind != UndoStep::RowImage::Kind::Updated)
        return;
    std::vector<int> missing;
    for (int column : columns) {
        if (!image || std::find(image->columns.begin(), image->columns.end(), column) == image->columns.end())
            missing.push_back(column);
    }
    if (missing.empty())
        return;
    // Only the columns about to change: reading whole rows (with their texts) dominated large
    // reassignments.
    const TableDefinition &definition = tableDefinition(table);
    std::string sql = "SELECT ";
    for (size_t i = 0; i < missing.size(); ++i) {
        if (i)
            sql += ", ";
        sql += definition.columns[size_t(missing[i])];
    }
    sql.append(" FROM ").append(definition.name).append(" WHERE id = ?1");
    auto s = m_connection.statement(sql);
    s->bind(1, id);
    // Without such a row the UPDATE that follows changes nothing, so there is nothing to remember.
    if (!s->step())
        return;
    if (!image) {
        // The size before push_back is the index the new image is about to get.
        m_captured.insert(qMakePair(int(table), id), m_step.rows.size());
        m_step.rows.push_back({table, id, UndoStep::RowImage::Kind::Updated, {}, {}});
        image = &m_step.rows.back();
    }
    // Columns not changed yet in this mutation still hold their values from before it.
    for (size_t i = 0; i < missing.size(); ++i) {
        image->columns.push_back(missing[i]);
        image->values.push_back(s->value(int(i)));
    }
}

// Runs before the DELETE and keeps the whole row, since undo has to insert it again. An Updated
// image is turned into a Deleted one in place: if the title went from A to B and the row is then
// deleted, the table yields B, the image still holds A, and A goes into the full copy.
void DatabaseMutator::captureDeletion(DatabaseTable table, qint64 id)
{
    if (!m_undoEnabled)
        return;
    UndoStep::RowImage *image = capturedImage(table, id);
    // A row inserted in this same mutation keeps its Inserted image: it did not exist before, so
    // undo has nothing to bring back.
    if (image && image->kind != UndoStep::RowImage::Kind::Updated)
        return;
    auto current = readRow(table, id);
    if (!current)
        return;
    if (image) {
        // Earlier updates of this mutation already overwrote some columns; their old values win.
        for (size_t i = 0; i < image->columns.size(); ++i)
            (*current)[size_t(image->columns[i])] = image->values[i];
    } else {
        m_captured.insert(qMakePair(int(table), id), m_step.rows.size());
        m_step.rows.push_back({table, id, UndoStep::RowImage::Kind::Deleted, {}, {}});
        image = &m_step.rows.back();
    }
    // The image now lists positions 0 to n-1 with the values in the same order. restoreRow refuses
    // a Deleted image whose column count differs from the table's.
    image->kind = UndoStep::RowImage::Kind::Deleted;
    image->columns.clear();
    for (int i = 0; i < int(current->size()); ++i)
        image->columns.push_back(i);
    image->values = std::move(*current);
}

// The values follow definition.columns and leave out the id, so a column's position is also its
// index in the result; captureDeletion relies on that. A missing row gives nullopt.
std::optional<std::vector<QVariant>> DatabaseMutator::readRow(DatabaseTable table, qint64 id)
{
    const TableDefinition &definition = tableDefinition(table);
    std::string sql = "SELECT ";
    for (size_t i = 0; i < definition.columns.size(); ++i) {
        if (i)
            sql += ", ";
        sql += definition.columns[i];
    }
    sql += std::string(" FROM ") + definition.name + " WHERE id = ?1";
    auto s = m_connection.statement(sql);
    s->bind(1, id);
    if (!s->step())
        return std::nullopt;
    std::vector<QVariant> values;
    values.reserve(definition.columns.size());
    for (int i = 0; i < int(definition.columns.size()); ++i)
        values.push_back(s->value(i));
    return values;
}

// Columns not named in values are left to the table's defaults. Names go into the SQL text while
// values are bound: for columns a and b the text ends in (a, b) VALUES (?1, ?2).
qint64 DatabaseMutator::insertRow(DatabaseTable table, const RowValues &values)
{
    const TableDefinition &definition = tableDefinition(table);
    columnIndexes(definition, values);
    std::string sql = std::string("INSERT INTO ") + definition.name + " (";
    std::string placeholders;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) {
            sql += ", ";
            placeholders += ", ";
        }
        sql += values[i].first;
        placeholders.append("?").append(std::to_string(i + 1));
    }
    sql += ") VALUES (" + placeholders + ")";
    // SQLite does not accept an empty column list, so a row without values needs its own form.
    if (values.empty())
        sql = std::string("INSERT INTO ") + definition.name + " DEFAULT VALUES";
    auto s = m_connection.statement(sql);
    for (size_t i = 0; i < values.size(); ++i)
        s->bind(int(i + 1), values[i].second);
    s->run();
    // Read before anything else inserts on this connection, because a further INSERT would change
    // the answer.
    const qint64 id = m_connection.lastInsertRowId();
    m_touched.insert(table);
    captureInsertion(table, id);
    return id;
}

// Answers whether the row exists; callers turn false into notFound or ignore it. The values take
// ?1 to ?n and the id takes ?n+1: two changes give SET a = ?1, b = ?2 WHERE id = ?3.
bool DatabaseMutator::updateRow(DatabaseTable table, qint64 id, const RowValues &changes)
{
    const TableDefinition &definition = tableDefinition(table);
    const std::vector<int> columns = columnIndexes(definition, changes);
    // A SET without assignments would be a syntax error, so the row is merely looked up, and
    // neither captured nor counted as touched.
    if (changes.empty())
        return readRow(table, id).has_value();
    captureUpdate(table, id, columns);
    std::string sql = std::string("UPDATE ") + definition.name + " SET ";
    for (size_t i = 0; i < changes.size(); ++i) {
        if (i)
            sql += ", ";
        sql.append(changes[i].first).append(" = ?").append(std::to_string(i + 1));
    }
    sql.append(" WHERE id = ?").append(std::to_string(changes.size() + 1));
    auto s = m_connection.statement(sql);
    for (size_t i = 0; i < changes.size(); ++i)
        s->bind(int(i + 1), changes[i].second);
    s->bind(int(changes.size() + 1), id);
    s->run();
    // SQLite counts the rows matched by the WHERE even if the new values equal the old, so this
    // says that the row exists, not that it now differs. The count belongs to the latest writing
    // statement and has to be read right after run.
    const bool existed = m_connection.changes() > 0;
    if (existed)
        m_touched.insert(table);
    return existed;
}

// Answers whether there was a row. Deletion goes by single id so that captureDeletion can keep the
// row; a plain DELETE over many rows would bypass both the undo step and m_touched.
bool DatabaseMutator::deleteRow(DatabaseTable table, qint64 id)
{
    const TableDefinition &definition = tableDefinition(table);
    captureDeletion(table, id);
    auto s = m_connection.statement(std::string("DELETE FROM ") + definition.name + " WHERE id = ?1");
    s->bind(1, id);
    s->run();
    const bool existed = m_connection.changes() > 0;
    if (existed)
        m_touched.insert(table);
    return existed;
}

// Plays one image back. It goes through deleteRow and updateRow, or captures by itself, so with
// undo enabled the reversal gathers images of its own and can be reversed in turn. The image is
// checked first because its column numbers index definition.columns.
void DatabaseMutator::restoreRow(const UndoStep::RowImage &image)
{
    const TableDefinition &definition = tableDefinition(image.table);
    if (image.columns.size() != image.values.size())
        throw DatabaseError(DatabaseError::Kind::Other, QStringLiteral("An undo image does not fit its table."));
    for (int column : image.columns) {
        if (column < 0 || size_t(column) >= definition.columns.size())
            throw DatabaseError(DatabaseError::Kind::Other, QStringLiteral("An undo image does not fit its table."));
    }
    switch (image.kind) {
    // The row may be gone already, for example when it was inserted and deleted within one
    // mutation; deleteRow then answers false and nothing happens.
    case UndoStep::RowImage::Kind::Inserted:
        deleteRow(image.table, image.id);
        return;
    case UndoStep::RowImage::Kind::Updated: {
        // A row someone else removed meanwhile stays removed.
        RowValues changes;
        for (size_t i = 0; i < image.columns.size(); ++i)
            changes.push_back({definition.columns[size_t(image.columns[i])], image.values[i]});
        updateRow(image.table, image.id, changes);
        return;
    }
    case UndoStep::RowImage::Kind::Deleted: {
        // An image with some columns missing could not fill the row again.
        if (image.columns.size() != definition.columns.size())
            throw DatabaseError(DatabaseError::Kind::Other, QStringLiteral("An undo image does not fit its table."));
        // The row gets its former id back, so ids held in other rows fit again. REPLACE covers an
        // id that was taken in the meantime: the row found there gives way instead of making the
        // INSERT fail.
        std::string sql = std::string("INSERT OR REPLACE INTO ") + definition.name + " (id";
        std::string placeholders = "?1";
        for (size_t i = 0; i < definition.columns.size(); ++i) {
            sql += std::string(", ") + definition.columns[i];
            // ?1 is the id, so the column at index 0 takes ?2, the next one ?3 and so on.
            placeholders.append(", ?").append(std::to_string(i + 2));
        }
        sql += ") VALUES (" + placeholders + ")";
        auto s = m_connection.statement(sql);
        s->bind(1, image.id);
        for (size_t i = 0; i < image.values.size(); ++i)
            s->bind(int(i + 2), image.values[size_t(i)]);
        s->run();
        m_touched.insert(image.table);
        captureInsertion(image.table, image.id);
        return;
    }
    }
}

// MARK: Permissions

std::optional<TeamMembership> DatabaseMutator::teamMembership(Identifier<TeamMembership> id)
{
    auto s = m_connection.statement(
        "SELECT team_name, permissions, shared_operations, is_active, bills_time FROM team_memberships WHERE id = ?1");
    s->bind(1, id.rawValue);
    if (!s->step())
        return std::nullopt;
    TeamMembership m;
    m.id = id;
    m.name = s->text(0);
    m.permissions = quint32(s->int64(1));
    m.sharedOperations = quint32(s->int64(2));
    m.isActive = s->int64(3) != 0;
    m.billsTime = s->int64(4) != 0;
    return m;
}

void DatabaseMutator::requirePermission(const std::optional<Identifier<TeamMembership>> &membershipID,
                                        TeamMembership::Permission permission)
{
    // An item without a membership is personal and needs no permission. For a team's item the
    // membership must exist, be active and grant the permission; it is read anew on each call, so
    // a change made earlier in the same mutation already counts.
    if (!membershipID)
        return;
    const auto membership = teamMembership(*membershipID);
    if (!membership || !membership->isActive) {
        throw DatabaseError(DatabaseError::Kind::PermissionDenied,
                            VTR("You are no longer a member of the team that owns this item.",
                                "Database: Error: Change refused because the team membership is gone."));
    }
    if (!membership->hasPermission(permission)) {
        throw DatabaseError(DatabaseError::Kind::PermissionDenied,
                            VTRF("You do not have permission to make this change in the team “%@”.",
                                 "Database: Error: Change refused by the team's permissions.", membership->name));
    }
}

// MARK: Applications

Identifier<Application> DatabaseMutator::applicationID(const std::optional<QString> &bundleIdentifier,
                                                       const std::optional<QString> &executable, const std::optional<QString> &title)
{
    {
        // IS instead of = because either part may be NULL, and NULL = NULL is not true in SQL: an
        // application known by its executable alone would be inserted again on each call. If
        // several rows match, the lowest id wins, so repeated lookups agree.
        auto find = m_connection.statement("SELECT id, title FROM applications WHERE bundle_identifier IS ?1 AND "
                                           "executable IS ?2 ORDER BY id LIMIT 1");
        find->bind(1, bundleIdentifier).bind(2, executable);
        if (find->step()) {
            const qint64 id = find->int64(0);
            const auto storedTitle = find->optionalText(1);
            // Ends the read before the same table is updated. storedTitle was taken out
            // beforehand, as the row is no longer available after the reset.
            find->reset();
            // A caller without a title leaves the stored one alone; a different title replaces it
            // under the same id.
            if (title && storedTitle != title)
                updateRow(DatabaseTable::Applications, id, {{"title", *title}});
            return Identifier<Application>(id);
        }
    }
    return Identifier<Application>(
        insertRow(DatabaseTable::Applications, {{"bundle_identifier", ColumnCodec::optionalString(bundleIdentifier)},
                                                {"title", ColumnCodec::optionalString(title)},
                                                {"executable", ColumnCodec::optionalString(executable)}}));
}

// MARK: App activities

AppActivity DatabaseMutator::insertAppActivity(AppActivity activity)
{
    // Equal start and end are allowed, so an activity may have zero length. Validity is tested
    // first because comparing an invalid date would tell nothing useful.
    if (!activity.startDate.isValid() || !activity.endDate.isValid() || activity.endDate < activity.startDate)
        invalid(VTR("An activity cannot end before it starts.", "Database: Error: Activity with an invalid time span."));
    if (activity.applicationID.rawValue <= 0)
        invalid(VTR("An activity needs an application.", "Database: Error: Activity without an application."));
    // Filled in on the local copy before the insert, so the returned activity shows the device
    // that was stored along with its new id.
    if (!activity.deviceID)
        activity.deviceID = m_database.currentDeviceID();
    activity.id = Identifier<AppActivity>(insertRow(DatabaseTable::AppActivities, appActivityValues(activity)));
    return activity;
}

// Replaces the whole activity, unlike setProjectOfAppActivities. The device is taken as given; the
// default of insertAppActivity is not applied here.
void DatabaseMutator::updateAppActivity(const AppActivity &activity)
{
    if (!activity.startDate.isValid() || !activity.endDate.isValid() || activity.endDate < activity.startDate)
        invalid(VTR("An activity cannot end before it starts.", "Database: Error: Activity with an invalid time span."));
    if (!updateRow(DatabaseTable::AppActivities, activity.id.rawValue, appActivityValues(activity)))
        notFound(VTR("The activity no longer exists.", "Database: Error: Activity not found."));
}

// No project clears the assignment. The answer of updateRow is dropped, so ids that no longer
// exist are passed over without an error.
void DatabaseMutator::setProjectOfAppActivities(std::optional<Identifier<Project>> projectID,
                                                const std::vector<Identifier<AppActivity>> &ids)
{
    const QVariant value = ColumnCodec::optionalId(projectID);
    for (qint64 id : rawIDs(ids))
        updateRow(DatabaseTable::AppActivities, id, {{"project_id", value}});
}

// Removes the rows themselves, so that just the undo images can bring them back, whereas
// deleteTaskActivities merely marks its rows. Missing ids are passed over.
void DatabaseMutator::deleteAppActivities(const std::vector<Identifier<AppActivity>> &ids)
{
    for (qint64 id : rawIDs(ids))
        deleteRow(DatabaseTable::AppActivities, id);
}

// MARK: Projects

std::vector<Project> DatabaseMutator::childrenOf(std::optional<Identifier<Project>> parentID,
                                                 std::optional<Identifier<TeamMembership>> membershipID)
{
    // Without a parent this gives top-level projects, without a membership personal ones, because
    // IS matches NULL with NULL. The id as second sort key gives projects with equal positions a
    // fixed order.
    std::vector<Project> children;
    auto s = m_connection.statement(std::string("SELECT ") + Project::selectColumns()
                                    + " FROM projects WHERE parent_id IS ?1 AND membership_id IS ?2 "
                                      "ORDER BY list_position, id");
    s->bind(1, parentID ? QVariant(parentID->rawValue) : QVariant());
    s->bind(2, membershipID ? QVariant(membershipID->rawValue) : QVariant());
    while (s->step())
        children.push_back(Project::fromRow(*s));
    return children;
}

// Gives children, grandchildren and so on, in no promised order. UNION, unlike UNION ALL, drops
// ids found before, so the recursion ends even if the stored parents form a loop.
std::vector<Identifier<Project>> DatabaseMutator::descendants(Identifier<Project> id)
{
    std::vector<Identifier<Project>> result;
    auto s = m_connection.statement("WITH RECURSIVE tree(id) AS (SELECT id FROM projects WHERE parent_id = ?1 "
                                    "UNION SELECT p.id FROM projects p JOIN tree ON p.parent_id = tree.id) SELECT id FROM tree");
    s->bind(1, id.rawValue);
    while (s->step())
        result.emplace_back(s->int64(0));
    return result;
}

// One past the highest position, not the number of siblings: positions 0, 1 and 4 give 5, so gaps
// do not lead to a position already in use. MAX over no rows is NULL, which COALESCE turns into 0
// for the first child.
qint64 DatabaseMutator::nextListPosition(std::optional<Identifier<Project>> parentID,
                                         std::optional<Identifier<TeamMembership>> membershipID)
{
    auto s = m_connection.statement(
        "SELECT COALESCE(MAX(list_position) + 1, 0) FROM projects WHERE parent_id IS ?1 AND membership_id IS ?2");
    s->bind(1, parentID ? QVariant(parentID->rawValue) : QVariant());
    s->bind(2, membershipID ? QVariant(membershipID->rawValue) : QVariant());
    return s->step() ? s->int64(0) : 0;
}

// Same arithmetic as nextListPosition, but over the projects of the team at any depth, or over the
// personal ones when there is no membership.
qint64 DatabaseMutator::nextRuleListPosition(std::optional<Identifier<TeamMembership>> membershipID)
{
    auto s = m_connection.statement("SELECT COALESCE(MAX(rule_list_position) + 1, 0) FROM projects WHERE membership_id IS ?1");
    s->bind(1, membershipID ? QVariant(membershipID->rawValue) : QVariant());
    return s->step() ? s->int64(0) : 0;
}

Project DatabaseMutator::insertProject(std::optional<Identifier<TeamMembership>> membershipID, const QString &title,
                                       std::optional<Identifier<Project>> parentID, std::optional<qint64> listPosition,
                                       const QString &color, double productivityScore, bool isSample,
                                       const std::optional<StoredPredicate> &predicate,
                                       const PropertyBagFieldValuePairs &propertyBagFieldValuePairs)
{
    // Nothing is written until the checks have passed. Without a list position the project goes to
    // the end of its siblings; a given position is stored as it is, and siblings are not shifted
    // to make room. In the rule list the new project goes to the end in either case.
    checkScore(productivityScore);
    if (title.trimmed().isEmpty())
        invalid(VTR("A project needs a title.", "Database: Error: Project without a title."));
    if (parentID) {
        auto s = m_connection.statement("SELECT membership_id FROM projects WHERE id = ?1");
        s->bind(1, parentID->rawValue);
        if (!s->step())
            notFound(VTR("The parent project no longer exists.", "Database: Error: Parent project not found."));
        const auto parentMembership = s->optionalInt64(0);
        // Both sides are compared as optional numbers, so a personal project fits a personal
        // parent and a team's project fits a parent of that same team.
        if (parentMembership != (membershipID ? std::optional<qint64>(membershipID->rawValue) : std::nullopt))
            invalid(VTR("A sub-project must belong to the same team as its parent.", "Database: Error: Parent project of another team."));
    }
    Project project;
    project.membershipID = membershipID;
    project.parentID = parentID;
    project.listPosition = listPosition.value_or(nextListPosition(parentID, membershipID));
    project.title = title;
    project.color = color;
    project.productivityScore = productivityScore;
    project.predicate = predicate;
    project.ruleListPosition = nextRuleListPosition(membershipID);
    project.isSample = isSample;
    project.propertyBag = propertyBag(propertyBagFieldValuePairs);
    project.createdAt = m_now;
    project.modifiedAt = m_now;
    project.id = Identifier<Project>(insertRow(DatabaseTable::Projects, projectValues(project)));
    return project;
}

// Writes the project's columns in full. The new modification time goes into a local copy, so the
// caller's object keeps the old one.
void DatabaseMutator::updateProject(const Project &project)
{
    checkScore(project.productivityScore);
    if (project.title.trimmed().isEmpty())
        invalid(VTR("A project needs a title.", "Database: Error: Project without a title."));
    if (project.parentID) {
        if (*project.parentID == project.id)
            invalid(VTR("A project cannot be its own parent.", "Database: Error: Project moved into itself."));
        // With A above B above C, moving A under C would close a loop: none of the three could be
        // reached from the top level any more, and a walk up the parents would not end. The case
        // of A under A is handled just before, as descendants starts below the project.
        const auto below = descendants(project.id);
        if (std::find(below.begin(), below.end(), *project.parentID) != below.end())
            invalid(
                VTR("A project cannot be moved into one of its sub-projects.", "Database: Error: Project moved into its own sub-project."));
    }
    Project updated = project;
    updated.modifiedAt = m_now;
    if (!updateRow(DatabaseTable::Projects, project.id.rawValue, projectValues(updated)))
        notFound(VTR("The project no longer exists.", "Database: Error: Project not found."));
}

// Deletes the project with its whole subtree and leaves activities and time entries in place
// without a project. These are released one by one through updateRow, so the undo step can put
// them back under their project.
void DatabaseMutator::deleteProject(Identifier<Project> id)
{
    std::vector<Identifier<Project>> doomed = descendants(id);
    doomed.push_back(id);
    for (const auto &projectID : doomed) {
        for (const char *table : {"app_activities", "task_activities"}) {
            // The ids are collected before the first update: changing project_id while a SELECT
            // that filters on it is still stepping would leave it open which rows it visits.
            std::vector<qint64> rows;
            {
                auto s = m_connection.statement(std::string("SELECT id FROM ") + table + " WHERE project_id = ?1");
                s->bind(1, projectID.rawValue);
                while (s->step())
                    rows.push_back(s->int64(0));
            }
            const auto kind = std::strcmp(table, "app_activities") == 0 ? DatabaseTable::AppActivities : DatabaseTable::TaskActivities;
            for (qint64 row : rows)
                updateRow(kind, row, {{"project_id", QVariant()}});
        }
        deleteRow(DatabaseTable::Projects, projectID.rawValue);
    }
}

// Copies the project and, on request, the tree below it, but not the activities assigned to it.
// The copy goes to the end of its siblings under a changed title, while copied children keep their
// titles and list positions.
Project DatabaseMutator::duplicateProject(Identifier<Project> id, std::optional<Identifier<TeamMembership>> membershipID,
                                          bool includeChildren)
{
    const auto original = Project::fetch(m_database, id);
    if (!original)
        notFound(VTR("The project no longer exists.", "Database: Error: Project not found."));
    // insertProject refuses a parent of another team, so a copy made for another team becomes a
    // top-level project there.
    const std::optional<Identifier<Project>> parentID = original->membershipID == membershipID ? original->parentID : std::nullopt;
    const QString title = VTRF("%@ Copy", "Database: Title of a duplicated project; %@ is the original title.", original->title);
    Project copy = insertProject(membershipID, title, parentID, std::nullopt, original->color, original->productivityScore,
                                 original->isSample, original->predicate, {});
    copy.propertyBag = original->propertyBag;
    copy.isArchived = original->isArchived;
    // insertProject takes neither an archived state nor a finished property bag, so both follow in
    // a second write. The row already has an Inserted image when undo is enabled, so this adds
    // nothing to the step.
    updateRow(DatabaseTable::Projects, copy.id.rawValue,
              {{"property_bag", ColumnCodec::jsonText(copy.propertyBag)}, {"is_archived", copy.isArchived}});
    if (includeChildren) {
        // Copy level by level so every child finds its copied parent.
        std::vector<std::pair<Identifier<Project>, Identifier<Project>>> pending = {{original->id, copy.id}};
        // The first copy hangs beside the original and not below it, so childrenOf does not meet
        // fresh copies and the loop runs out of work.
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            for (const Project &child : childrenOf(from, original->membershipID)) {
                Project childCopy = insertProject(membershipID, child.title, to, child.listPosition, child.color, child.productivityScore,
                                                  child.isSample, child.predicate, {});
                updateRow(DatabaseTable::Projects, childCopy.id.rawValue,
                          {{"property_bag", ColumnCodec::jsonText(child.propertyBag)}, {"is_archived", child.isArchived}});
                pending.emplace_back(child.id, childCopy.id);
            }
        }
    }
    return copy;
}

// Sorts one level by title and numbers it 0, 1, 2 and so on. Rows already at their place are not
// written, which keeps both the writes and the undo step small.
void DatabaseMutator::sortChildrenAlphabetically(std::optional<Identifier<Project>> parentID,
                                                 std::optional<Identifier<TeamMembership>> membershipID, bool recursively,
                                                 bool sortArchivedLast)
{
    std::vector<Project> children = childrenOf(parentID, membershipID);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare by their number, so "Task 2" comes before "Task 10"; a plain text order would
    // reverse them.
    collator.setNumericMode(true);
    // Titles differing just in case compare as equal and keep their former order, because the sort
    // is stable. With sortArchivedLast the archived state decides first, so archived projects form
    // a sorted block of their own at the end.
    std::stable_sort(children.begin(), children.end(), [&](const Project &a, const Project &b) {
        if (sortArchivedLast && a.isArchived != b.isArchived)
            return !a.isArchived;
        return collator.compare(a.title, b.title) < 0;
    });
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].listPosition != qint64(i))
            updateRow(DatabaseTable::Projects, children[i].id.rawValue, {{"list_position", qint64(i)}});
    }
    // Goes by the ids in children, so it does not matter that their listPosition fields still hold
    // the old numbers.
    if (recursively) {
        for (const Project &child : children)
            sortChildrenAlphabetically(child.id, membershipID, true, sortArchivedLast);
    }
}

void DatabaseMutator::sortChildrenAlphabetically(const ProjectWrapper &of, bool recursively, bool sortArchivedLast)
{
    sortChildrenAlphabetically(of.projectID(), of.membershipID(), recursively, sortArchivedLast);
}

// Copies personal projects with their subtrees into a team and moves their activities and time
// entries to the copies; the source projects themselves stay as they are. The ids are checked
// before the first write, so a missing project, or one that already belongs to a team, stops the
// call with nothing copied. The returned map leads from each source, descendants included, to the
// project that took its place.
std::map<Identifier<Project>, Identifier<Project>> DatabaseMutator::copyPrivateProjects(const std::vector<Identifier<Project>> &ids,
                                                                                        const TeamMembership &to,
                                                                                        bool mergeWithExistingIfAvailable)
{
    std::map<Identifier<Project>, Identifier<Project>> copies;
    std::vector<Project> roots;
    for (const auto &id : ids) {
        const auto project = Project::fetch(m_database, id);
        if (!project)
            notFound(VTR("The project no longer exists.", "Database: Error: Project not found."));
        if (project->membershipID)
            invalid(VTR("Only personal projects can be migrated to a team.",
                        "Database: Error: Migrating a project that already belongs to a team."));
        roots.push_back(*project);
    }
    // A project whose ancestor is also chosen is copied with that ancestor.
    std::set<Identifier<Project>> chosen(ids.begin(), ids.end());
    std::erase_if(roots, [&](const Project &p) {
        // Climbs towards the top level. With A above B above C and just A and C chosen, C reaches
        // A by way of B and drops out of the roots; it is copied below A later.
        for (auto parent = p.parentID; parent;) {
            if (chosen.count(*parent))
                return true;
            const auto up = Project::fetch(m_database, *parent);
            parent = up ? up->parentID : std::nullopt;
        }
        return false;
    });

    // Titles must match exactly, case included, and under the same parent. If the team has the
    // title twice there, the first in list order is taken.
    auto findInTeam = [&](const QString &title, std::optional<Identifier<Project>> parent) -> std::optional<Project> {
        for (const Project &candidate : childrenOf(parent, to.id)) {
            if (candidate.title == title)
                return candidate;
        }
        return std::nullopt;
    };
    auto copyOne = [&](const Project &source, std::optional<Identifier<Project>> parent) {
        // An existing project is reused unchanged, so color, score, predicate and property bag of
        // the source are not carried over. Copies made earlier in this call count as existing too:
        // two roots with the same title end up in one project.
        if (mergeWithExistingIfAvailable) {
            if (auto existing = findInTeam(source.title, parent)) {
                copies[source.id] = existing->id;
                return existing->id;
            }
        }
        Project copy = insertProject(to.id, source.title, parent, std::nullopt, source.color, source.productivityScore, source.isSample,
                                     source.predicate, {});
        updateRow(DatabaseTable::Projects, copy.id.rawValue,
                  {{"property_bag", ColumnCodec::jsonText(source.propertyBag)}, {"is_archived", source.isArchived}});
        copies[source.id] = copy.id;
        return copy.id;
    };

    for (const Project &root : roots) {
        // Roots land at the team's top level, whatever parent they had among the personal
        // projects, hence the empty optional. Further down the pair holds the copied or reused
        // parent.
        std::vector<std::pair<Project, std::optional<Identifier<Project>>>> pending = {{root, std::nullopt}};
        while (!pending.empty()) {
            // Taken as a copy and not by reference, because pop_back destroys the element.
            auto [source, parent] = pending.back();
            pending.pop_back();
            const auto target = copyOne(source, parent);
            for (const Project &child : childrenOf(source.id, std::nullopt))
                pending.emplace_back(child, target);
        }
    }
    // Runs once copies is complete, so descendants are covered as well. As in deleteProject, the
    // ids are read first, since the update takes rows out of the SELECT's own condition.
    for (const auto &[from, target] : copies) {
        for (DatabaseTable table : {DatabaseTable::AppActivities, DatabaseTable::TaskActivities}) {
            std::vector<qint64> rows;
            {
                auto s = m_connection.statement(std::string("SELECT id FROM ") + tableDefinition(table).name + " WHERE project_id = ?1");
                s->bind(1, from.rawValue);
                while (s->step())
                    rows.push_back(s->int64(0));
            }
            for (qint64 row : rows)
                updateRow(table, row, {{"project_id", target.rawValue}});
        }
    }
    return copies;
}

// ordered has to be the complete rule list of the team, or the new numbers could clash with those
// of the projects left out. Its ruleListPosition values must be the stored ones, because they
// decide which rows are written.
void DatabaseMutator::renumberRuleList(std::optional<Identifier<TeamMembership>> membershipID, const std::vector<Project> &ordered)
{
    Q_UNUSED(membershipID);
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (ordered[i].ruleListPosition != qint64(i))
            updateRow(DatabaseTable::Projects, ordered[i].id.rawValue, {{"rule_list_position", qint64(i)}});
    }
}

// position counts in the list without the moved projects. For A B C D, moving D and B to position
// 1 leaves A C and gives A D B C: the moved ones follow the order of ids, not their former order.
void DatabaseMutator::moveProjectsToRuleListPosition(qint64 position, const std::vector<Identifier<Project>> &ids,
                                                     std::optional<Identifier<TeamMembership>> membershipID)
{
    std::vector<Project> all;
    {
        auto s = m_connection.statement(std::string("SELECT ") + Project::selectColumns()
                                        + " FROM projects WHERE membership_id IS ?1 ORDER BY rule_list_position, id");
        s->bind(1, membershipID ? QVariant(membershipID->rawValue) : QVariant());
        while (s->step())
            all.push_back(Project::fromRow(*s));
    }
    std::vector<Project> moved;
    for (const auto &id : ids) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const Project &p) { return p.id == id; });
        // Skips ids outside this team's list, and repeated ids, as a project inserted twice would
        // be given two positions.
        if (it != all.end() && std::none_of(moved.begin(), moved.end(), [&](const Project &p) { return p.id == id; }))
            moved.push_back(*it);
    }
    std::erase_if(
        all, [&](const Project &p) { return std::any_of(moved.begin(), moved.end(), [&](const Project &m) { return m.id == p.id; }); });
    // A position out of range goes to the nearer end: -3 becomes 0, and with two projects left 9
    // becomes 2, which appends.
    const auto at = size_t(std::clamp<qint64>(position, 0, qint64(all.size())));
    all.insert(all.begin() + qsizetype(at), moved.begin(), moved.end());
    renumberRuleList(membershipID, all);
}

void DatabaseMutator::moveProjectsWithRulesToEndOfRuleList(std::optional<Identifier<TeamMembership>> membershipID)
{
    std::vector<Project> all;
    {
        auto s = m_connection.statement(std::string("SELECT ") + Project::selectColumns()
                                        + " FROM projects WHERE membership_id IS ?1 ORDER BY rule_list_position, id");
        s->bind(1, membershipID ? QVariant(membershipID->rawValue) : QVariant());
        while (s->step())
            all.push_back(Project::fromRow(*s));
    }
    // Projects with at least one rule come first and those without any follow. Both groups keep
    // their inner order, which a plain partition would not promise.
    std::stable_partition(all.begin(), all.end(), [](const Project &p) { return p.predicateRuleCount() > 0; });
    renumberRuleList(membershipID, all);
}

// MARK: Time entries

namespace {
// A running entry has no end and a stopped one needs it, unless it is marked as deleted. An end
// equal to the start is accepted. The start is checked first because the comparison relies on it.
void checkTaskActivity(const TaskActivity &entry)
{
    if (!entry.startDate.isValid())
        invalid(VTR("A time entry needs a start.", "Database: Error: Time entry without a start."));
    if (entry.endDate && *entry.endDate < entry.startDate)
        invalid(VTR("A time entry cannot end before it starts.", "Database: Error: Time entry with an invalid span."));
    if (entry.isRunning && entry.endDate)
        invalid(VTR("A running time entry has no end yet.", "Database: Error: Running time entry with an end."));
    if (!entry.isRunning && !entry.endDate && !entry.deletedAt)
        invalid(VTR("A time entry that is not running needs an end.", "Database: Error: Stopped time entry without end."));
}
} // namespace

TaskActivity DatabaseMutator::insertTaskActivity(TaskActivity entry)
{
    // Comes before the running entry is stopped, so an entry that is refused leaves the running
    // one alone.
    checkTaskActivity(entry);
    // Ends the previous entry where the new one begins: one running since 9:00 ends at 10:00 when
    // the new one starts at 10:00. This keeps a second entry from running beside it.
    if (entry.isRunning)
        stopRunningTaskActivity(entry.startDate);
    if (!entry.deviceID)
        entry.deviceID = m_database.currentDeviceID();
    entry.title = cappedToStoredLength(entry.title);
    // Replaces whatever times the caller filled in, and the returned entry shows the stored ones.
    entry.createdAt = m_now;
    entry.modifiedAt = m_now;
    entry.id = Identifier<TaskActivity>(insertRow(DatabaseTable::TaskActivities, taskActivityValues(entry)));
    return entry;
}

// Writes the entry in full, its creation time and deletion mark included, so it should start from
// the stored entry. Just the modification time is set here, on a copy.
void DatabaseMutator::updateTaskActivity(const TaskActivity &entry)
{
    checkTaskActivity(entry);
    TaskActivity updated = entry;
    updated.modifiedAt = m_now;
    if (!updateRow(DatabaseTable::TaskActivities, entry.id.rawValue, taskActivityValues(updated)))
        notFound(VTR("The time entry no longer exists.", "Database: Error: Time entry not found."));
}

// The rows stay in the table with deleted_ms set. Ids for which the fetch finds nothing are passed
// over.
void DatabaseMutator::deleteTaskActivities(const std::vector<Identifier<TaskActivity>> &ids)
{
    for (const auto &id : ids) {
        const auto entry = TaskActivity::fetch(m_database, id, false);
        if (!entry)
            continue;
        RowValues changes = {{"deleted_ms", ColumnCodec::toMs(m_now)}, {"modified_ms", ColumnCodec::toMs(m_now)}};
        // A running entry is stopped along with the deletion, or the deleted row would stay marked
        // as running. max keeps the span valid for a start in the future: start 10:05 and m_now
        // 10:00 store 10:05 as the end.
        if (entry->isRunning) {
            changes.push_back({"is_running", false});
            changes.push_back({"end_ms", ColumnCodec::toMs(std::max(m_now, entry->startDate))});
        }
        updateRow(DatabaseTable::TaskActivities, id.rawValue, changes);
    }
}

// Writes the title column directly and not through taskActivityValues, so it has to cap the length
// itself.
void DatabaseMutator::setTitleOfTaskActivities(const std::optional<QString> &title, const std::vector<Identifier<TaskActivity>> &ids)
{
    for (qint64 id : rawIDs(ids))
        updateRow(DatabaseTable::TaskActivities, id,
                  {{"title", ColumnCodec::optionalString(cappedToStoredLength(title))}, {"modified_ms", ColumnCodec::toMs(m_now)}});
}

// Leaves the billing status as it is: the project has a say in it when startTaskActivity creates
// an entry, and setBillingStatusOfTaskActivities changes it afterwards.
void DatabaseMutator::setProjectOfTaskActivities(std::optional<Identifier<Project>> projectID,
                                                 const std::vector<Identifier<TaskActivity>> &ids)
{
    for (qint64 id : rawIDs(ids))
        updateRow(DatabaseTable::TaskActivities, id,
                  {{"project_id", ColumnCodec::optionalId(projectID)}, {"modified_ms", ColumnCodec::toMs(m_now)}});
}

void DatabaseMutator::setBillingStatusOfTaskActivities(const std::optional<BillingStatus> &status,
                                                       const std::vector<Identifier<TaskActivity>> &ids)
{
    const QVariant value = status ? QVariant(status->rawValue()) : QVariant();
    for (qint64 id : rawIDs(ids))
        updateRow(DatabaseTable::TaskActivities, id, {{"billing_status", value}, {"modified_ms", ColumnCodec::toMs(m_now)}});
}

// Looks for the nearest override on the way up: if just the grandparent has one, the loop passes
// the project and its parent and stops there. The outcome, empty when no override was found or no
// project was given, goes to SyncedPreferencesHolder together with preferences and teams, and the
// decision is made there.
std::optional<BillingStatus> DatabaseMutator::billingStatusForNewTimeEntries(std::optional<Identifier<Project>> projectID)
{
    const SyncedPreferencesHolder preferences = SyncedPreferencesHolder::fetch(m_database);
    const TeamMembershipsHolder teams(TeamMembership::fetchAll(m_database));
    // A sub-project without a setting of its own bills as its parent does; the walk is bounded
    // in case the stored tree holds a loop.
    std::optional<QString> projectStatus;
    for (int depth = 0; projectID && !projectStatus && depth < 64; ++depth) {
        const auto project = Project::fetch(m_database, *projectID);
        // A parent id that leads nowhere ends the walk without an error, as if no override had
        // been found.
        if (!project)
            break;
        projectStatus = project->billingStatusOverride();
        projectID = project->parentID;
    }
    return SyncedPreferencesHolder::billingStatusForNewTimeEntries(&preferences, &teams, projectStatus);
}

// Just fills in an entry; insertTaskActivity checks it, stops the previous one and adds device and
// times. The billing status is settled now and stored with the entry.
TaskActivity DatabaseMutator::startTaskActivity(const std::optional<QString> &title, std::optional<Identifier<Project>> projectID,
                                                const QDateTime &start)
{
    TaskActivity entry;
    entry.startDate = start;
    entry.title = title;
    entry.projectID = projectID;
    entry.billingStatus = billingStatusForNewTimeEntries(projectID);
    entry.isRunning = true;
    return insertTaskActivity(entry);
}

// Answers the stopped entry, or nothing when none was running. An end before the start is raised
// to the start: started at 10:00 and stopped with 9:58, the entry is stored as 10:00 to 10:00 and
// so keeps the rule of checkTaskActivity.
std::optional<TaskActivity> DatabaseMutator::stopRunningTaskActivity(const QDateTime &end)
{
    auto running = TaskActivity::fetchRunning(m_database);
    if (!running)
        return std::nullopt;
    running->isRunning = false;
    running->endDate = std::max(end, running->startDate);
    updateRow(DatabaseTable::TaskActivities, running->id.rawValue,
              {{"is_running", false}, {"end_ms", ColumnCodec::toMs(*running->endDate)}, {"modified_ms", ColumnCodec::toMs(m_now)}});
    return running;
}

// MARK: Filters

Filter DatabaseMutator::insertFilter(const QString &title, const std::optional<StoredPredicate> &predicate, bool isSample,
                                     const PropertyBagFieldValuePairs &propertyBagFieldValuePairs)
{
    if (title.trimmed().isEmpty())
        invalid(VTR("A filter needs a title.", "Database: Error: Filter without a title."));
    Filter filter;
    filter.title = title;
    filter.predicate = predicate;
    filter.isSample = isSample;
    filter.propertyBag = propertyBag(propertyBagFieldValuePairs);
    filter.createdAt = m_now;
    filter.modifiedAt = m_now;
    {
        // Looks at top-level filters alone, because a new filter has no parent; updateFilter can
        // put it below another one later.
        auto s = m_connection.statement("SELECT COALESCE(MAX(list_position) + 1, 0) FROM filters WHERE parent_id IS NULL");
        filter.listPosition = s->step() ? s->int64(0) : 0;
    }
    filter.id = Identifier<Filter>(insertRow(DatabaseTable::Filters, filterValues(filter)));
    return filter;
}

// Writes the filter in full, parent and list position included. An id that matches no row raises
// an error instead of creating the filter.
void DatabaseMutator::updateFilter(const Filter &filter)
{
    if (filter.title.trimmed().isEmpty())
        invalid(VTR("A filter needs a title.", "Database: Error: Filter without a title."));
    if (filter.parentID && *filter.parentID == filter.id)
        invalid(VTR("A filter cannot be its own parent.", "Database: Error: Filter moved into itself."));
    Filter updated = filter;
    updated.modifiedAt = m_now;
    if (!updateRow(DatabaseTable::Filters, filter.id.rawValue, filterValues(updated)))
        notFound(VTR("The filter no longer exists.", "Database: Error: Filter not found."));
}

// Works from the leaves up: the filters below go first, then the filter itself. Their ids are
// collected beforehand, so the SELECT is finished when the recursion deletes from the same table.
void DatabaseMutator::deleteFilter(Identifier<Filter> id)
{
    std::vector<qint64> children;
    {
        auto s = m_connection.statement("SELECT id FROM filters WHERE parent_id = ?1");
        s->bind(1, id.rawValue);
        while (s->step())
            children.push_back(s->int64(0));
    }
    for (qint64 child : children)
        deleteFilter(Identifier<Filter>(child));
    deleteRow(DatabaseTable::Filters, id.rawValue);
}

// MARK: Integrations

Integration DatabaseMutator::insertIntegration(Integration integration)
{
    // The descriptor is the single field required here. Times and id supplied by the caller are
    // replaced.
    if (integration.descriptor.isEmpty())
        invalid(VTR("An integration needs a kind.", "Database: Error: Integration without a kind."));
    integration.createdAt = m_now;
    integration.modifiedAt = m_now;
    integration.id = Identifier<Integration>(insertRow(DatabaseTable::Integrations, integrationValues(integration)));
    return integration;
}

void DatabaseMutator::updateIntegration(const Integration &integration)
{
    Integration updated = integration;
    updated.modifiedAt = m_now;
    if (!updateRow(DatabaseTable::Integrations, integration.id.rawValue, integrationValues(updated)))
        notFound(VTR("The integration no longer exists.", "Database: Error: Integration not found."));
}

// Keeps the row, so integration projects that refer to it by id still find it. The caller chooses
// the deletion date while modified_ms takes m_now, and the two may differ.
void DatabaseMutator::softDeleteIntegration(Identifier<Integration> id, const QDateTime &deletionDate)
{
    if (!updateRow(DatabaseTable::Integrations, id.rawValue,
                   {{"deleted_ms", ColumnCodec::toMs(deletionDate)}, {"modified_ms", ColumnCodec::toMs(m_now)}}))
        notFound(VTR("The integration no longer exists.", "Database: Error: Integration not found."));
}

// The id of the integration is taken as given, without a lookup here. The answer is the same
// project with its new id.
IntegrationProject DatabaseMutator::insertIntegrationProject(IntegrationProject project)
{
    project.id = Identifier<IntegrationProject>(
        insertRow(DatabaseTable::IntegrationProjects, {{"integration_id", project.integrationID.rawValue},
                                                       {"external_id", ColumnCodec::optionalString(project.externalID)},
                                                       {"title", ColumnCodec::optionalString(project.title)},
                                                       {"is_hidden", project.isHidden}}));
    return project;
}

// MARK: Synced preferences and memberships

void DatabaseMutator::setSyncedPreference(const QString &key, const std::optional<QJsonValue> &value)
{
    // updateRow and deleteRow work by id, so the key is first turned into one. Going through them
    // puts preference changes into the undo step as well.
    std::optional<qint64> existing;
    {
        auto s = m_connection.statement("SELECT id FROM synced_preferences WHERE key = ?1");
        s->bind(1, key);
        if (s->step())
            existing = s->int64(0);
    }
    // No value removes the preference, and removing one that is not stored does nothing. A JSON
    // null is a value of its own and is stored as [null].
    if (!value) {
        if (existing)
            deleteRow(DatabaseTable::SyncedPreferences, *existing);
        return;
    }
    // QJsonDocument holds an array or an object, not a bare value, so the value is wrapped: true
    // is stored as [true], and a reader has to take the first element.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact));
    if (existing)
        updateRow(DatabaseTable::SyncedPreferences, *existing, {{"value", text}});
    else
        insertRow(DatabaseTable::SyncedPreferences, {{"key", key}, {"value", text}});
}

TeamMembership DatabaseMutator::insertTeamMembership(TeamMembership membership)
{
    // permissions and sharedOperations are widened to qint64, so a set highest bit does not turn
    // into a minus sign; teamMembership narrows them back to 32 bits.
    membership.id = Identifier<TeamMembership>(
        insertRow(DatabaseTable::TeamMemberships, {{"team_name", membership.name},
                                                   {"permissions", qint64(membership.permissions)},
                                                   {"shared_operations", qint64(membership.sharedOperations)},
                                                   {"is_active", membership.isActive},
                                                   {"bills_time", membership.billsTime}}));
    return membership;
}

// Removes the row instead of setting is_active to false; requirePermission then refuses changes
// for this id in the same way as for an inactive membership. An unknown id is passed over.
void DatabaseMutator::deleteTeamMembership(Identifier<TeamMembership> id)
{
    deleteRow(DatabaseTable::TeamMemberships, id.rawValue);
}

} // namespace VantryDatabase
