/*
 * Builds activity trees from one small fixture day and compares them with trees worked out by
 * hand. The helpers make records, projects and rules; fixtureInput bundles them for
 * ActivityTreeBuilder, and describe flattens the result into one line of text. Further tests
 * repeat the records thousands of times, filter and sort the rows, look up the item nearest to a
 * time, and rebuild a tree while keeping its node objects. The last one drives
 * HierarchicalActivityHolder through relays, a queue and a fake scheduler instead of calling the
 * builder. Most expected strings depend on the same fixture minutes, so a changed record shifts
 * many of them at once.
 */
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace VantryUI;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// Times are on one fixed UTC day, so neither the machine's zone nor daylight saving can move a
// record into another hour. The hour has to be one QTime accepts, 0 to 23; other days are reached
// with addDays or addSecs.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

// Runs from midnight to the next midnight, so a record that crosses either end is counted only
// with its part inside.
const DateRange fixtureDay(at(0), at(0).addDays(1));

// Without a project the activity is left to the rules; with one it counts as assigned by hand. The
// end is derived from the length, so app(1, 9, 0, 30, ...) runs from 09:00 to 09:30.
AppActivityWithStrings app(qint64 id, int startHour, int startMinute, int minutes, qint64 applicationID, const QString &title,
                           std::optional<qint64> project = std::nullopt)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = at(startHour, startMinute);
    a.activity.endDate = a.activity.startDate.addSecs(minutes * 60);
    a.activity.applicationID = Identifier<Application>(applicationID);
    a.activity.windowTitle = title;
    // Every application ID other than 1 gets the title Browser; the fixture uses only 1 and 2.
    a.applicationTitle = applicationID == 1 ? QStringLiteral("Writer") : QStringLiteral("Browser");
    if (project)
        a.activity.projectID = Identifier<Project>(*project);
    return a;
}

// Entries start on the full hour, and the project has no default: each caller states it or passes
// std::nullopt for an unassigned entry.
TaskActivity task(qint64 id, int startHour, int minutes, const QString &title, std::optional<qint64> project)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = at(startHour);
    t.endDate = t.startDate.addSecs(minutes * 60);
    t.title = title;
    if (project)
        t.projectID = Identifier<Project>(*project);
    return t;
}

// A null rule leaves the predicate unset, so such a project gets only what is assigned to it
// directly. When several rules match, the project with the larger rulePosition wins.
Project project(qint64 id, qint64 rulePosition, const char *rule)
{
    Project p;
    p.id = Identifier<Project>(id);
    p.title = QStringLiteral("P%1").arg(id);
    p.ruleListPosition = rulePosition;
    if (rule)
        p.predicate = StoredPredicate::fromText(QString::fromUtf8(rule));
    return p;
}

// A small day: writing a report (rule: project 1), reading news, a mail assigned by hand to
// project 2, and one time entry per project. Activity 6 starts before the day and counts
// only from midnight.
std::shared_ptr<const std::vector<AppActivityWithStrings>> fixtureApps()
{
    return std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(1, 9, 0, 30, 1, QStringLiteral("Report.odt")), app(2, 9, 30, 10, 2, QStringLiteral("News")),
        app(3, 9, 40, 20, 1, QStringLiteral("Report.odt")), app(4, 10, 0, 15, 2, QStringLiteral("Quarterly report draft")),
        app(5, 10, 15, 5, 2, QStringLiteral("Mail"), 2), app(6, 0, 0, 20, 2, QStringLiteral("News")), // moved to 23:50 the day before below
    });
}

// Moves the last record to 23:50 of the previous day until 00:10, which at() cannot express. Ten
// of its twenty minutes fall inside fixtureDay. Activity 6 must therefore stay last in
// fixtureApps, or another record would be moved. The shared list is const, hence the copy.
std::shared_ptr<const std::vector<AppActivityWithStrings>> appsWithNightActivity()
{
    auto apps = *fixtureApps();
    apps.back().activity.startDate = at(0).addSecs(-10 * 60);
    apps.back().activity.endDate = at(0).addSecs(10 * 60);
    return std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(apps));
}

