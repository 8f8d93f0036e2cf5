/*
 * Reads the preferences into a snapshot and derives the billing default from it in steps: raw
 * value, typed status, status adjusted to the teams, then "billable" as the fallback. The static
 * functions also take a null holder or null teams. Writing goes to the mutator and leaves the
 * snapshot as it is, so a new value shows only after another fetch.
 */
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Store/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace VantryDatabase {

const QString SyncedPreferencesHolder::defaultBillingStatusKey = QStringLiteral("defaultBillingStatus");

SyncedPreferencesHolder SyncedPreferencesHolder::fetch(const Database &db)
{
    QHash<QString, QJsonValue> values;
    db.read([&](SQLiteConnection &c) {
        auto s = c.statement("SELECT key, value FROM synced_preferences");
        while (s->step()) {
            // Values are stored as a one-element array, so any JSON value round-trips.
            const auto array = QJsonDocument::fromJson(s->text(1).toUtf8()).array();
            // Text that does not parse, or is not an array, also gives an empty array here. So [5]
            // yields 5, while a bare 5 or [] leaves the key out as if it were not stored.
            if (!array.isEmpty())
                values.insert(s->text(0), array.first());
        }
    });
    return SyncedPreferencesHolder(std::move(values));
}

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
    // A value of another JSON type counts as not stored, so callers reach their fallback instead
    // of a status with empty text.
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
    // Changes the answer, not the stored value: "none" applies again once no team bills. Without
    // teams the status passes unchanged.
    if (teamMembershipsHolder && teamMembershipsHolder->hasTeamThatBills() && *status == ConcreteDefaultBillingStatus::None)
        return DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable);
    return status;
}

void SyncedPreferencesHolder::setDefaultBillingStatus(const std::optional<DefaultBillingStatus> &status, DatabaseMutator &on) const
{
    // An absent status is handed on as an absent value, not as a JSON null.
    on.setSyncedPreference(defaultBillingStatusKey, status ? std::optional<QJsonValue>(QJsonValue(status->rawValue())) : std::nullopt);
}

DefaultBillingStatus SyncedPreferencesHolder::effectiveDefaultBillingStatus(const SyncedPreferencesHolder *preferences,
                                                                            const TeamMembershipsHolder *teamMembershipsHolder)
{
    const auto stored = preferences ? preferences->sanitizedDefaultBillingStatus(teamMembershipsHolder) : std::nullopt;
    return stored.value_or(DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable));
}

bool SyncedPreferencesHolder::showsBillingStatus(const SyncedPreferencesHolder *preferences,
                                                 const TeamMembershipsHolder *teamMembershipsHolder)
{
    // Asks for the effective status, so a stored "none" still answers true when a team bills.
    return !(effectiveDefaultBillingStatus(preferences, teamMembershipsHolder) == ConcreteDefaultBillingStatus::None);
}

std::optional<BillingStatus> SyncedPreferencesHolder::billingStatusForNewTimeEntries(const SyncedPreferencesHolder *preferences,
                                                                                     const TeamMembershipsHolder *teamMembershipsHolder,
                                                                                     const std::optional<QString> &projectBillingStatus)
{
    const DefaultBillingStatus status = effectiveDefaultBillingStatus(preferences, teamMembershipsHolder);
    // Tested before the project's status: under an effective "none", even a project that sets one
    // gives nothing.
    if (status == ConcreteDefaultBillingStatus::None)
        return std::nullopt;
    // A status of spaces alone counts as unset; any other text is passed on untrimmed.
    if (projectBillingStatus && !projectBillingStatus->trimmed().isEmpty())
        return BillingStatus(*projectBillingStatus);
    // The two statuses a default can name share their raw texts with a time entry's.
    return BillingStatus(status.rawValue());
}

} // namespace VantryDatabase
