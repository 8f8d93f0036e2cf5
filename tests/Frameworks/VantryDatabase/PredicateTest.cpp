#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace VantryDatabase;
using K = Predicate::Key;
using C = Predicate::Comparison;

namespace {

AppActivityWithStrings app(const QString &title, const QString &application = QStringLiteral("Editor"),
                           std::optional<QString> path = std::nullopt)
{
    AppActivityWithStrings a;
    a.activity.windowTitle = title;
    a.activity.documentPath = path;
    a.applicationTitle = application;
    a.bundleIdentifier = QStringLiteral("org.example.") + application;
    return a;
}

StoredPredicate stored(const char *json)
{
    return *StoredPredicate::fromText(QString::fromUtf8(json));
}

Project project(qint64 id, qint64 rulePosition, std::optional<StoredPredicate> rule, bool archived = false)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = QStringLiteral("P%1").arg(id);
    p.ruleListPosition = rulePosition;
    p.predicate = std::move(rule);
    p.isArchived = archived;
    return p;
}

} // namespace

TEST(PredicateTest, ComparisonsOnTexts)
{
    struct Case {
        K key;
        C comparison;
        QString value;
        bool expected;
    };
    const auto a = app(QStringLiteral("Quarterly Report.odt — Writer"), QStringLiteral("Writer"),
                       QStringLiteral("/home/u/Quarterly Report.odt"));
    const std::vector<Case> cases{
        {K::WindowTitle, C::Contains, QStringLiteral("report"), true},
        {K::WindowTitle, C::Contains, QStringLiteral("budget"), false},
        {K::WindowTitle, C::Contains, QString(), false},
        {K::WindowTitle, C::DoesNotContain, QStringLiteral("budget"), true},
        {K::WindowTitle, C::BeginsWith, QStringLiteral("QUARTERLY"), true},
        {K::WindowTitle, C::EndsWith, QStringLiteral("writer"), true},
        {K::ApplicationTitle, C::Equals, QStringLiteral("writer"), true},
        {K::ApplicationTitle, C::NotEquals, QStringLiteral("writer"), false},
        {K::DocumentPath, C::Matches, QStringLiteral("^/home/.*\\.odt$"), true},
        {K::DocumentPath, C::Matches, QStringLiteral("(unclosed"), false},
        {K::DocumentTitle, C::Contains, QStringLiteral("x"), false},      // absent text
        {K::DocumentTitle, C::DoesNotContain, QStringLiteral("x"), true}, // absent reads as empty
        {K::AnyText, C::Contains, QStringLiteral("/home/u"), true},
        {K::AnyText, C::DoesNotContain, QStringLiteral("writer"), false},
        {K::TaskTitle, C::Contains, QStringLiteral("Report"), false}, // no such field on app activities
    };
    for (const auto &c : cases) {
        const auto predicate = Predicate::comparison(c.key, c.comparison, c.value);
        EXPECT_EQ(predicate.evaluate(a), c.expected)
            << Predicate::keyIdentifier(c.key).toStdString() << " " << Predicate::comparisonIdentifier(c.comparison).toStdString() << " "
            << c.value.toStdString();
    }
}

TEST(PredicateTest, CompoundsAndDamagedInput)
{
    const auto a = app(QStringLiteral("Inbox — Mail"), QStringLiteral("Mail"));
    struct Case {
        const char *json;
        bool expected;
    };
    const std::vector<Case> cases{
        {R"({"operator":"and","subpredicates":[]})", true},
        {R"({"operator":"or","subpredicates":[]})", false},
        {R"({"operator":"not","subpredicates":[{"key":"windowTitle","comparison":"contains","value":"inbox"}]})", false},
        {R"({"operator":"not","subpredicates":[{"key":"windowTitle","comparison":"contains","value":"draft"}]})", true},
        {R"({"operator":"or","subpredicates":[{"key":"windowTitle","comparison":"contains","value":"draft"},
             {"key":"applicationTitle","comparison":"equals","value":"mail"}]})",
         true},
        {R"({"operator":"and","subpredicates":[{"key":"windowTitle","comparison":"contains","value":"inbox"},
             {"key":"applicationTitle","comparison":"equals","value":"other"}]})",
         false},
        {R"({"operator":"xor","subpredicates":[]})", false},                      // unknown operator
        {R"({"key":"nonsense","comparison":"contains","value":"inbox"})", false}, // unknown key
        {R"({"key":"windowTitle","comparison":"sounds like","value":"inbox"})", false},
        {R"({"key":"windowTitle","comparison":"contains","value":5})", false}, // wrong kind of value
        {R"({})", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Predicate::fromStored(stored(c.json)).evaluate(a), c.expected) << c.json;
}

