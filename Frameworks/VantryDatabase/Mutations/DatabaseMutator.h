#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Store/DatabaseTable.h"
#include "Frameworks/VantryDatabase/Entities/Filter.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Frameworks/VantryDatabase/Mutations/UndoStep.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace VantryDatabase {

class EntityMutation;
class PotentiallyMutableDatabase;
class ProjectWrapper;
class SQLiteConnection;

// The writer handed to a mutation. Everything it writes belongs to the mutation's one
// transaction; unless disableUndo() is called, it keeps the before-image of every row it
// touches, which becomes the mutation's undo step.
class DatabaseMutator {
public:
    using RowValues = std::vector<std::pair<const char *, QVariant>>;

    DatabaseMutator(PotentiallyMutableDatabase &database, SQLiteConnection &connection, QDateTime now);
    DatabaseMutator(const DatabaseMutator &) = delete;
    DatabaseMutator &operator=(const DatabaseMutator &) = delete;

    // The mutation leaves no undo step.
    void disableUndo();
    bool isUndoEnabled() const { return m_undoEnabled; }
    void setUndoActionName(const QString &name) { m_step.actionName = name; }
    QString undoActionName() const { return m_step.actionName; }

    PotentiallyMutableDatabase &database() const { return m_database; }
    SQLiteConnection &connection() const { return m_connection; }
    // The time the mutation started; every date it writes by default.
    QDateTime now() const { return m_now; }

    // Applies every change, checking permissions; the first that throws ends the mutation.
    void applyAny(const std::vector<EntityMutation> &mutations);

    // Throws DatabaseError (PermissionDenied) unless the membership grants permission. A
    // personal entity (no membership) is always the user's to change.
    void requirePermission(const std::optional<Identifier<TeamMembership>> &membershipID, TeamMembership::Permission permission);
    std::optional<TeamMembership> teamMembership(Identifier<TeamMembership> id);

    // Applications and devices.
    Identifier<Application> applicationID(const std::optional<QString> &bundleIdentifier, const std::optional<QString> &executable,
                                          const std::optional<QString> &title);

    // Recorded activities.
    AppActivity insertAppActivity(AppActivity activity);
    void updateAppActivity(const AppActivity &activity);
    void setProjectOfAppActivities(std::optional<Identifier<Project>> projectID, const std::vector<Identifier<AppActivity>> &ids);
    void deleteAppActivities(const std::vector<Identifier<AppActivity>> &ids);

    // Projects.
    Project insertProject(std::optional<Identifier<TeamMembership>> membershipID, const QString &title,
                          std::optional<Identifier<Project>> parentID, std::optional<qint64> listPosition, const QString &color,
                          double productivityScore, bool isSample, const std::optional<StoredPredicate> &predicate,
                          const PropertyBagFieldValuePairs &propertyBagFieldValuePairs);
    void updateProject(const Project &project);
    // Removes the project and its descendants; their activities and time entries keep no project.
    void deleteProject(Identifier<Project> id);
    Project duplicateProject(Identifier<Project> id, std::optional<Identifier<TeamMembership>> membershipID, bool includeChildren);
    // Renumbers the children of parent (none: the top level of membership) by title.
    void sortChildrenAlphabetically(std::optional<Identifier<Project>> parentID, std::optional<Identifier<TeamMembership>> membershipID,
                                    bool recursively, bool sortArchivedLast);
    void sortChildrenAlphabetically(const ProjectWrapper &of, bool recursively, bool sortArchivedLast);
    // Copies personal projects with their sub-projects into the team and moves their
    // activities and time entries to the copies. With merge, a project of the same title
    // under the same parent in the team is used instead of a copy. Answers old → new ids.
    std::map<Identifier<Project>, Identifier<Project>> copyPrivateProjects(const std::vector<Identifier<Project>> &ids,
                                                                           const TeamMembership &to, bool mergeWithExistingIfAvailable);
    void moveProjectsToRuleListPosition(qint64 position, const std::vector<Identifier<Project>> &ids,
                                        std::optional<Identifier<TeamMembership>> membershipID);
    // Moves the projects that have rules below all others in the rule order (they are tried
    // last), keeping their relative order.
    void moveProjectsWithRulesToEndOfRuleList(std::optional<Identifier<TeamMembership>> membershipID);

