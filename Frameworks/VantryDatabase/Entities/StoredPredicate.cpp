/*
 * Converts predicates between JSON text and objects, and counts their conditions by recursion.
 */
#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace VantryDatabase {

namespace {
int countRules(const QJsonObject &object, int depth)
{
    // Stored data may be hostile; a nesting this deep is not a predicate anyone wrote.
    if (depth > 64)
        return 0;
    const auto sub = object.value(QLatin1String("subpredicates"));
    // Any non-empty object without a subpredicates array is one condition. A group adds up its
    // members and does not count itself: two conditions beside a group of three give 5, and an
    // empty group gives 0.
    if (!sub.isArray())
        return object.isEmpty() ? 0 : 1;
    int count = 0;
    for (const auto &element : sub.toArray()) {
        if (element.isObject())
            count += countRules(element.toObject(), depth + 1);
    }
    return count;
}
} // namespace

std::optional<StoredPredicate> StoredPredicate::fromText(const QString &text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON with an array at the top is refused too, since the predicate is kept as an
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return StoredPredicate(document.object());
}

QString StoredPredicate::toText() const
{
    return QString::fromUtf8(QJsonDocument(m_json).toJson(QJsonDocument::Compact));
}

int StoredPredicate::ruleCount() const
{
    return countRules(m_json, 0);
}

} // namespace VantryDatabase
