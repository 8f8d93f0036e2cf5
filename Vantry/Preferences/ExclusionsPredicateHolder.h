#pragma once

#include "Vantry/Preferences/PredicateHolder.h"

#include <QVariantMap>

// The helper's exclusion rules as the predicate editor sees them. One shared instance serves the
// whole run; it keeps nothing itself.
class ExclusionsPredicateHolder final : public PredicateHolder {
public:
    static inline const QString setPredicateEventName = QStringLiteral("ExclusionsPredicateHolder.setPredicate");

    static ExclusionsPredicateHolder &shared();

    // HelperPreferences::exclusionsPredicate.
    std::optional<VantryDatabase::StoredPredicate> predicate() const override;
    // Logs the change as a sensitive usage event, then stores the new rules (nothing removes them).
    void setPredicate(const std::optional<VantryDatabase::StoredPredicate> &predicate) override;

    // What the usage event says of the rules: whether there are any, how many (on the log scale)
    // and which keys they test; never the texts they compare with.
    static QVariantMap customAttributesForLoggingExclusionsPredicate(const std::optional<VantryDatabase::StoredPredicate> &predicate);

private:
    ExclusionsPredicateHolder() = default;
};