// Both entries start after the last recorded activity has ended at 10:20. Nothing overlaps, so the
// day's total is a plain sum: 90 minutes of activity and 90 of entries.
std::shared_ptr<const std::vector<TaskActivity>> fixtureTasks()
{
    return std::make_shared<const std::vector<TaskActivity>>(
        std::vector{task(1, 11, 60, QStringLiteral("Review"), 1), task(2, 13, 30, QStringLiteral("Call"), std::nullopt)});
}

std::shared_ptr<const ProjectRuleSet> fixtureRules()
{
    // Both rules match "Quarterly report draft"; project 3 is higher in the rule list.
    CombinedProjectsHolder holder({project(1, 1, R"({"key":"windowTitle","comparison":"contains","value":"report"})"),
                                   project(2, 0, nullptr),
                                   project(3, 2, R"({"key":"windowTitle","comparison":"contains","value":"quarterly"})")});
    // The rule values are in lower case while the titles read "Report.odt" and "Quarterly report
    // draft"; the expected trees rely on the comparison ignoring case.
    return std::make_shared<const ProjectRuleSet>(holder);
}

// Callers change single fields of the returned input to vary one thing at a time. The projects
// field is not set here; the test of nested sub-projects fills it itself.
ActivityTreeBuilder::Input fixtureInput(std::shared_ptr<const GroupingMode> mode)
{
    ActivityTreeBuilder::Input input;
    input.dateRange = fixtureDay;
    input.appActivities = appsWithNightActivity();
    input.taskActivities = fixtureTasks();
    input.groupingMode = std::move(mode);
    input.rules = fixtureRules();
    // Later than the end of every record, so no duration depends on the current time.
    input.now = at(23);
    // Has to agree with the UTC times of at() and with the UTC labels in describe, or the hour
    // rows would get other names.
    input.zone = QTimeZone(QByteArrayLiteral("UTC"));
    return input;
}

