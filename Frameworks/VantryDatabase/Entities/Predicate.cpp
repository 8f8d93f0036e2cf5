#include "Frameworks/VantryDatabase/Entities/Predicate.h"

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace VantryDatabase {

struct Predicate::Node {
    Operator op = Operator::And;
    Key key = Key::Unknown;
    Comparison comparison = Comparison::Unknown;
    // The value as stored, kept for writing back unchanged.
    QJsonValue value;
    QString text;
    QString folded; // text, case-folded
    std::optional<double> number;
    QRegularExpression regex;
    std::vector<Predicate> subpredicates;
};

namespace {

constexpr int maximumDepth = 64;

const std::array<std::pair<Predicate::Key, const char *>, 12> &keyNames()
{
    static const std::array<std::pair<Predicate::Key, const char *>, 12> names{{
        {Predicate::Key::AnyText, "any"},
        {Predicate::Key::WindowTitle, "windowTitle"},
        {Predicate::Key::DocumentPath, "documentPath"},
        {Predicate::Key::DocumentTitle, "documentTitle"},
        {Predicate::Key::PathComponents, "pathComponents"},
        {Predicate::Key::ApplicationTitle, "applicationTitle"},
        {Predicate::Key::BundleIdentifier, "bundleIdentifier"},
        {Predicate::Key::Executable, "executable"},
        {Predicate::Key::TaskTitle, "title"},
        {Predicate::Key::Notes, "notes"},
        {Predicate::Key::ProjectID, "projectID"},
        {Predicate::Key::ProductivityScore, "productivityScore"},
    }};
    return names;
}

const std::array<std::pair<Predicate::Comparison, const char *>, 9> &comparisonNames()
{
    static const std::array<std::pair<Predicate::Comparison, const char *>, 9> names{{
        {Predicate::Comparison::Contains, "contains"},
        {Predicate::Comparison::DoesNotContain, "doesNotContain"},
        {Predicate::Comparison::Equals, "equals"},
        {Predicate::Comparison::NotEquals, "notEquals"},
        {Predicate::Comparison::BeginsWith, "beginsWith"},
        {Predicate::Comparison::EndsWith, "endsWith"},
        {Predicate::Comparison::Matches, "matches"},
        {Predicate::Comparison::GreaterThan, "greaterThan"},
        {Predicate::Comparison::LessThan, "lessThan"},
    }};
    return names;
}

bool isTextKey(Predicate::Key key)
{
    return key != Predicate::Key::Unknown && key != Predicate::Key::ProjectID && key != Predicate::Key::ProductivityScore;
}

bool compareText(const Predicate::Node &node, const Predicate::Subject &subject, Predicate::Key key)
{
    using C = Predicate::Comparison;
    // An absent text reads as empty, so "does not contain" holds for it.
    static const QString empty;
    if (node.comparison == C::Matches) {
        const QString *text = subject.text(key);
        return node.regex.isValid() && !node.regex.pattern().isEmpty() && node.regex.match(text ? *text : empty).hasMatch();
    }
    // Both sides are folded once, so the comparisons below can be exact ones.
    const QString *folded = subject.foldedText(key);
    const QString &value = folded ? *folded : empty;
    switch (node.comparison) {
    case C::Contains:
        return !node.folded.isEmpty() && value.contains(node.folded);
    case C::DoesNotContain:
        return node.folded.isEmpty() || !value.contains(node.folded);
    case C::Equals:
        return value == node.folded;
    case C::NotEquals:
        return value != node.folded;
    case C::BeginsWith:
        return !node.folded.isEmpty() && value.startsWith(node.folded);
    case C::EndsWith:
        return !node.folded.isEmpty() && value.endsWith(node.folded);
    default:
        return false;
    }
}

std::optional<double> numberOf(const Predicate::Subject &subject, const Project *project, Predicate::Key key)
{
    if (key == Predicate::Key::ProductivityScore)
        return project ? std::optional<double>(project->productivityScore) : std::nullopt;
    if (key == Predicate::Key::ProjectID) {
        const auto *app = subject.appActivity();
        const auto *task = subject.taskActivity();
        const auto id = app ? app->activity.projectID : task ? task->projectID : std::nullopt;
        return id ? std::optional<double>(double(id->rawValue)) : std::nullopt;
    }
    return std::nullopt;
}

bool compareNumber(const Predicate::Node &node, std::optional<double> value)
{
    using C = Predicate::Comparison;
    if (!node.number || !value)
        return node.comparison == C::NotEquals && node.number.has_value();
    switch (node.comparison) {
    case C::Equals:
        return *value == *node.number;
    case C::NotEquals:
        return *value != *node.number;
    case C::GreaterThan:
        return *value > *node.number;
    case C::LessThan:
        return *value < *node.number;
    default:
        return false;
    }
}

bool evaluate(const Predicate &predicate, const Predicate::Subject &subject, const Project *project)
{
    const Predicate::Node &node = predicate.node();
    switch (node.op) {
    case Predicate::Operator::And:
        for (const auto &sub : node.subpredicates)
            if (!evaluate(sub, subject, project))
                return false;
        return true;
    case Predicate::Operator::Or:
        for (const auto &sub : node.subpredicates)
            if (evaluate(sub, subject, project))
                return true;
        return false;
    case Predicate::Operator::Not:
        for (const auto &sub : node.subpredicates)
            if (!evaluate(sub, subject, project))
                return true;
        return false; // "not" of an empty list negates "true"
    case Predicate::Operator::Comparison:
        break;
    }
    if (node.key == Predicate::Key::AnyText) {
        if (node.comparison == Predicate::Comparison::DoesNotContain || node.comparison == Predicate::Comparison::NotEquals) {
            for (const auto &[key, name] : keyNames()) {
                if (key == Predicate::Key::AnyText || !isTextKey(key))
                    continue;
                if (!compareText(node, subject, key))
                    return false;
            }
            return true;
        }
        for (const auto &[key, name] : keyNames()) {
            if (key == Predicate::Key::AnyText || !isTextKey(key))
                continue;
            if (subject.text(key) && compareText(node, subject, key))
                return true;
        }
        return false;
    }
    if (isTextKey(node.key)) {
        return compareText(node, subject, node.key);
    }
    if (node.key == Predicate::Key::Unknown)
        return false;
    return compareNumber(node, numberOf(subject, project, node.key));
}

} // namespace

std::shared_ptr<Predicate::Node> Predicate::parse(const QJsonObject &object, int depth)
{
    auto node = std::make_shared<Predicate::Node>();
    // Stored data may be hostile; a nesting this deep is not a rule anyone wrote.
    if (depth > maximumDepth) {
        node->op = Predicate::Operator::Comparison;
        return node;
    }
    const QJsonValue sub = object.value(QLatin1String("subpredicates"));
    if (sub.isArray()) {
        const QString op = object.value(QLatin1String("operator")).toString();
        if (op == u"or")
            node->op = Predicate::Operator::Or;
        else if (op == u"not")
            node->op = Predicate::Operator::Not;
        else if (op == u"and")
            node->op = Predicate::Operator::And;
        else {
            node->op = Predicate::Operator::Comparison; // unknown operator: matches nothing
            return node;
        }
        for (const auto &element : sub.toArray()) {
            if (element.isObject())
                node->subpredicates.push_back(Predicate(parse(element.toObject(), depth + 1)));
        }
        return node;
    }
    node->op = Predicate::Operator::Comparison;
    node->key = Predicate::keyFromIdentifier(object.value(QLatin1String("key")).toString());
    node->comparison = Predicate::comparisonFromIdentifier(object.value(QLatin1String("comparison")).toString());
    node->value = object.value(QLatin1String("value"));
    if (node->value.isString()) {
        node->text = node->value.toString();
        Predicate::foldCase(node->text, node->folded);
    } else if (node->value.isDouble())
        node->number = node->value.toDouble();
    if (isTextKey(node->key) && !node->value.isString())
        node->comparison = Predicate::Comparison::Unknown;
    if (!isTextKey(node->key) && node->number == std::nullopt)
        node->comparison = Predicate::Comparison::Unknown;
    if (node->comparison == Predicate::Comparison::Matches)
        node->regex = QRegularExpression(node->text,
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Compiled now: rules are matched from several threads at once.
    if (node->comparison == Predicate::Comparison::Matches)
        node->regex.optimize();
    return node;
}

Predicate::Predicate() : m_node(std::make_shared<Node>()) { }

Predicate Predicate::comparison(Key key, Comparison comparison, const QString &value)
{
    QJsonObject object{{QStringLiteral("key"), keyIdentifier(key)},
                       {QStringLiteral("comparison"), comparisonIdentifier(comparison)},
                       {QStringLiteral("value"), value}};
    return fromStored(StoredPredicate(object));
}

Predicate Predicate::comparison(Key key, Comparison comparison, double value)
{
    QJsonObject object{{QStringLiteral("key"), keyIdentifier(key)},
                       {QStringLiteral("comparison"), comparisonIdentifier(comparison)},
                       {QStringLiteral("value"), value}};
    return fromStored(StoredPredicate(object));
}

Predicate Predicate::compound(Operator op, std::vector<Predicate> subpredicates)
{
    auto node = std::make_shared<Node>();
    node->op = op == Operator::Comparison ? Operator::And : op;
    node->subpredicates = std::move(subpredicates);
    return Predicate(std::move(node));
}

Predicate Predicate::fromStored(const StoredPredicate &stored)
{
    return Predicate(parse(stored.json(), 0));
}

StoredPredicate Predicate::toStored() const
{
    const Node &node = *m_node;
    if (node.op == Operator::Comparison) {
        QJsonObject object;
        if (node.key != Key::Unknown)
            object.insert(QStringLiteral("key"), keyIdentifier(node.key));
        if (node.comparison != Comparison::Unknown)
            object.insert(QStringLiteral("comparison"), comparisonIdentifier(node.comparison));
        if (!node.value.isUndefined())
            object.insert(QStringLiteral("value"), node.value);
        return StoredPredicate(object);
    }
    QJsonArray subs;
    for (const auto &sub : node.subpredicates)
        subs.append(sub.toStored().json());
    const char *name = node.op == Operator::Or ? "or" : node.op == Operator::Not ? "not" : "and";
    return StoredPredicate(QJsonObject{{QStringLiteral("operator"), QLatin1String(name)}, {QStringLiteral("subpredicates"), subs}});
}

std::optional<Predicate> Predicate::mergeAsOrPredicate(const std::vector<Predicate> &predicates)
{
    if (predicates.empty())
        return std::nullopt;
    if (predicates.size() == 1)
        return predicates.front();
    return compound(Operator::Or, predicates);
}

Predicate::Operator Predicate::op() const
{
    return m_node->op;
}

const std::vector<Predicate> &Predicate::subpredicates() const
{
    return m_node->subpredicates;
}

int Predicate::ruleCount() const
{
    return toStored().ruleCount();
}

bool Predicate::refersTo(Key key) const
{
    if (m_node->op == Operator::Comparison)
        return m_node->key == key;
    for (const auto &sub : m_node->subpredicates)
        if (sub.refersTo(key))
            return true;
    return false;
}

bool Predicate::evaluate(const AppActivityWithStrings &activity, const Project *project) const
{
    return VantryDatabase::evaluate(*this, Subject(activity), project);
}

bool Predicate::evaluate(const TaskActivity &activity, const Project *project) const
{
    return VantryDatabase::evaluate(*this, Subject(activity), project);
}

bool Predicate::evaluate(const Subject &subject, const Project *project) const
{
    return VantryDatabase::evaluate(*this, subject, project);
}

void Predicate::foldCase(const QString &source, QString &target)
{
    const qsizetype size = source.size();
    target.resize(size);
    const char16_t *from = reinterpret_cast<const char16_t *>(source.utf16());
    char16_t *to = reinterpret_cast<char16_t *>(target.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i];
        if (c < 0x80) {
            to[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(from[i + 1])) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, from[i + 1]));
            to[i] = QChar::highSurrogate(folded);
            to[++i] = QChar::lowSurrogate(folded);
        } else {
            to[i] = QChar::toCaseFolded(c);
        }
    }
}

