#pragma once

#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteDefaultBillingStatus.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace VantryDatabase {

class Database;
class DatabaseMutator;
class TeamMembershipsHolder;

// Preferences kept in the database, so that they follow the user's account.
class SyncedPreferencesHolder {
public:
    static const QString defaultBillingStatusKey;

    explicit SyncedPreferencesHolder(QHash<QString, QJsonValue> values) : m_values(std::move(values)) { }
    // The stored preferences as they are now (inside a mutation: as the mutation sees them).
    // Throws DatabaseError.
    static SyncedPreferencesHolder fetch(const Database &db);

    std::optional<QJsonValue> value(const QString &key) const;
    std::optional<DefaultBillingStatus> defaultBillingStatus() const;
    // The stored status, made valid for the user's teams: a team that bills rules out "none"
    // (then "billable" applies). Nothing when no status is stored.
    std::optional<DefaultBillingStatus> sanitizedDefaultBillingStatus(const TeamMembershipsHolder *teamMembershipsHolder) const;
    // Writes the status (absent removes it) through the mutation's mutator.
    void setDefaultBillingStatus(const std::optional<DefaultBillingStatus> &status, DatabaseMutator &on) const;

    // The default as the Billing pane shows it: the sanitized stored status, "billable" when
    // none is stored or there are no stored preferences at all.
    static DefaultBillingStatus effectiveDefaultBillingStatus(const SyncedPreferencesHolder *preferences,
                                                              const TeamMembershipsHolder *teamMembershipsHolder);
    // Whether billing statuses are used at all: not when the default is "none", which hides
    // every billing command and column.
    static bool showsBillingStatus(const SyncedPreferencesHolder *preferences, const TeamMembershipsHolder *teamMembershipsHolder);
    // The status a new time entry starts with: none while billing statuses are not used; else
    // the status its project (or the nearest ancestor that has one) sets, else the default's. A
    // status this version does not know is given as it is stored.
    static std::optional<BillingStatus> billingStatusForNewTimeEntries(const SyncedPreferencesHolder *preferences,
                                                                       const TeamMembershipsHolder *teamMembershipsHolder,
                                                                       const std::optional<QString> &projectBillingStatus = std::nullopt);

private:
    QHash<QString, QJsonValue> m_values;
};

} // namespace VantryDatabase