// "label=minutes" for each child, in order, with the children in brackets.
QString describe(const ActivityListHierarchyNode &node)
{
    // The given node itself is not printed, so tests check the root's duration separately.
    QStringList parts;
    for (const auto &child : node.children()) {
        // An id is the path from the root, and its last part tells a row from its siblings.
        const auto &s = child->id().back().specifier;
        QString label;
        switch (s.kind()) {
        case DetailedGroupSpecifier::Kind::Project:
            // The unassigned row is a Project specifier too, so it has to be told apart before its
            // number is printed.
            label = s.isUnassignedProject() ? QStringLiteral("none") : QStringLiteral("p%1").arg(s.number());
            break;
        case DetailedGroupSpecifier::Kind::Application:
            label = QStringLiteral("app%1").arg(s.number());
            break;
        case DetailedGroupSpecifier::Kind::TimeSlot:
            // The number of a time slot is its start in milliseconds since the epoch; only the
            // hour is shown, which is enough within a single day.
            label = QDateTime::fromMSecsSinceEpoch(s.number(), Qt::UTC).toString(QStringLiteral("HH"));
            break;
        default:
            // Covers title rows, single records such as appActivity/6, and the taskActivity row
            // that collects entries when grouping by application.
            label = s.plainStringRepresentation();
        }
        // Integer division drops parts of a minute. The fixtures use whole minutes, so nothing is
        // lost here.
        QString text = label + QLatin1Char('=') + QString::number(child->durationMs() / 60000);
        if (!child->children().empty())
            text += QLatin1Char('[') + describe(*child) + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

TEST(ActivityTreeTest, GroupingsOfTheFixtureDay)
{
    struct Case {
        std::shared_ptr<const GroupingMode> mode;
        const char *expected;
    };
    // Rows come longest first, except for the hours, which follow the clock. For p1 the sum is 30
    // + 20 minutes of Report.odt plus the 60 of Review, 110 in all. Activity 3 ends exactly at
    // 10:00 and so gets no row in hour 10.
    const std::vector<Case> cases{
        {LevelGrouping::byProject(), "p1=110, none=50, p3=15, p2=5"},
        {LevelGrouping::byTitle(), "Review=60, Report.odt=50, Call=30, News=20, Quarterly report draft=15, Mail=5"},
        {LevelGrouping::byApplication(),
         "taskActivity=90[Review=60, Call=30], app1=50[Report.odt=50], app2=40[News=20, Quarterly report draft=15, Mail=5]"},
        {std::make_shared<UnifiedGrouping>(false),
         "p1=110[Review=60, app1=50[Report.odt=50]], none=50[Call=30, app2=20[News=20]], p3=15[app2=15[Quarterly report "
         "draft=15]], p2=5[app2=5[Mail=5]]"},
        // Each wall-clock hour with what was done in it, record by record; the activity from
        // before midnight counts in the day's first hour.
        {std::make_shared<ChronologicalGrouping>(),
         "00=10[appActivity/6=10], 09=60[appActivity/1=30, appActivity/2=10, appActivity/3=20], 10=20[appActivity/4=15, "
         "appActivity/5=5], 11=60[taskActivity/1=60], 13=30[taskActivity/2=30]"},
    };
    for (const auto &c : cases) {
        const auto tree = ActivityTreeBuilder::build(fixtureInput(c.mode));
        EXPECT_EQ(describe(*tree.root).toStdString(), c.expected) << c.mode->identifier().toStdString();
        // Grouping may only distribute time, never add or lose it: each mode has to keep the full
        // 180 minutes.
        EXPECT_EQ(tree.root->durationMs(), 180 * 60000) << c.mode->identifier().toStdString();
    }
}

// Many activities are grouped in chunks at once and the chunks merged; the tree must be the one
// of a single pass: the fixture's activities repeated many times give the fixture's tree with
// every total multiplied, each leaf holding every copy, in time order and, at equal starts, in
// the order given.
TEST(ActivityTreeTest, ManyActivitiesGiveTheTreeOfOnePass)
{
    constexpr qint64 copies = 5000;
    const auto day = appsWithNightActivity();
    std::vector<AppActivityWithStrings> repeated;
    for (qint64 copy = 0; copy < copies; ++copy) {
        for (AppActivityWithStrings a : *day) {
            // The fixture's ids are below 100, so every copy gets an id of its own: copy 3 of
            // activity 5 becomes 305. Ids of copies also grow in the order given, which the check
            // of equal starts relies on.
            a.activity.id = Identifier<AppActivity>(a.activity.id.rawValue + copy * 100);
            repeated.push_back(std::move(a));
        }
    }
    // A std::function, because the lambda calls itself for the children. A failing ASSERT leaves
    // only the current call, so the comparison goes on with the next sibling.
    std::function<void(const ActivityListHierarchyNode &, const ActivityListHierarchyNode &)> compare =
        [&](const ActivityListHierarchyNode &one, const ActivityListHierarchyNode &many) {
            ASSERT_EQ(many.id(), one.id());
            EXPECT_EQ(many.durationMs(), one.durationMs() * copies);
            EXPECT_EQ(many.activityCount(), one.activityCount() * copies);
            EXPECT_EQ(many.startMs(), one.startMs());
            EXPECT_EQ(many.endMs(), one.endMs());
            ASSERT_EQ(qint64(many.activities().size()), qint64(one.activities().size()) * copies);
            std::vector<qint64> expected, found;
            for (const ActivityWrapper &a : one.activities()) {
                // The ids of copies can be computed only for recorded activity; anything else is
                // left out on both sides.
                if (!a.appActivity())
                    continue;
                for (qint64 copy = 0; copy < copies; ++copy)
                    expected.push_back(a.appActivity()->activity.id.rawValue + copy * 100);
            }
            for (size_t i = 0; i < many.activities().size(); ++i) {
                const ActivityWrapper &a = many.activities()[i];
                if (a.appActivity())
                    found.push_back(a.appActivity()->activity.id.rawValue);
                if (i > 0) {
                    const ActivityWrapper &before = many.activities()[i - 1];
                    ASSERT_LE(before.startMs(), a.startMs());
                    // Copies of one activity share their start, so the order within them shows
                    // whether merging the chunks kept the order of the input. The ids must rise
                    // strictly, which also rules out duplicates.
                    if (before.startMs() == a.startMs() && before.appActivity() && a.appActivity()) {
                        ASSERT_LT(before.appActivity()->activity.id.rawValue, a.appActivity()->activity.id.rawValue);
                    }
                }
            }
            // Both lists are sorted first, so this compares only which copies are present; their
            // order was checked in the loop above.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found.size(), expected.size());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
            // Must stop here on a mismatch, since the loop below indexes both lists with the same
            // number.
            ASSERT_EQ(many.children().size(), one.children().size());
            for (size_t i = 0; i < one.children().size(); ++i)
                compare(*one.children()[i], *many.children()[i]);
        };
    // The hours of the chronological list (its rows of single records differ by copy).
    class ByHour : public HierarchicalGroupingMode {
    public:
        QString identifier() const override { return QStringLiteral("byHour"); }
        QString title() const override { return identifier(); }
        // Hour is the only level, so the records stay in the hour rows and the ids of the rows are
        // the same with one copy or many.
        std::vector<GroupingLevel> levels(ActivityType) const override { return {GroupingLevel::Hour}; }
        bool isChronological() const override { return true; }
    };
    const std::vector<std::shared_ptr<const GroupingMode>> modes{LevelGrouping::byProject(), LevelGrouping::byApplication(),
                                                                 std::make_shared<UnifiedGrouping>(false), std::make_shared<ByHour>()};
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode->identifier().toStdString());
        auto input = fixtureInput(mode);
        // Only the activities are repeated. Entries would count once in both trees and break the
        // comparison with the multiplied totals.
        input.taskActivities = nullptr;
        const auto one = ActivityTreeBuilder::build(input);
        input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(repeated);
        const auto many = ActivityTreeBuilder::build(input);
        compare(*one.root, *many.root);
    }
}

