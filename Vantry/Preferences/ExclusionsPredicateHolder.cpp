/*
 * Gives typed access to the exclusions predicate, which is stored as JSON in the helper's
 * preferences; the holder keeps no copy, so each read reflects the stored value. Setting it also
 * logs an event that describes the predicate's shape: its rule count and the keys it uses.
 */
#include "Vantry/Preferences/ExclusionsPredicateHolder.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

using VantryDatabase::StoredPredicate;
using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::HelperPreferences;

namespace {

void collectKeys(const QJsonObject &object, QSet<QString> &keys, int depth)
{
    // Bounds the recursion for deeply nested input: the root has depth 0, and objects below depth
    // 32 add no keys.
    if (depth > 32)
        return;
    if (object.contains(QStringLiteral("subpredicates"))) {
        for (const QJsonValue &sub : object.value(QStringLiteral("subpredicates")).toArray())
            collectKeys(sub.toObject(), keys, depth + 1);
        // A compound object contributes only its children's keys; a key of its own is not read.
        return;
    }
    const QString key = object.value(QStringLiteral("key")).toString();
    if (!key.isEmpty())
        keys.insert(key);
}

} // namespace

ExclusionsPredicateHolder &ExclusionsPredicateHolder::shared()
{
    static ExclusionsPredicateHolder holder;
    return holder;
}

std::optional<StoredPredicate> ExclusionsPredicateHolder::predicate() const
{
    const auto json = HelperPreferences::sharedInstance().exclusionsPredicate();
    if (!json)
        return std::nullopt;
    return StoredPredicate(*json);
}

void ExclusionsPredicateHolder::setPredicate(const std::optional<StoredPredicate> &predicate)
{
    // Logged on every call, even when the new predicate equals the stored one or is absent.
    AnalyticsWrapper::logEvent(setPredicateEventName, customAttributesForLoggingExclusionsPredicate(predicate),
                               AnalyticsWrapper::SamplingFrequency::always, VantryLegacy::AnalyticsFlag::sensitive);
    HelperPreferences::sharedInstance().setExclusionsPredicate(predicate ? std::optional(predicate->json()) : std::nullopt);
}

QVariantMap ExclusionsPredicateHolder::customAttributesForLoggingExclusionsPredicate(const std::optional<StoredPredicate> &predicate)
{
    QVariantMap attributes;
    attributes.insert(QStringLiteral("hasPredicate"), predicate.has_value());
    if (!predicate)
        return attributes;
    // The count is logged only as a rounded figure.
    attributes.insert(QStringLiteral("ruleCount"), AnalyticsWrapper::roundNumberToLogScale(predicate->ruleCount()));
    QSet<QString> keySet;
    collectKeys(predicate->json(), keySet, 0);
    QStringList keys(keySet.begin(), keySet.end());
    // A QSet has no fixed order, so sorting makes the same set of keys always yield the same text.
    std::sort(keys.begin(), keys.end());
    attributes.insert(QStringLiteral("keys"), keys.join(QLatin1Char(',')));
    return attributes;
}