TEST(PredicateTest, NumbersAndTimeEntries)
{
    TaskActivity entry;
    entry.title = QStringLiteral("Write invoice");
    entry.projectID = Identifier<Project>(7);
    Project p = project(7, 0, std::nullopt);
    p.productivityScore = 0.5;
    EXPECT_TRUE(Predicate::comparison(K::TaskTitle, C::Contains, QStringLiteral("invoice")).evaluate(entry));
    EXPECT_TRUE(Predicate::comparison(K::ProjectID, C::Equals, 7.0).evaluate(entry));
    EXPECT_TRUE(Predicate::comparison(K::ProductivityScore, C::GreaterThan, 0.0).evaluate(entry, &p));
    EXPECT_FALSE(Predicate::comparison(K::ProductivityScore, C::GreaterThan, 0.0).evaluate(entry, nullptr));
    EXPECT_FALSE(Predicate::comparison(K::WindowTitle, C::Contains, QStringLiteral("invoice")).evaluate(entry));
}

TEST(PredicateTest, StoredFormRoundTripsAndDeepNestingIsRefused)
{
    const auto original = stored(R"({"operator":"or","subpredicates":[{"key":"windowTitle","comparison":"contains","value":"a"},
        {"operator":"not","subpredicates":[{"key":"productivityScore","comparison":"lessThan","value":0}]}]})");
    EXPECT_EQ(Predicate::fromStored(original).toStored(), original);
    EXPECT_EQ(Predicate::fromStored(original).ruleCount(), 2);

    QJsonObject deep{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                     {QStringLiteral("comparison"), QStringLiteral("contains")},
                     {QStringLiteral("value"), QStringLiteral("x")}};
    for (int i = 0; i < 200; ++i)
        deep = QJsonObject{{QStringLiteral("operator"), QStringLiteral("or")}, {QStringLiteral("subpredicates"), QJsonArray{deep}}};
    EXPECT_FALSE(Predicate::fromStored(StoredPredicate(deep)).evaluate(app(QStringLiteral("x"))));
}

TEST(PredicateTest, MergeAsOrPredicate)
{
    EXPECT_FALSE(Predicate::mergeAsOrPredicate({}).has_value());
    const auto a = Predicate::comparison(K::WindowTitle, C::Contains, QStringLiteral("alpha"));
    const auto b = Predicate::comparison(K::WindowTitle, C::Contains, QStringLiteral("beta"));
    EXPECT_EQ(*Predicate::mergeAsOrPredicate({a}), a);
    const auto merged = *Predicate::mergeAsOrPredicate({a, b});
    EXPECT_EQ(merged.op(), Predicate::Operator::Or);
    EXPECT_TRUE(merged.evaluate(app(QStringLiteral("beta release"))));
    EXPECT_FALSE(merged.evaluate(app(QStringLiteral("gamma"))));
}