// The overview's grouping by project puts sub-projects inside their parents' rows, at any
// depth, and each row counts what its sub-projects hold; many activities, grouped in chunks,
// give the same tree.
TEST(ActivityTreeTest, TheOverviewsGroupingNestsSubProjectsInTheirParents)
{
    // Builds a chain, project 3 inside 2 inside 1. Project 2 has 5 minutes of its own and 15 from
    // project 3, so its row shows 20; project 1 adds these to 60 + 50 and shows 130.
    Project p1 = project(1, 1, R"({"key":"windowTitle","comparison":"contains","value":"report"})");
    Project p2 = project(2, 0, nullptr);
    p2.parentID = Identifier<Project>(1);
    Project p3 = project(3, 2, R"({"key":"windowTitle","comparison":"contains","value":"quarterly"})");
    p3.parentID = Identifier<Project>(2);
    auto input = fixtureInput(OverviewActivityGroupingByProject::sharedInstance());
    input.projects = std::make_shared<const CombinedProjectsHolder>(std::vector<Project>{p1, p2, p3});
    const auto tree = ActivityTreeBuilder::build(input);
    EXPECT_EQ(describe(*tree.root).toStdString(), "p1=130[Review=60, app1=50, p2=20[p3=15[app2=15], app2=5]], none=50[Call=30, app2=20]");
    EXPECT_EQ(tree.root->durationMs(), 180 * 60000);

    constexpr qint64 copies = 5000;
    // The copies keep their ids here, because only row ids, durations and child counts are
    // compared below.
    std::vector<AppActivityWithStrings> repeated;
    for (qint64 copy = 0; copy < copies; ++copy)
        for (AppActivityWithStrings a : *input.appActivities)
            repeated.push_back(std::move(a));
    input.taskActivities = nullptr;
    const auto one = ActivityTreeBuilder::build(input);
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(repeated));
    const auto many = ActivityTreeBuilder::build(input);
    std::function<void(const ActivityListHierarchyNode &, const ActivityListHierarchyNode &)> compare =
        [&](const ActivityListHierarchyNode &a, const ActivityListHierarchyNode &b) {
            ASSERT_EQ(b.id(), a.id());
            EXPECT_EQ(b.durationMs(), a.durationMs() * copies);
            ASSERT_EQ(b.children().size(), a.children().size());
            for (size_t i = 0; i < a.children().size(); ++i)
                compare(*a.children()[i], *b.children()[i]);
        };
    compare(*one.root, *many.root);
}

