#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <map>

using namespace VantryDatabase;
using VantryUI::AppActivityList;
using VantryUI::ReapplyRulesBehavior;

namespace {

StoredPredicate titleContains(const char *text)
{
    return StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("windowTitle")},
                                       {QStringLiteral("comparison"), QStringLiteral("contains")},
                                       {QStringLiteral("value"), QString::fromUtf8(text)}});
}

// Reports (rule "report"), Budget (rule "budget") and Misc (no rule); an activity per case of
// interest, some of them assigned by hand.
class ReapplyRulesBehaviorTest : public VantryTest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const auto application = someApplication();
        write([&](DatabaseMutator &m) {
            reports = m.insertProject(std::nullopt, QStringLiteral("Reports"), std::nullopt, std::nullopt, {}, 0, false,
                                      titleContains("report"), {});
            budget = m.insertProject(std::nullopt, QStringLiteral("Budget"), std::nullopt, std::nullopt, {}, 0, false,
                                     titleContains("budget"), {});
            misc = m.insertProject(std::nullopt, QStringLiteral("Misc"), std::nullopt, std::nullopt, {}, 0, false, std::nullopt, {});
            const std::vector<std::pair<const char *, std::optional<Identifier<Project>>>> rows{
                {"Quarterly report", std::nullopt}, // follows the rules already
                {"Quarterly report", misc.id},      // by hand, a rule disagrees
                {"Budget report", misc.id},         // by hand, two rules match
                {"News of the day", misc.id},       // by hand, no rule matches
                {"Annual report", reports.id},      // by hand, the rule agrees
                {"Budget 2027", reports.id},        // by hand, another rule disagrees
            };
            QDateTime cursor = at(9);
            for (const auto &[title, project] : rows) {
                AppActivity a;
                a.startDate = cursor;
                a.endDate = cursor.addSecs(600);
                a.applicationID = application;
                a.windowTitle = QString::fromUtf8(title);
                a.projectID = project;
                ids.push_back(m.insertAppActivity(a).id);
                cursor = a.endDate;
            }
        });
    }

    // Which rule is tried first for "Budget report".
    void putFirst(const Project &first, const Project &second)
    {
        write([&](DatabaseMutator &m) {
            Project a = *Project::fetch(*db, first.id);
            Project b = *Project::fetch(*db, second.id);
            a.ruleListPosition = 10;
            b.ruleListPosition = 5;
            m.updateProject(a);
            m.updateProject(b);
        });
    }

    AppActivityList shown() const
    {
        return std::make_shared<const std::vector<AppActivityWithStrings>>(AppActivityWithStrings::fetch(*db, DateRange(at(0), at(23))));
    }

    // Per activity (in insertion order): the stored project and the project it counts for.
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> projects() const
    {
        const ProjectRuleSet rules(CombinedProjectsHolder(Project::fetchAll(*db)));
        std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> result;
        const auto list = shown();
        for (const auto &a : *list) {
            const auto raw = [](std::optional<Identifier<Project>> id) { return id ? std::optional(id->rawValue) : std::nullopt; };
            result.emplace_back(raw(a.activity.projectID), raw(rules.effectiveProject(a)));
        }
        return result;
    }

    // Runs the work of the behaviour to its end: its queue, the database's queue, the main queue.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            queue.waitUntilIdle();
            db->dispatchQueue().waitUntilIdle();
            clock.runPending();
        }
    }

    Platform::DispatchQueue queue{QStringLiteral("Data processing queue")};
    Project reports, budget, misc;
    std::vector<Identifier<AppActivity>> ids;
};

using Request = std::optional<std::vector<const char *>>;

} // namespace

