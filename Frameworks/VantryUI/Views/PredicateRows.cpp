/*
 * Converts between a stored predicate and the flat list of rows an editor shows, and supplies the
 * keys, comparisons and titles for the editor's menus. The key table and the comparison list serve
 * twice: they fill the menus, and they decide in rowFrom whether a stored comparison can be edited
 * at all. Loading is all or nothing, since a rule shown with a row missing would be saved back
 * with a different meaning. Before saving, callers check firstIncompleteRow, because toStored does
 * not look at the texts.
 */
#include "Frameworks/VantryUI/Views/PredicateRows.h"

#include "Platform/Foundation/Localization.h"

#include <QJsonArray>

#include <algorithm>

namespace VantryUI {

using VantryDatabase::Predicate;

namespace {

// Every key a rule editor offers, in menu order, and what it serves.
struct KeyEntry {
    PredicateRows::KeyChoice choice;
    bool inRules;
    bool inExclusions;
};

// Built on the first call, so the titles are translated then and not during static initialisation,
// and they stay as they are for the run. A key that is not listed here is offered nowhere and
// makes a stored rule uneditable.
const QList<KeyEntry> &keyTable()
{
    using Key = PredicateRows::Key;
    static const QList<KeyEntry> table{
        {{Key::AnyText, VTR("Any text", "Rule Editor: Title of the key that tests every text of an activity.")}, true, true},
        {{Key::ApplicationTitle, VTR("Application", "Rule Editor: Title of the key that tests the application's name.")}, true, true},
        {{Key::BundleIdentifier, VTR("Application identifier", "Rule Editor: Title of the key that tests the application's identifier.")},
         true,
         true},
        {{Key::Executable, VTR("Program file", "Rule Editor: Title of the key that tests the program's executable.")}, true, true},
        {{Key::WindowTitle, VTR("Window title", "Rule Editor: Title of the key that tests the window title.")}, true, true},
        {{Key::DocumentTitle, VTR("Document title", "Rule Editor: Title of the key that tests the document title.")}, true, true},
        {{Key::DocumentPath, VTR("Document path or web address", "Rule Editor: Title of the key that tests the document's path.")},
         true,
         true},
        {{Key::PathComponents, VTR("Folder path", "Rule Editor: Title of the key that tests the path components.")}, true, true},
        {{Key::TaskTitle, VTR("Time entry title", "Rule Editor: Title of the key that tests a time entry's title.")}, true, false},
    };
    return table;
}

bool serves(const KeyEntry &entry, PredicateRows::Use use)
{
    return use == PredicateRows::Use::Rules ? entry.inRules : entry.inExclusions;
}

} // namespace

// Keeps the table's order. Exclusions get the first eight entries; the time entry title is left
// out, as it is marked for rules only.
QList<PredicateRows::KeyChoice> PredicateRows::keyChoices(Use use)
{
    QList<KeyChoice> choices;
    for (const KeyEntry &entry : keyTable()) {
        if (serves(entry, use))
            choices.append(entry.choice);
    }
    return choices;
}

// The use matters as well as the key: a rule that tests TaskTitle loads for Use::Rules but is
// refused for Use::Exclusions.
bool PredicateRows::accepts(Use use, Key key)
{
    const auto &table = keyTable();
    return std::any_of(table.begin(), table.end(), [&](const KeyEntry &entry) { return entry.choice.key == key && serves(entry, use); });
}

// Also the filter for loading: a comparison outside this list makes rowFrom give up. One added
// here needs a case in comparisonTitle too, or its title is empty.
const QList<PredicateRows::Comparison> &PredicateRows::textComparisons()
{
    static const QList<Comparison> comparisons{Comparison::Contains,  Comparison::DoesNotContain, Comparison::Equals,
                                               Comparison::NotEquals, Comparison::BeginsWith,     Comparison::EndsWith,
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

// Reads one comparison, or answers nothing if a row cannot express it: a nested group, a value
// that is missing or not a string, or a key or comparison the editor does not offer for this use.
// An empty string is let through; finding those is left to firstIncompleteRow.
std::optional<PredicateRows::Row> rowFrom(const QJsonObject &object, PredicateRows::Use use)
{
    if (object.contains(QStringLiteral("subpredicates")) || !object.value(QStringLiteral("value")).isString())
        return std::nullopt;
    PredicateRows::Row row;
    row.key = Predicate::keyFromIdentifier(object.value(QStringLiteral("key")).toString());
    row.comparison = Predicate::comparisonFromIdentifier(object.value(QStringLiteral("comparison")).toString());
    row.value = object.value(QStringLiteral("value")).toString();
    if (!PredicateRows::accepts(use, row.key) || !PredicateRows::textComparisons().contains(row.comparison))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<PredicateRows> PredicateRows::from(const VantryDatabase::StoredPredicate &stored, Use use)
{
    const QJsonObject &json = stored.json();
    PredicateRows rules;
    // An empty object means no rule yet, which is an editor without rows and not a failure. The
    // operator then keeps its default, Or.
    if (json.isEmpty())
        return rules;
    // A bare comparison without a group becomes a single row. The default Or does no harm there,
    // as "any" and "all" mean the same for one row.
    if (!json.contains(QStringLiteral("subpredicates"))) {
        const auto row = rowFrom(json, use);
        if (!row)
            return std::nullopt;
        rules.rows.append(*row);
        return rules;
    }
    // The operator is compared exactly; a missing or different one makes the rule uneditable,
    // because a guess could turn "all" into "any".
    const QString op = json.value(QStringLiteral("operator")).toString();
    if (op == u"and")
        rules.op = Operator::And;
    else if (op == u"or")
        rules.op = Operator::Or;
    else
        return std::nullopt;
    for (const QJsonValue &sub : json.value(QStringLiteral("subpredicates")).toArray()) {
        const auto row = rowFrom(sub.toObject(), use);
        // One unsuitable row refuses the whole rule. An array element that is no object becomes an
        // empty object and is refused in rowFrom for its missing value.
        if (!row)
            return std::nullopt;
        rules.rows.append(*row);
    }
    return rules;
}

// Row order is kept, and a single row goes through compound as well. The texts are passed on as
// typed, including spaces at either end.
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
    // Text made only of spaces counts as empty, so for the values "mail", "  " and "" the answer
    // is 1.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value.trimmed().isEmpty())
            return i;
    return -1;
}

// Measured in the editor's font so that the field grows with it: with an "x" 7 pixels wide, the
// result is 126.
int PredicateRows::valueFieldMinimumWidth(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("x")) * 18;
}

} // namespace VantryUI