TEST(ActivityTreeTest, ThresholdSelectionAndSortOrder)
{
    auto input = fixtureInput(LevelGrouping::byTitle());
    // The limit is inclusive: News with exactly 20 minutes stays, while the rows of 15 and 5
    // minutes are hidden.
    input.durationThreshold = 20min;
    auto tree = ActivityTreeBuilder::build(input);
    EXPECT_EQ(describe(*tree.root), QStringLiteral("Review=60, Report.odt=50, Call=30, News=20"));
    EXPECT_EQ(tree.root->durationMs(), 180 * 60000); // hidden rows still count in the total

    input = fixtureInput(LevelGrouping::byProject());
    // 0 selects the unassigned time. The sort is ascending, so the shorter p2 comes before it.
    input.selectedProjects = QSet<qint64>{0, 2};
    input.sortDescriptor = {ActivitySortDescriptor::Key::Duration, true};
    tree = ActivityTreeBuilder::build(input);
    EXPECT_EQ(describe(*tree.root), QStringLiteral("p2=5, none=50"));

    input = fixtureInput(LevelGrouping::byTitle());
    input.sortDescriptor = {ActivitySortDescriptor::Key::Title, true};
    tree = ActivityTreeBuilder::build(input);
    EXPECT_EQ(describe(*tree.root), QStringLiteral("Call=30, Mail=5, News=20, Quarterly report draft=15, Report.odt=50, Review=60"));
}

TEST(ActivityTreeTest, ClosestItem)
{
    const auto tree = ActivityTreeBuilder::build(fixtureInput(LevelGrouping::byProject()));
    struct Case {
        QDateTime to;
        bool edges;
        qint64 expectedActivity;
        qint64 distanceMinutes;
    };
    // With edges set, the distance is measured to the nearer start or end even from inside an
    // activity: 09:10 is 10 minutes after the start of activity 1 and 20 before its end. Otherwise
    // a time inside gives 0. At 08:00 the nearest is activity 1, an hour ahead.
    const std::vector<Case> cases{{at(9, 10), false, 1, 0}, {at(9, 10), true, 1, 10}, {at(9, 35), false, 2, 0}, {at(8, 0), false, 1, 60}};
    for (const auto &c : cases) {
        const auto closest = tree.root->closestItem(c.to, c.edges, at(23).toMSecsSinceEpoch());
        ASSERT_TRUE(closest && closest->activity);
        ASSERT_TRUE(closest->activity->appActivity());
        EXPECT_EQ(closest->activity->appActivity()->activity.id.rawValue, c.expectedActivity) << c.to.toString().toStdString();
        EXPECT_EQ(closest->distanceMs, c.distanceMinutes * 60000);
    }
}

