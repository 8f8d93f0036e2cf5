/*
 * Checks which project is suggested for a stretch of app activities, using a table of cases. Each
 * case lists titled pieces with their minutes; activities() lays them end to end on a timeline,
 * and the guess runs with or without a shared rule set. The expected results cover time summed per
 * project, tie-breaking, and the share of the range a project needs.
 */
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryUI/ActivityData/ActivityMerger.h"

#include <gtest/gtest.h>

using namespace VantryDatabase;
using VantryUI::ActivityMerger;

namespace {

const QDateTime nine(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

struct Piece {
    const char *title;
    int minutes;
    std::optional<qint64> project; // assigned by hand
};

// Each piece starts where the previous one ended, so 30 and 20 minutes give 9:00 to 9:30 and 9:30
// to 9:50. Ids count up from 1, and a piece without a project leaves the activity unassigned.
std::vector<AppActivityWithStrings> activities(const std::vector<Piece> &pieces)
{
    std::vector<AppActivityWithStrings> result;
    QDateTime cursor = nine;
    qint64 id = 1;
    for (const Piece &piece : pieces) {
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(id++);
        a.activity.startDate = cursor;
        a.activity.endDate = cursor.addSecs(piece.minutes * 60);
        a.activity.windowTitle = QString::fromUtf8(piece.title);
        if (piece.project)
            a.activity.projectID = Identifier<Project>(*piece.project);
        a.applicationTitle = QStringLiteral("Editor");
        result.push_back(a);
        cursor = a.activity.endDate;
    }
    return result;
}

// A null titleContains leaves the predicate unset, so the project can only be reached by hand
// assignment.
Project project(qint64 id, qint64 rulePosition, const char *titleContains)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = QStringLiteral("P%1").arg(id);
    p.ruleListPosition = rulePosition;
    if (titleContains)
        p.predicate = StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                                  {QStringLiteral("comparison"), QStringLiteral("contains")},
                                                  {QStringLiteral("value"), QString::fromUtf8(titleContains)}});
    return p;
}

} // namespace

TEST(ActivityMergerTest, GuessesTheProjectHoldingMostOfTheTime)
{
    // Project 1 matches "report", project 2 matches "budget" and is tried first.
    const ProjectRuleSet rules(CombinedProjectsHolder({project(1, 1, "report"), project(2, 5, "budget"), project(3, 0, nullptr)}));
    struct Case {
        const char *name;
        std::vector<Piece> pieces;
        // Length of the whole range, which may exceed the recorded time. In a range of 3600
        // seconds, 5 minutes are 300 and too few, while 6 minutes are 360, exactly a tenth, and
        // enough. With 0 the pieces' own sum is used instead: 6 of 60 minutes.
        double totalSeconds;
        bool withRules;
        std::optional<qint64> expected;
    };
    const std::vector<Case> cases{
        {"nothing recorded", {}, 3600, true, std::nullopt},
        {"nothing assigned and no rules", {{"report", 30, {}}, {"news", 30, {}}}, 3600, false, std::nullopt},
        {"assigned by hand", {{"a", 30, 3}, {"b", 20, 1}, {"c", 10, {}}}, 3600, false, 3},
        {"rules count for unassigned activities", {{"budget", 40, {}}, {"a", 30, 3}}, 4200, true, 2},
        {"without rules the unassigned time counts for nothing", {{"budget", 40, {}}, {"a", 30, 3}}, 4200, false, 3},
        {"an own project wins over a matching rule", {{"budget", 40, 1}, {"budget", 20, {}}}, 3600, true, 1},
        {"time is summed over the pieces", {{"report", 10, {}}, {"budget", 15, {}}, {"report", 10, {}}}, 2100, true, 1},
        {"equal times go to the rule tried first", {{"report", 20, {}}, {"budget", 20, {}}}, 2400, true, 2},
        {"equal times without rule order go to the lower id", {{"a", 20, 3}, {"b", 20, 1}}, 2400, true, 1},
        {"a rule's project before one without rules", {{"a", 20, 3}, {"report", 20, {}}}, 2400, true, 1},
        {"a blip in a long range suggests nothing", {{"a", 5, 3}, {"x", 55, {}}}, 3600, false, std::nullopt},
        {"a tenth of the range is enough", {{"a", 6, 3}, {"x", 54, {}}}, 3600, false, 3},
        {"no range length: the activities' own time", {{"a", 6, 3}, {"x", 54, {}}}, 0, false, 3},
        {"zero-length activities suggest nothing", {{"a", 0, 3}}, 0, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // A null rule set means that only hand-assigned projects count.
        const auto guess = ActivityMerger::guessAppropriateProject(activities(c.pieces), c.totalSeconds, c.withRules ? &rules : nullptr);
        // Unwrapped to a plain number so that it compares directly with the table; no guess stays
        // nullopt.
        const std::optional<qint64> raw = guess ? std::optional(guess->rawValue) : std::nullopt;
        // Expectations don't stop the loop, so the case name tells which rows failed.
        EXPECT_EQ(raw, c.expected) << c.name;
    }
}