    // Time entries.
    TaskActivity insertTaskActivity(TaskActivity entry);
    void updateTaskActivity(const TaskActivity &entry);
    void deleteTaskActivities(const std::vector<Identifier<TaskActivity>> &ids);
    void setTitleOfTaskActivities(const std::optional<QString> &title, const std::vector<Identifier<TaskActivity>> &ids);
    void setProjectOfTaskActivities(std::optional<Identifier<Project>> projectID, const std::vector<Identifier<TaskActivity>> &ids);
    void setBillingStatusOfTaskActivities(const std::optional<BillingStatus> &status, const std::vector<Identifier<TaskActivity>> &ids);
    // The status a new time entry of the project starts with, from the Billing preferences and
    // the project's own setting as the mutation sees them (none while billing statuses are not
    // used).
    std::optional<BillingStatus> billingStatusForNewTimeEntries(std::optional<Identifier<Project>> projectID);
    // Starts a timer at start, with the default billing status; a timer already running stops
    // there.
    TaskActivity startTaskActivity(const std::optional<QString> &title, std::optional<Identifier<Project>> projectID,
                                   const QDateTime &start);
    // Stops the running timer at end; answers it, or nothing when none ran.
    std::optional<TaskActivity> stopRunningTaskActivity(const QDateTime &end);

    // Filters.
    Filter insertFilter(const QString &title, const std::optional<StoredPredicate> &predicate, bool isSample,
                        const PropertyBagFieldValuePairs &propertyBagFieldValuePairs);
    void updateFilter(const Filter &filter);
    void deleteFilter(Identifier<Filter> id);

    // Integrations.
    Integration insertIntegration(Integration integration);
    void updateIntegration(const Integration &integration);
    void softDeleteIntegration(Identifier<Integration> id, const QDateTime &deletionDate);
    IntegrationProject insertIntegrationProject(IntegrationProject project);

    // Synced preferences: a JSON value per key; nothing removes the key.
    void setSyncedPreference(const QString &key, const std::optional<QJsonValue> &value);

    // Team memberships, as sync delivers them.
    TeamMembership insertTeamMembership(TeamMembership membership);
    void deleteTeamMembership(Identifier<TeamMembership> id);

    // Generic row access, for the model's own code. Column names are the schema's, never
    // outside input; values are always bound.
    qint64 insertRow(DatabaseTable table, const RowValues &values);
    // Answers whether the row existed.
    bool updateRow(DatabaseTable table, qint64 id, const RowValues &changes);
    bool deleteRow(DatabaseTable table, qint64 id);
    std::optional<std::vector<QVariant>> readRow(DatabaseTable table, qint64 id);
    // Applies an undo image: removes, rewrites or puts back the row it describes.
    void restoreRow(const UndoStep::RowImage &image);

    const DatabaseTables &touchedTables() const { return m_touched; }
    // Marks a table as changed without a row write through this mutator (bulk copies).
    void markTouched(DatabaseTable table) { m_touched.insert(table); }
    UndoStep takeUndoStep();

    // Nested mutations share this mutator; a failed nested one rolls back to its savepoint.
    size_t undoMark() const { return m_step.rows.size(); }
    void rollBackUndoTo(size_t mark);

private:
    // Keeps what an update of columns or a deletion is about to overwrite.
    void captureUpdate(DatabaseTable table, qint64 id, const std::vector<int> &columns);
    void captureDeletion(DatabaseTable table, qint64 id);
    void captureInsertion(DatabaseTable table, qint64 id);
    UndoStep::RowImage *capturedImage(DatabaseTable table, qint64 id);
    std::vector<Identifier<Project>> descendants(Identifier<Project> id);
    std::vector<Project> childrenOf(std::optional<Identifier<Project>> parentID, std::optional<Identifier<TeamMembership>> membershipID);
    void renumberRuleList(std::optional<Identifier<TeamMembership>> membershipID, const std::vector<Project> &ordered);
    qint64 nextListPosition(std::optional<Identifier<Project>> parentID, std::optional<Identifier<TeamMembership>> membershipID);
    qint64 nextRuleListPosition(std::optional<Identifier<TeamMembership>> membershipID);

    PotentiallyMutableDatabase &m_database;
    SQLiteConnection &m_connection;
    QDateTime m_now;
    bool m_undoEnabled = true;
    UndoStep m_step;
    // Index into m_step.rows per captured row.
    QHash<QPair<int, qint64>, size_t> m_captured;
    DatabaseTables m_touched;
};

} // namespace VantryDatabase