TEST(ActivityTreeTest, RebuildKeepsNodeObjectsOfExistingGroups)
{
    // Rows a user has selected or expanded are held as node objects, so a rebuild has to update
    // those objects rather than replace them.
    auto input = fixtureInput(std::make_shared<UnifiedGrouping>(false));
    const auto first = ActivityTreeBuilder::build(input);
    const auto selectedProject = first.root->children()[0];                   // p1
    // Index 1, because Review with 60 minutes comes before app1 with 50.
    const auto selectedTitle = selectedProject->children()[1]->children()[0]; // p1 ▸ app1 ▸ Report.odt

    auto apps = *input.appActivities;
    // The rule puts this record in project 1, which grows from 110 to 135 minutes. Its application
    // row grows from 50 to 75, passes Review and moves to the front.
    apps.push_back(app(7, 15, 0, 25, 1, QStringLiteral("Report.odt")));
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(apps));
    auto second = ActivityTreeBuilder::build(input);
    // The new tree goes first, the old one second. The result is the old root, now with the new
    // contents.
    const auto root = ActivityTreeBuilder::adoptIdentities(second.root, first.root);

    EXPECT_EQ(root, first.root);
    EXPECT_EQ(root->children()[0], selectedProject);
    EXPECT_EQ(selectedProject->durationMs(), 135 * 60000);
    EXPECT_EQ(selectedProject->children()[0]->children()[0], selectedTitle); // now the longest, first
    EXPECT_EQ(selectedTitle->activities().size(), 3u);
    // The parent links must lead through the kept nodes, not into the second tree.
    EXPECT_EQ(selectedTitle->parent()->parent(), selectedProject);
    EXPECT_EQ(selectedProject->parent(), root);
}

TEST(ActivityTreeTest, HolderPreparesOnTheQueueOnlyWhileActive)
{
    Platform::FakeScheduler scheduler;
    scheduler.install();
    Platform::DispatchQueue queue(QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated);

    // Project 1 is the only one here, so its rule also takes "Quarterly report draft": 50 + 15 +
    // 60 gives 125 minutes. Mail keeps its own row p2 although project 2 is not in the holder.
    Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> projects(std::make_shared<const CombinedProjectsHolder>(
        std::vector{project(1, 1, R"({"key":"windowTitle","comparison":"contains","value":"report"})")}));
    Rx::BehaviorRelay<AppActivityList> apps(appsWithNightActivity());
    Rx::BehaviorRelay<TaskActivityList> tasks(fixtureTasks());
    Rx::BehaviorRelay<bool> active(false);
    Rx::BehaviorRelay<std::shared_ptr<const GroupingMode>> mode(LevelGrouping::byProject());

    HierarchicalActivityHolder holder;
    int updates = 0;
    auto subscription = holder.didUpdate().subscribe([&](const Rx::Unit &) { ++updates; });
    holder.prepare(projects.asObservable(), Rx::Observable<DateRange>::just(fixtureDay), apps.asObservable(), tasks.asObservable(),
                   tasks.asObservable(), Rx::Observable<ProjectSelection>::just(std::nullopt), mode.asObservable(),
                   Rx::Observable<std::chrono::milliseconds>::just(0ms), Rx::Observable<ActivitySortDescriptor>::just({}),
                   active.asObservable(), queue);
    // Each check needs both steps in this order: first the queue finishes its work, then the fake
    // scheduler runs what is due.
    queue.waitUntilIdle();
    scheduler.advance(0ms);
    EXPECT_FALSE(holder.tree().value().has_value());

    active.accept(true);
    queue.waitUntilIdle();
    scheduler.advance(0ms);
    ASSERT_TRUE(holder.root());
    // Activating gives a single update, although many inputs feed the tree.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(describe(*holder.root()), QStringLiteral("p1=125, none=50, p2=5"));
    const auto selected = holder.root()->children()[1]; // the unassigned row

    auto more = *apps.value();
    // Music matches no rule, so the unassigned row grows from 50 to 90 minutes. That is still
    // between 125 and 5, so it stays at index 1.
    more.push_back(app(8, 16, 0, 40, 2, QStringLiteral("Music")));
    apps.accept(std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(more)));
    queue.waitUntilIdle();
    scheduler.advance(0ms);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(holder.root()->children()[1], selected);
    EXPECT_EQ(selected->durationMs(), 90 * 60000);
    // The callback refers to the local counter, which is destroyed before the holder, so the
    // subscription ends first.
    subscription.dispose();
}
