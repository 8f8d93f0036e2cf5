#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"

namespace VantryDatabase {

const QString SyncedPreferencesHolder::defaultBillingStatusKey = QStringLiteral("defaultBillingStatus");

std::optional<QJsonValue> SyncedPreferencesHolder::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return it.value();
}

std::optional<DefaultBillingStatus> SyncedPreferencesHolder::defaultBillingStatus() const
{
    const auto stored = value(defaultBillingStatusKey);
    if (!stored || !stored->isString())
        return std::nullopt;
    return DefaultBillingStatus(stored->toString());
}

std::optional<DefaultBillingStatus> SyncedPreferencesHolder::sanitizedDefaultBillingStatus(
    const TeamMembershipsHolder *teamMembershipsHolder) const
{
    auto status = defaultBillingStatus();
    if (!status)
        return std::nullopt;
    if (teamMembershipsHolder && teamMembershipsHolder->hasTeamThatBills() && *status == ConcreteDefaultBillingStatus::None)
        return DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable);
    return status;
}

void SyncedPreferencesHolder::setDefaultBillingStatus(const std::optional<DefaultBillingStatus> &status, DatabaseMutator &on) const
{
    on.setSyncedPreference(defaultBillingStatusKey, status ? std::optional<QJsonValue>(QJsonValue(status->rawValue())) : std::nullopt);
}

} // namespace VantryDatabase