void Predicate::Subject::reset(const AppActivityWithStrings &activity)
{
    m_app = &activity;
    m_task = nullptr;
    m_foldedMask = 0;
    m_joinedPath = 0;
}

void Predicate::Subject::reset(const TaskActivity &activity)
{
    m_app = nullptr;
    m_task = &activity;
    m_foldedMask = 0;
    m_joinedPath = 0;
}

const QString *Predicate::Subject::text(Key key) const
{
    auto from = [](const std::optional<QString> &value) { return value ? &*value : nullptr; };
    const auto *app = m_app;
    const auto *task = m_task;
    switch (key) {
    case Key::WindowTitle:
        return app ? from(app->activity.windowTitle) : nullptr;
    case Key::DocumentPath:
        return app ? from(app->activity.documentPath) : nullptr;
    case Key::DocumentTitle:
        return app ? from(app->activity.documentTitle) : nullptr;
    case Key::PathComponents:
        if (!app || app->activity.pathComponents.isEmpty())
            return nullptr;
        if (!m_joinedPath) {
            m_path = app->activity.pathComponents.join(QLatin1Char('/'));
            m_joinedPath = 1;
        }
        return &m_path;
    case Key::ApplicationTitle:
        return app ? from(app->applicationTitle) : nullptr;
    case Key::BundleIdentifier:
        return app ? from(app->bundleIdentifier) : nullptr;
    case Key::Executable:
        return app ? from(app->executable) : nullptr;
    case Key::TaskTitle:
        return task ? from(task->title) : nullptr;
    case Key::Notes:
        return task ? from(task->notes) : nullptr;
    default:
        return nullptr;
    }
}

const QString *Predicate::Subject::foldedText(Key key) const
{
    const QString *plain = text(key);
    if (!plain)
        return nullptr;
    const quint32 bit = 1u << int(key);
    QString &folded = m_folded[size_t(key)];
    if (!(m_foldedMask & bit)) {
        foldCase(*plain, folded);
        m_foldedMask |= bit;
    }
    return &folded;
}

QString Predicate::keyIdentifier(Key key)
{
    for (const auto &[k, name] : keyNames())
        if (k == key)
            return QLatin1String(name);
    return {};
}

Predicate::Key Predicate::keyFromIdentifier(const QString &identifier)
{
    for (const auto &[k, name] : keyNames())
        if (identifier == QLatin1String(name))
            return k;
    return Key::Unknown;
}

QString Predicate::comparisonIdentifier(Comparison comparison)
{
    for (const auto &[c, name] : comparisonNames())
        if (c == comparison)
            return QLatin1String(name);
    return {};
}

Predicate::Comparison Predicate::comparisonFromIdentifier(const QString &identifier)
{
    for (const auto &[c, name] : comparisonNames())
        if (identifier == QLatin1String(name))
            return c;
    return Comparison::Unknown;
}

} // namespace VantryDatabase