TEST(ProjectRuleSetTest, RuleOrderDecidesOverlapsAndArchivedProjectsTakeNothing)
{
    const auto docs = stored(R"({"key":"windowTitle","comparison":"contains","value":"report"})");
    const auto quarterly = stored(R"({"key":"windowTitle","comparison":"contains","value":"quarterly"})");
    const auto mail = stored(R"({"key":"applicationTitle","comparison":"equals","value":"mail"})");
    CombinedProjectsHolder holder({project(1, 1, docs), project(2, 2, quarterly), project(3, 3, mail, true), project(4, 0, std::nullopt)});
    const ProjectRuleSet rules(holder);
    ASSERT_EQ(rules.rules().size(), 2u);
    EXPECT_EQ(rules.rules().front().projectID, Identifier<Project>(2)); // higher position is tried first
    EXPECT_EQ(rules.matchingProject(app(QStringLiteral("Quarterly report"))), Identifier<Project>(2));
    EXPECT_EQ(rules.matchingProject(app(QStringLiteral("Annual report"))), Identifier<Project>(1));
    EXPECT_EQ(rules.matchingProject(app(QStringLiteral("Inbox"), QStringLiteral("Mail"))), std::nullopt);

    auto assigned = app(QStringLiteral("Quarterly report"));
    assigned.activity.projectID = Identifier<Project>(4);
    EXPECT_EQ(rules.effectiveProject(assigned), Identifier<Project>(4)); // an explicit assignment wins
}

TEST(PredicateTest, CaseIsIgnoredBeyondAscii)
{
    struct Case {
        const char *title;
        const char *comparison;
        const char *value;
        bool expected;
    };
    const Case cases[] = {
        {"STRAßE UND ÄRGER", "contains", "ärger", true},
        {"Οδυσσεύς", "contains", "ΟΔΥΣΣ", true},
        {"Résumé Final", "beginsWith", "RÉSUMÉ", true},
        {"Résumé Final", "endsWith", "FINAL", true},
        {"Résumé Final", "equals", "résumé final", true},
        {"Résumé Final", "notEquals", "RÉSUMÉ FINAL", false},
        {"𐐀 deseret", "contains", "𐐨", true}, // a letter outside the basic plane and its lowercase
        {"Report", "doesNotContain", "REPORTS", true},
        {"Report", "contains", "", false},
    };
    for (const auto &c : cases) {
        const auto predicate = Predicate::fromStored(
            StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                        {QStringLiteral("comparison"), QString::fromUtf8(c.comparison)},
                                        {QStringLiteral("value"), QString::fromUtf8(c.value)}}));
        const auto activity = app(QString::fromUtf8(c.title));
        EXPECT_EQ(predicate.evaluate(activity), c.expected) << c.title << " " << c.comparison << " " << c.value;
        // The same answer as Qt's own comparison where it has one.
        if (QByteArray(c.comparison) == "contains" && *c.value) {
            EXPECT_EQ(c.expected, QString::fromUtf8(c.title).contains(QString::fromUtf8(c.value), Qt::CaseInsensitive));
        }
    }
}

TEST(ProjectRuleSetTest, ListMatchingInParallelAgreesWithOneByOne)
{
    CombinedProjectsHolder holder(std::vector{
        project(1, 2, stored(R"({"key":"windowTitle","comparison":"contains","value":"REPORT"})")),
        project(2, 1, stored(R"({"key":"windowTitle","comparison":"matches","value":"^mail \\d+$"})")),
    });
    const ProjectRuleSet rules(holder);
    std::vector<AppActivityWithStrings> activities;
    for (int i = 0; i < 20000; ++i) {
        auto a = app(i % 3 == 0   ? QStringLiteral("Quarterly report %1").arg(i)
                     : i % 3 == 1 ? QStringLiteral("Mail %1").arg(i)
                                  : QStringLiteral("News %1").arg(i));
        if (i % 7 == 0)
            a.activity.projectID = Identifier<Project>(9);
        activities.push_back(std::move(a));
    }
    for (const bool onlyUnassigned : {false, true}) {
        const auto projects = rules.projectsFor(activities, onlyUnassigned);
        ASSERT_EQ(projects.size(), activities.size());
        qint64 mismatches = 0;
        for (size_t i = 0; i < activities.size(); ++i) {
            const auto expected = onlyUnassigned ? rules.effectiveProject(activities[i]) : rules.matchingProject(activities[i]);
            mismatches += projects[i] != expected;
        }
        EXPECT_EQ(mismatches, 0) << onlyUnassigned;
        EXPECT_EQ(projects[0], onlyUnassigned ? std::optional(Identifier<Project>(9)) : std::optional(Identifier<Project>(1)));
        EXPECT_EQ(projects[1], std::optional(Identifier<Project>(2)));
        EXPECT_EQ(projects[2], std::nullopt);
    }
}