TEST_F(ReapplyRulesBehaviorTest, HandsActivitiesBackToTheRulesThatChooseOtherProjects)
{
    using P = std::pair<std::optional<qint64>, std::optional<qint64>>;
    const auto R = [&] { return reports.id.rawValue; };
    const auto B = [&] { return budget.id.rawValue; };
    const auto M = [&] { return misc.id.rawValue; };
    struct Case {
        const char *name;
        bool budgetFirst;
        Request request; // project titles; nothing: all rules
        std::vector<P> expected;
        size_t changed;
    };
    const std::vector<Case> cases{
        {"all rules, reports tried first", false, std::nullopt, {{{}, R()}, {{}, R()}, {{}, R()}, {M(), M()}, {R(), R()}, {{}, B()}}, 3},
        {"all rules, budget tried first", true, std::nullopt, {{{}, R()}, {{}, R()}, {{}, B()}, {M(), M()}, {R(), R()}, {{}, B()}}, 3},
        {"only budget's rules", false, Request({"Budget"}), {{{}, R()}, {M(), M()}, {M(), M()}, {M(), M()}, {R(), R()}, {{}, B()}}, 1},
        {"only budget's rules, budget tried first",
         true,
         Request({"Budget"}),
         {{{}, R()}, {M(), M()}, {{}, B()}, {M(), M()}, {R(), R()}, {{}, B()}},
         2},
        {"a project without rules changes nothing",
         false,
         Request({"Misc"}),
         {{{}, R()}, {M(), M()}, {M(), M()}, {M(), M()}, {R(), R()}, {R(), R()}},
         0},
        {"no projects changes nothing",
         false,
         Request(std::vector<const char *>{}),
         {{{}, R()}, {M(), M()}, {M(), M()}, {M(), M()}, {R(), R()}, {R(), R()}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = projects();
        if (c.budgetFirst)
            putFirst(budget, reports);
        else
            putFirst(reports, budget);
        const int undoSteps = db->undoManager().undoCount();

        Rx::BehaviorRelay<AppActivityList> visible(shown());
        ReapplyRulesBehavior behavior(*db, visible.asObservable(), queue);
        std::vector<ReapplyRulesBehavior::Outcome> outcomes;
        Rx::DisposeBag bag;
        bag.insert(behavior.didFinish().subscribe([&](const ReapplyRulesBehavior::Outcome &o) { outcomes.push_back(o); }));
        if (!c.request) {
            behavior.accept();
        } else {
            ReapplyRulesBehavior::ProjectIDs set;
            for (const char *title : *c.request)
                for (const Project &p : {reports, budget, misc})
                    if (p.title == QString::fromUtf8(title))
                        set.insert(p.id);
            behavior.requestRelay().accept(set);
        }
        settle();

        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_TRUE(outcomes[0].succeeded);
        EXPECT_EQ(outcomes[0].changedActivities, c.changed);
        EXPECT_EQ(projects(), c.expected);
        EXPECT_TRUE(errors.presented.empty());
        if (c.changed == 0) {
            EXPECT_EQ(db->undoManager().undoCount(), undoSteps);
            continue;
        }
        // One step undoes the whole re-application.
        ASSERT_EQ(db->undoManager().undoCount(), undoSteps + 1);
        EXPECT_EQ(db->undoManager().undoActionName(), QStringLiteral("Re-Apply Rules"));
        ASSERT_TRUE(db->undoManager().undo());
        const auto restored = projects();
        for (size_t i = 0; i < restored.size(); ++i)
            EXPECT_EQ(restored[i].first, before[i].first) << "activity " << i;
    }
}

TEST_F(ReapplyRulesBehaviorTest, WorksOnTheActivitiesShownWhenAsked)
{
    putFirst(reports, budget);
    // Only the second and third activities are on screen.
    auto all = shown();
    Rx::BehaviorRelay<AppActivityList> visible(
        std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{(*all)[1], (*all)[2]}));
    ReapplyRulesBehavior behavior(*db, visible.asObservable(), queue);
    behavior.accept();
    // Shown later, not part of the request made before.
    visible.accept(all);
    settle();
    const auto after = projects();
    EXPECT_EQ(after[1].first, std::nullopt);
    EXPECT_EQ(after[2].first, std::nullopt);
    EXPECT_EQ(after[5].first, reports.id.rawValue); // not shown: untouched
}

TEST_F(ReapplyRulesBehaviorTest, NothingShownOrNoRulesChangesNothing)
{
    Rx::BehaviorRelay<AppActivityList> visible(nullptr);
    ReapplyRulesBehavior behavior(*db, visible.asObservable(), queue);
    std::vector<ReapplyRulesBehavior::Outcome> outcomes;
    Rx::DisposeBag bag;
    bag.insert(behavior.didFinish().subscribe([&](const ReapplyRulesBehavior::Outcome &o) { outcomes.push_back(o); }));
    behavior.accept();
    settle();

    // Without rules, every shown activity keeps its project.
    write([&](DatabaseMutator &m) {
        for (Project p : Project::fetchAll(*db))
            p.setPredicate(m, std::nullopt);
    });
    visible.accept(shown());
    const auto before = projects();
    const int undoSteps = db->undoManager().undoCount();
    behavior.accept();
    settle();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].changedActivities, 0u);
    EXPECT_EQ(outcomes[1].changedActivities, 0u);
    EXPECT_EQ(projects(), before);
    EXPECT_EQ(db->undoManager().undoCount(), undoSteps);
}

TEST_F(ReapplyRulesBehaviorTest, ARuleOnTheActivitysOwnProjectIsReadAsUnassigned)
{
    // "Misc" claims what is assigned to Misc; read as unassigned, such activities fall to the
    // other rules, so the choice cannot flip once the activity has lost its project.
    write([&](DatabaseMutator &m) {
        misc.setPredicate(m, StoredPredicate(QJsonObject{{QStringLiteral("key"), QStringLiteral("projectID")},
                                                         {QStringLiteral("comparison"), QStringLiteral("equals")},
                                                         {QStringLiteral("value"), double(misc.id.rawValue)}}));
        Project p = *Project::fetch(*db, misc.id);
        p.ruleListPosition = 100;
        m.updateProject(p);
    });
    const ProjectRuleSet rules(CombinedProjectsHolder(Project::fetchAll(*db)));
    const auto returned = ReapplyRulesBehavior::activitiesToReturnToRules(*shown(), rules);
    EXPECT_EQ(returned, (std::vector{ids[1], ids[2], ids[5]}));
}

TEST(ProjectRuleOrderTest, TeamProjectsMatchBeforePersonalOnes)
{
    const auto project = [](qint64 id, std::optional<qint64> membership, qint64 position) {
        Project p;
        p.id = Identifier<Project>(id);
        p.title = QStringLiteral("P%1").arg(id);
        if (membership)
            p.membershipID = Identifier<TeamMembership>(*membership);
        p.ruleListPosition = position;
        p.predicate = titleContains("report");
        return p;
    };
    AppActivityWithStrings a;
    a.activity.windowTitle = QStringLiteral("Quarterly report");
    struct Case {
        std::vector<Project> projects;
        qint64 expected;
    };
    const std::vector<Case> cases{
        {{project(1, std::nullopt, 50), project(2, 7, 0)}, 2},
        {{project(1, std::nullopt, 0), project(2, 7, 1), project(3, 7, 4)}, 3},
        {{project(1, std::nullopt, 9), project(2, std::nullopt, 3)}, 1},
        {{project(1, 9, 5), project(2, 8, 0)}, 2}, // teams in membership order
    };
    for (const Case &c : cases) {
        const ProjectRuleSet rules{CombinedProjectsHolder(c.projects)};
        ASSERT_TRUE(rules.matchingProject(a));
        EXPECT_EQ(rules.matchingProject(a)->rawValue, c.expected);
    }
}
