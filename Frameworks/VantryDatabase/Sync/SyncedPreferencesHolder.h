#pragma once

#include "Frameworks/VantryDatabase/Entities/ConcreteDefaultBillingStatus.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace VantryDatabase {

class DatabaseMutator;
class TeamMembershipsHolder;

// Preferences kept in the database, so that they follow the user's account.
class SyncedPreferencesHolder {
public:
    static const QString defaultBillingStatusKey;

    explicit SyncedPreferencesHolder(QHash<QString, QJsonValue> values) : m_values(std::move(values)) { }

    std::optional<QJsonValue> value(const QString &key) const;
    std::optional<DefaultBillingStatus> defaultBillingStatus() const;
    // The stored status, made valid for the user's teams: a team that bills rules out "none"
    // (then "billable" applies). Nothing when no status is stored.
    std::optional<DefaultBillingStatus> sanitizedDefaultBillingStatus(const TeamMembershipsHolder *teamMembershipsHolder) const;
    // Writes the status (absent removes it) through the mutation's mutator.
    void setDefaultBillingStatus(const std::optional<DefaultBillingStatus> &status, DatabaseMutator &on) const;

private:
    QHash<QString, QJsonValue> m_values;
};

} // namespace VantryDatabase
