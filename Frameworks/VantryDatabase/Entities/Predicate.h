#pragma once

#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace VantryDatabase {

struct AppActivityWithStrings;
struct Project;
struct TaskActivity;

// A condition on activities, the evaluable form of a StoredPredicate: either one comparison
// {"key", "comparison", "value"} or a compound {"operator": "and" | "or" | "not",
// "subpredicates": [...]}. Project rules, filters and the helper's exclusions share this
// form. Text comparisons ignore case. A comparison with an unknown key or comparison, a
// pattern that does not compile, or a value of the wrong kind matches nothing, so a damaged
// rule never assigns activities.
class Predicate {
public:
    enum class Key {
        Unknown,
        AnyText, // "any": window title, document path and title, path, application title, task title
        WindowTitle,
        DocumentPath,
        DocumentTitle,
        PathComponents, // joined with "/"
        ApplicationTitle,
        BundleIdentifier,
        Executable,
        TaskTitle, // "title"
        Notes,
        ProjectID,
        ProductivityScore,
    };
    enum class Comparison {
        Unknown,
        Contains,
        DoesNotContain,
        Equals,
        NotEquals,
        BeginsWith,
        EndsWith,
        Matches, // regular expression, anywhere in the text
        GreaterThan,
        LessThan,
    };
    enum class Operator { Comparison, And, Or, Not };

    // Matches everything (an empty "and").
    Predicate();
    static Predicate comparison(Key key, Comparison comparison, const QString &value);
    static Predicate comparison(Key key, Comparison comparison, double value);
    static Predicate compound(Operator op, std::vector<Predicate> subpredicates);
    static Predicate fromStored(const StoredPredicate &stored);
    StoredPredicate toStored() const;

    // All given predicates joined by "or"; nothing for an empty list.
    static std::optional<Predicate> mergeAsOrPredicate(const std::vector<Predicate> &predicates);

    Operator op() const;
    const std::vector<Predicate> &subpredicates() const;
    int ruleCount() const;
    // Whether some comparison, however deeply nested, tests the key.
    bool refersTo(Key key) const;

    // One activity's texts, case-folded on first use and kept, so that testing many
    // predicates against one activity folds each text once. Reusing one Subject for many
    // activities (reset()) reuses its buffers. Not shared between threads.
    class Subject {
    public:
        Subject() = default;
        explicit Subject(const AppActivityWithStrings &activity) { reset(activity); }
        explicit Subject(const TaskActivity &activity) { reset(activity); }
        void reset(const AppActivityWithStrings &activity);
        void reset(const TaskActivity &activity);

        const AppActivityWithStrings *appActivity() const { return m_app; }
        const TaskActivity *taskActivity() const { return m_task; }
        // The text of a key as recorded; nullptr when absent.
        const QString *text(Key key) const;
        // The same text case-folded; nullptr when absent.
        const QString *foldedText(Key key) const;

    private:
        static constexpr int keyCount = int(Key::ProductivityScore) + 1;
        const AppActivityWithStrings *m_app = nullptr;
        const TaskActivity *m_task = nullptr;
        mutable quint32 m_joinedPath = 0;
        mutable quint32 m_foldedMask = 0;
        mutable QString m_path;
        mutable std::array<QString, keyCount> m_folded;
    };

    // project: the activity's project, for the project keys; nullptr when it has none.
    bool evaluate(const AppActivityWithStrings &activity, const Project *project = nullptr) const;
    bool evaluate(const TaskActivity &activity, const Project *project = nullptr) const;
    bool evaluate(const Subject &subject, const Project *project = nullptr) const;

    // Simple Unicode case folding, code point by code point, as Qt's case-insensitive
    // comparisons apply it; target keeps its buffer when it can.
    static void foldCase(const QString &source, QString &target);

    static QString keyIdentifier(Key key);
    static Key keyFromIdentifier(const QString &identifier);
    static QString comparisonIdentifier(Comparison comparison);
    static Comparison comparisonFromIdentifier(const QString &identifier);

    bool operator==(const Predicate &other) const { return toStored() == other.toStored(); }

    struct Node;
    const Node &node() const { return *m_node; }

private:
    static std::shared_ptr<Node> parse(const QJsonObject &object, int depth);
    explicit Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) { }
    std::shared_ptr<const Node> m_node;
};

} // namespace VantryDatabase
