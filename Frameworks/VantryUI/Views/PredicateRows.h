#pragma once

#include "Frameworks/VantryDatabase/Entities/Predicate.h"

#include <QFontMetrics>
#include <QList>
#include <QString>

#include <optional>

namespace VantryUI {

// A rule as editors show it: rows of text comparisons joined by "any" (or) or "all" (and).
struct PredicateRows {
    using Key = VantryDatabase::Predicate::Key;
    using Comparison = VantryDatabase::Predicate::Comparison;
    using Operator = VantryDatabase::Predicate::Operator;

    struct Row {
        Key key = Key::AnyText;
        Comparison comparison = Comparison::Contains;
        QString value;
        bool operator==(const Row &) const = default;
    };
    // What the rules filter: recorded activities and time entries (project and filter rules), or
    // the samples the helper is about to record (exclusions), which carry no time entry.
    enum class Use { Rules, Exclusions };

    // The keys a row may test, with their titles, in menu order.
    struct KeyChoice {
        Key key;
        QString title;
    };
    static QList<KeyChoice> keyChoices(Use use = Use::Rules);
    static bool accepts(Use use, Key key);
    static const QList<Comparison> &textComparisons();
    static QString comparisonTitle(Comparison comparison);

    Operator op = Operator::Or;
    QList<Row> rows;

    // The rows of a stored rule; nothing when it is no flat list of text comparisons (those are
    // shown as not editable and kept as they are).
    static std::optional<PredicateRows> from(const VantryDatabase::StoredPredicate &stored, Use use = Use::Rules);
    // The stored form; nothing without rows. Rows must be complete (see firstIncompleteRow).
    std::optional<VantryDatabase::StoredPredicate> toStored() const;
    // The index of the first row whose text is empty (it would match every activity), or -1.
    int firstIncompleteRow() const;

    // The least width of a row's text field in the editors: room for a few words of the text.
    static int valueFieldMinimumWidth(const QFontMetrics &metrics);

    bool operator==(const PredicateRows &) const = default;
};

} // namespace VantryUI
