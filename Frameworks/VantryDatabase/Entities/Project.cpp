/*
 * Loads projects from SQLite and builds the changes made to them. One column list and one
 * positional decoder serve both fetches. A change to a single field becomes an EntityMutation
 * holding a copy of the caller's project; when it runs, it fetches the row again by that copy's
 * id, checks permission if enforcing, alters the fresh value and writes it back. The copy thus
 * supplies only the id, and its other fields, however stale, are not written. Creating projects
 * and reordering rules go straight to the mutator.
 */
#include "Frameworks/VantryDatabase/Entities/Project.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

std::optional<QString> Project::billingStatusOverride() const
{
    // A missing key or a value that is not a string means no override, and so does blank text.
    // Trimming serves only this test: "  " gives nothing, while " x " is returned with its spaces.
    const QJsonValue value = propertyBag.value(billingStatusPropertyBagKey);
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

namespace {
// Re-reads the project inside the mutation, so a change is checked against what is stored
// now rather than against a copy the caller held.
Project current(DatabaseMutator &mutator, const Project &project)
{
    // A project deleted since the caller read it ends the mutation here, before anything is
    // changed or written.
    auto stored = Project::fetch(mutator.database(), project.id);
    if (!stored)
        throw DatabaseError(DatabaseError::Kind::NotFound, VTR("The project no longer exists.", "Database: Error: Project not found."));
    return *stored;
}

// The project and the callback are captured by value, so the mutation does not depend on the
// caller's variables when it runs later.
EntityMutation projectChange(const QString &name, const Project &project, std::function<void(Project &)> change)
{
    return EntityMutation(name, [project, change = std::move(change)](DatabaseMutator &mutator, bool enforce) {
        Project stored = current(mutator, project);
        // The membership comes from the stored row, so a project that has since changed membership
        // is judged by its present one.
        if (enforce)
            mutator.requirePermission(stored.membershipID, TeamMembership::Permission::EditProjects);
        change(stored);
        mutator.updateProject(stored);
    });
}
} // namespace

// fromRow reads these columns by position, so the order here and its offsets 0 to 13 must change
// together.
const char *Project::selectColumns()
{
    return "id, membership_id, parent_id, list_position, title, color, productivity_score, predicate, "
           "rule_list_position, is_archived, is_sample, property_bag, created_ms, modified_ms";
}

// Column numbers count from first, so a project can be read from the middle of a wider row: with
// first = 3, the title comes from column 7.
Project Project::fromRow(const SQLiteStatement &row, int first)
{
    Project p;
    p.id = Identifier<Project>(row.int64(first));
    if (const auto membership = row.optionalInt64(first + 1))
        p.membershipID = Identifier<TeamMembership>(*membership);
    if (const auto parent = row.optionalInt64(first + 2))
        p.parentID = Identifier<Project>(*parent);
    p.listPosition = row.int64(first + 3);
    p.title = row.text(first + 4);
    p.color = row.text(first + 5);
    p.productivityScore = row.real(first + 6);
    // Text that is not a JSON object also leaves the predicate unset, so the project loads without
    // a rule instead of failing.
    if (const auto predicate = row.optionalText(first + 7))
        p.predicate = StoredPredicate::fromText(*predicate);
    p.ruleListPosition = row.int64(first + 8);
    p.isArchived = row.int64(first + 9) != 0;
    p.isSample = row.int64(first + 10) != 0;
    p.propertyBag = ColumnCodec::jsonObject(row.text(first + 11));
    p.createdAt = ColumnCodec::fromMs(row.int64(first + 12));
    p.modifiedAt = ColumnCodec::fromMs(row.int64(first + 13));
    return p;
}

std::vector<Project> Project::fetchAll(const Database &db)
{
    return db.read([](SQLiteConnection &c) {
        std::vector<Project> result;
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM projects ORDER BY id");
        while (s->step())
            result.push_back(fromRow(*s));
        return result;
    });
}

std::optional<Project> Project::fetch(const Database &db, Identifier<Project> id)
{
    // The return type is spelled out because the two returns, nullopt and a Project, would
    // otherwise deduce different types.
    return db.read([id](SQLiteConnection &c) -> std::optional<Project> {
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM projects WHERE id = ?1");
        s->bind(1, id.rawValue);
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

EntityMutation Project::SetTitle(const QString &title, const Project &project)
{
    return projectChange(VTR("Rename Project", "Undo: Name of renaming a project."), project, [title](Project &p) { p.title = title; });
}

EntityMutation Project::SetColor(const QString &color, const Project &project)
{
    return projectChange(VTR("Change Project Color", "Undo: Name of changing a project's colour."), project,
                         [color](Project &p) { p.color = color; });
}

EntityMutation Project::SetProductivityScore(double score, const Project &project)
{
    return projectChange(VTR("Change Productivity Score", "Undo: Name of changing a project's productivity score."), project,
                         [score](Project &p) { p.productivityScore = score; });
}

EntityMutation Project::SetParent(std::optional<Identifier<Project>> parentID, const Project &project)
{
    // An absent parentID clears the parent, which moves the project to the top level.
    return projectChange(VTR("Move Project", "Undo: Name of moving a project to another parent."), project,
                         [parentID](Project &p) { p.parentID = parentID; });
}

EntityMutation Project::SetIsArchived(bool isArchived, const Project &project)
{
    // The name follows the requested state, not the stored one, and is fixed when the mutation is
    // built.
    return EntityMutation(isArchived ? VTR("Archive Project", "Undo: Name of archiving a project.")
                                     : VTR("Unarchive Project", "Undo: Name of unarchiving a project."),
                          [isArchived, project](DatabaseMutator &mutator, bool enforce) {
                              Project stored = current(mutator, project);
                              if (enforce && stored.membershipID) {
                                  // Archiving is the user's own view unless the team shares it with everyone.
                                  const auto membership = mutator.teamMembership(*stored.membershipID);
                                  // A membership that cannot be found is treated like one that
                                  // shares archiving, so the permission is demanded rather than
                                  // skipped. Personal projects do not reach this test.
                                  if (!membership || membership->isOperationShared(TeamMembership::ScopeableOperation::ProjectArchiving))
                                      mutator.requirePermission(stored.membershipID, TeamMembership::Permission::EditProjects);
                              }
                              stored.isArchived = isArchived;
                              mutator.updateProject(stored);
                          });
}

EntityMutation Project::MoveToRuleListPosition(qint64 position, std::vector<Identifier<Project>> projectIDs,
                                               std::optional<Identifier<TeamMembership>> membershipID)
{
    return EntityMutation(VTR("Change Rule Order", "Undo: Name of reordering project rules."),
                          [position, ids = std::move(projectIDs), membershipID](DatabaseMutator &mutator, bool enforce) {
                              // Reordering the personal rules, with no membership given, needs no
                              // permission.
                              if (enforce && membershipID) {
                                  const auto membership = mutator.teamMembership(*membershipID);
                                  if (!membership || membership->isOperationShared(TeamMembership::ScopeableOperation::ProjectRuleOrder))
                                      mutator.requirePermission(membershipID, TeamMembership::Permission::EditProjects);
                              }
                              mutator.moveProjectsToRuleListPosition(position, ids, membershipID);
                          });
}

// Writes at once instead of returning a mutation. The object it is called on is const and keeps
// its old predicate, so callers must fetch again to see the new one.
void Project::setPredicate(DatabaseMutator &mutator, const std::optional<StoredPredicate> &newPredicate) const
{
    Project stored = current(mutator, *this);
    stored.predicate = newPredicate;
    mutator.updateProject(stored);
}

Project Project::Create::apply(DatabaseMutator &mutator) const
{
    return mutator.insertProject(membershipID, title, parentID, listPosition, color, productivityScore, isSample, predicate,
                                 propertyBagFieldValuePairs);
}

Project Project::Create::enforcePermissionsAndApply(DatabaseMutator &mutator) const
{
    // Must come before the insert. Its result is not used, so a refusal can stop the insert only
    // by throwing.
    mutator.requirePermission(membershipID, TeamMembership::Permission::EditProjects);
    return apply(mutator);
}

} // namespace VantryDatabase
