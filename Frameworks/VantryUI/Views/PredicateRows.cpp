#include "Frameworks/VantryUI/Views/PredicateRows.h"

#include "Platform/Foundation/Localization.h"

#include <QJsonArray>

namespace VantryUI {

using VantryDatabase::Predicate;

const QList<PredicateRows::KeyChoice> &PredicateRows::keyChoices()
{
    static const QList<KeyChoice> choices{
        {Key::AnyText, VTR("Any text", "Rule Editor: Title of the key that tests every text of an activity.")},
        {Key::ApplicationTitle, VTR("Application", "Rule Editor: Title of the key that tests the application's name.")},
        {Key::WindowTitle, VTR("Window title", "Rule Editor: Title of the key that tests the window title.")},
        {Key::DocumentTitle, VTR("Document title", "Rule Editor: Title of the key that tests the document title.")},
        {Key::DocumentPath, VTR("Document path or web address", "Rule Editor: Title of the key that tests the document's path.")},
        {Key::PathComponents, VTR("Folder path", "Rule Editor: Title of the key that tests the path components.")},
        {Key::BundleIdentifier, VTR("Application identifier", "Rule Editor: Title of the key that tests the application's identifier.")},
        {Key::TaskTitle, VTR("Time entry title", "Rule Editor: Title of the key that tests a time entry's title.")},
    };
    return choices;
}

const QList<PredicateRows::Comparison> &PredicateRows::textComparisons()
{
    static const QList<Comparison> comparisons{Comparison::Contains, Comparison::DoesNotContain, Comparison::Equals,
                                               Comparison::NotEquals, Comparison::BeginsWith, Comparison::EndsWith,
                                               Comparison::Matches};
    return comparisons;
}

QString PredicateRows::comparisonTitle(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Contains:
        return VTR("contains", "Rule Editor: Comparison.");
    case Comparison::DoesNotContain:
        return VTR("does not contain", "Rule Editor: Comparison.");
    case Comparison::Equals:
        return VTR("is", "Rule Editor: Comparison.");
    case Comparison::NotEquals:
        return VTR("is not", "Rule Editor: Comparison.");
    case Comparison::BeginsWith:
        return VTR("begins with", "Rule Editor: Comparison.");
    case Comparison::EndsWith:
        return VTR("ends with", "Rule Editor: Comparison.");
    case Comparison::Matches:
        return VTR("matches the pattern", "Rule Editor: Comparison.");
    default:
        break;
    }
    return QString();
}

namespace {

std::optional<PredicateRows::Row> rowFrom(const QJsonObject &object)
{
    if (object.contains(QStringLiteral("subpredicates")) || !object.value(QStringLiteral("value")).isString())
        return std::nullopt;
    PredicateRows::Row row;
    row.key = Predicate::keyFromIdentifier(object.value(QStringLiteral("key")).toString());
    row.comparison = Predicate::comparisonFromIdentifier(object.value(QStringLiteral("comparison")).toString());
    row.value = object.value(QStringLiteral("value")).toString();
    const auto &keys = PredicateRows::keyChoices();
    const bool knownKey = std::any_of(keys.begin(), keys.end(), [&](const auto &choice) { return choice.key == row.key; });
    if (!knownKey || !PredicateRows::textComparisons().contains(row.comparison))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<PredicateRows> PredicateRows::from(const VantryDatabase::StoredPredicate &stored)
{
    const QJsonObject &json = stored.json();
    PredicateRows rules;
    if (json.isEmpty())
        return rules;
    if (!json.contains(QStringLiteral("subpredicates"))) {
        const auto row = rowFrom(json);
        if (!row)
            return std::nullopt;
        rules.rows.append(*row);
        return rules;
    }
    const QString op = json.value(QStringLiteral("operator")).toString();
    if (op == u"and")
        rules.op = Operator::And;
    else if (op == u"or")
        rules.op = Operator::Or;
    else
        return std::nullopt;
    for (const QJsonValue &sub : json.value(QStringLiteral("subpredicates")).toArray()) {
        const auto row = rowFrom(sub.toObject());
        if (!row)
            return std::nullopt;
        rules.rows.append(*row);
    }
    return rules;
}

std::optional<VantryDatabase::StoredPredicate> PredicateRows::toStored() const
{
    if (rows.isEmpty())
        return std::nullopt;
    std::vector<Predicate> comparisons;
    for (const Row &row : rows)
        comparisons.push_back(Predicate::comparison(row.key, row.comparison, row.value));
    return Predicate::compound(op, std::move(comparisons)).toStored();
}

int PredicateRows::firstIncompleteRow() const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value.trimmed().isEmpty())
            return i;
    return -1;
}

} // namespace VantryUI
