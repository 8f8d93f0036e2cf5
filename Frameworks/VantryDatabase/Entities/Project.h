#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace VantryDatabase {

class Database;
class DatabaseMutator;
class EntityMutation;
class SQLiteStatement;
struct TeamMembership;

using PropertyBagFieldValuePairs = std::vector<std::pair<QString, QJsonValue>>;

// A node of the project tree, personal (no membership) or owned by a team membership. Its
// predicate is the rule that assigns matching activities to it; ruleListPosition orders the
// rules (a higher position is tried first).
struct Project {
    Identifier<Project> id;
    std::optional<Identifier<TeamMembership>> membershipID;
    std::optional<Identifier<Project>> parentID;
    qint64 listPosition = 0;
    QString title;
    QString color;
    // From -1 (distracting) to 1 (productive).
    double productivityScore = 0;
    std::optional<StoredPredicate> predicate;
    qint64 ruleListPosition = 0;
    bool isArchived = false;
    bool isSample = false;
    QJsonObject propertyBag;
    QDateTime createdAt;
    QDateTime modifiedAt;

    // The property-bag key of the billing status the project's new time entries start with (a
    // time entry's raw status); absent or empty: the default billing status.
    static inline const QString billingStatusPropertyBagKey = QStringLiteral("billingStatus");
    std::optional<QString> billingStatusOverride() const;

    int predicateRuleCount() const { return predicate ? predicate->ruleCount() : 0; }
    bool operator==(const Project &) const = default;

    static std::vector<Project> fetchAll(const Database &db);
    static std::optional<Project> fetch(const Database &db, Identifier<Project> id);

    // Changes, applied to a mutator directly or through enforcePermissionsAndApply.
    static EntityMutation SetTitle(const QString &title, const Project &project);
    static EntityMutation SetIsArchived(bool isArchived, const Project &project);
    static EntityMutation SetColor(const QString &color, const Project &project);
    static EntityMutation SetProductivityScore(double score, const Project &project);
    static EntityMutation SetParent(std::optional<Identifier<Project>> parentID, const Project &project);
    // Moves the projects, in the given order, to position among the rule list of the
    // membership's projects (none: the personal ones), renumbering the others around them.
    static EntityMutation MoveToRuleListPosition(qint64 position, std::vector<Identifier<Project>> projectIDs,
                                                 std::optional<Identifier<TeamMembership>> membershipID);

    // Writes the project's rule (none removes it).
    void setPredicate(DatabaseMutator &mutator, const std::optional<StoredPredicate> &predicate) const;

    // A new project with the given values; apply hands back the stored project.
    struct Create {
        std::optional<Identifier<TeamMembership>> membershipID;
        QString title;
        std::optional<Identifier<Project>> parentID;
        std::optional<qint64> listPosition;
        QString color;
        double productivityScore = 0;
        bool isSample = false;
        std::optional<StoredPredicate> predicate;
        PropertyBagFieldValuePairs propertyBagFieldValuePairs;

        Project apply(DatabaseMutator &mutator) const;
        Project enforcePermissionsAndApply(DatabaseMutator &mutator) const;
    };

    static const char *selectColumns();
    static Project fromRow(const SQLiteStatement &row, int first = 0);
};

} // namespace VantryDatabase
