#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"

#include <gtest/gtest.h>

#include <random>

using namespace VantryDatabase;

namespace {

StoredPredicate rule(const char *key, const char *comparison, QJsonValue value)
{
    return StoredPredicate(QJsonObject{{QStringLiteral("key"), QLatin1String(key)},
                                       {QStringLiteral("comparison"), QLatin1String(comparison)},
                                       {QStringLiteral("value"), value}});
}

Project project(qint64 id, qint64 position, StoredPredicate predicate)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = QStringLiteral("P%1").arg(id);
    p.ruleListPosition = position;
    p.predicate = std::move(predicate);
    return p;
}

// Activities that agree on all texts but one, each text given fresh (not shared) as the
// database hands them out, in runs and scattered, some with a project of their own. With
// numberedTitles, the titles carry one of that many numbers, so there are thousands of
// distinct subjects instead of a dozen.
std::vector<AppActivityWithStrings> activities(size_t count, unsigned numberedTitles = 0)
{
    std::mt19937 random(7);
    std::vector<AppActivityWithStrings> list;
    for (size_t i = 0; i < count; ++i) {
        const unsigned variant = random() % 9;
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(qint64(i) + 1);
        a.activity.windowTitle = QString::fromLatin1("Notes") + (variant == 1 ? QStringLiteral(" budget") : QString());
        if (numberedTitles)
            *a.activity.windowTitle += QStringLiteral(" %1").arg(random() % numberedTitles);
        if (variant == 2)
            a.activity.documentPath = QString::fromLatin1("/srv/budget/notes.txt");
        if (variant == 3)
            a.activity.documentTitle = QString::fromLatin1("budget.txt");
        a.activity.pathComponents = {QString::fromLatin1("host"), QString::fromLatin1(variant == 4 ? "budget" : "page")};
        a.applicationTitle = QString::fromLatin1(variant == 5 ? "Budget Tool" : "Editor");
        a.bundleIdentifier = QString::fromLatin1(variant == 6 ? "org.example.budget" : "org.example.editor");
        a.executable = QString::fromLatin1(variant == 7 ? "/usr/bin/budget" : "/usr/bin/editor");
        if (variant == 8 || random() % 5 == 0)
            a.activity.projectID = Identifier<Project>(qint64(random() % 3) + 1);
        list.push_back(a);
    }
    return list;
}

} // namespace

// Matching a long list at once (in stretches over several threads, memoized per distinct
// subject, few or many of them) gives exactly what matching each activity on its own gives.
TEST(ProjectRuleSetTest, ListMatchingAgreesWithSingleMatching)
{
    const std::vector<std::vector<Project>> ruleSets{
        {project(1, 9, rule("any", "contains", QStringLiteral("budget"))),
         project(2, 5, rule("windowTitle", "beginsWith", QStringLiteral("notes")))},
        {project(1, 9, rule("pathComponents", "contains", QStringLiteral("host/budget"))),
         project(2, 8, rule("executable", "endsWith", QStringLiteral("budget"))),
         project(3, 7, rule("bundleIdentifier", "equals", QStringLiteral("ORG.EXAMPLE.BUDGET"))),
         project(4, 6, rule("documentTitle", "matches", QStringLiteral("^bud"))),
         project(5, 5, rule("applicationTitle", "contains", QStringLiteral("tool")))},
        // A rule on the activity's own project: equal texts no longer mean equal choices.
        {project(1, 9, rule("projectID", "equals", 2.0)), project(3, 1, rule("documentPath", "contains", QStringLiteral("/srv/")))},
        {project(1, 9, rule("windowTitle", "matches", QStringLiteral("7$"))),
         project(2, 5, rule("windowTitle", "contains", QStringLiteral("budget 1")))},
    };
    for (const unsigned numberedTitles : {0u, 6000u}) {
        const auto list = activities(20000, numberedTitles);
        for (size_t r = 0; r < ruleSets.size(); ++r) {
            const ProjectRuleSet rules{CombinedProjectsHolder(ruleSets[r])};
            for (const bool onlyUnassigned : {false, true}) {
                const auto projects = rules.projectsFor(list, onlyUnassigned);
                ASSERT_EQ(projects.size(), list.size());
                size_t mismatches = 0;
                for (size_t i = 0; i < list.size(); ++i) {
                    const auto expected = onlyUnassigned ? rules.effectiveProject(list[i]) : rules.matchingProject(list[i]);
                    mismatches += projects[i] != expected;
                }
                EXPECT_EQ(mismatches, 0u) << "rule set " << r << (onlyUnassigned ? ", only unassigned" : "") << ", " << numberedTitles
                                          << " numbered titles";
            }
        }
    }
}
