/*
 * Checks the steps that turn time records into a report with columns: column identifiers, the
 * stored sort order, grouping and sorting, and the texts for durations, file names and selected
 * projects. Most grouping tests build records in memory, bind sort prototypes to columns with
 * instantiate(), and hand both to makeRows() together with a context that knows the projects.
 * Expected rows are worked out by hand or taken from another run over the same records. All times
 * lie on or after one fixed UTC day, so the machine's clock and time zone don't matter.
 */
#include "Frameworks/VantryUI/Reports/ProjectDescription.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"
#include "Frameworks/VantryUI/Reports/ReportDurationFormat.h"

#include <QJsonDocument>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace VantryUI;
using namespace VantryDatabase;
using P = ReportColumnSortDescriptorPrototype;

namespace {

// UTC has no daylight saving, so a day is 24 hours long here and shifting by days keeps every
// length.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::UTC);
}

// The end is derived from the start, so an entry may run past midnight: at(23, 30) with 60 minutes
// ends at 00:30 the next day.
TaskActivity task(qint64 id, QDateTime start, int minutes, std::optional<qint64> project, std::optional<QString> title)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = start;
    t.endDate = start.addSecs(qint64(minutes) * 60);
    // Without a project the field stays as constructed, which the grouping treats as a group of
    // its own.
    if (project)
        t.projectID = Identifier<Project>(*project);
    t.title = std::move(title);
    return t;
}

// Ids 1 and 2 are the ones the tests pass to task(), so a record's project can be found by its id.
std::shared_ptr<const CombinedProjectsHolder> projects()
{
    Project a, b;
    a.id = Identifier<Project>(1);
    a.title = QStringLiteral("alpha");
    b.id = Identifier<Project>(2);
    b.title = QStringLiteral("Beta");
    return std::make_shared<CombinedProjectsHolder>(std::vector<Project>{a, b});
}

} // namespace

TEST(ReportColumnTypeTest, RawValuesAndColumnIdentifiersRoundTrip)
{
    const QStringList expected = {"duration", "project", "title", "notes", "billingStatus", "timespan"};
    // Must stop the test on failure, because the loop below uses the same index for both lists.
    // The comparison by index also fixes the order of the column types.
    ASSERT_EQ(allReportColumnTypes().size(), size_t(expected.size()));
    for (size_t i = 0; i < allReportColumnTypes().size(); ++i) {
        const auto type = allReportColumnTypes()[i];
        EXPECT_EQ(rawValue(type), expected[int(i)]);
        EXPECT_EQ(reportColumnTypeFromColumnIdentifier(columnIdentifier(type)), type);
    }
    EXPECT_EQ(columnIdentifier(ReportColumnType::duration), "report_duration");
    // A column's raw value alone is no identifier: "duration" lacks the "report_" prefix. The
    // others have nothing after the prefix, differ in letter case, or name no report column.
    for (const char *bad : {"", "duration", "report_", "report_Duration", "dateRange"})
        EXPECT_FALSE(reportColumnTypeFromColumnIdentifier(QString::fromLatin1(bad))) << bad;
}

TEST(ReportColumnSortDescriptorPrototypeTest, JsonRoundTripAndDefault)
{
    const auto order = P::defaultOrder();
    ASSERT_EQ(order.size(), 3u);
    // The flag means descending, so the longest duration comes first; project and title then run
    // upwards.
    EXPECT_EQ(order[0], (P{ReportColumnType::duration, true}));
    EXPECT_EQ(order[1], (P{ReportColumnType::project, false}));
    EXPECT_EQ(order[2], (P{ReportColumnType::title, false}));
    const QByteArray data = P::encode(order);
    EXPECT_EQ(P::decode(data), order);
    // The column is stored under its raw name and not as a number, so saved orders don't depend on
    // the position of a type in the enum.
    EXPECT_EQ(QJsonDocument::fromJson(data).toVariant().toList().at(0).toMap().value("column").toString(), "duration");
    // An empty list is a valid order without keys and decodes to an empty vector. Unreadable data
    // gives no value at all, as the next test shows.
    EXPECT_EQ(P::decode("[]"), std::vector<P>{});
}

// Decoding is all or nothing: the entry with column 7 makes the whole list fail, although the one
// before it is good. A missing "descending" isn't filled in, and the string "yes" isn't taken for
// a boolean.
TEST(ReportColumnSortDescriptorPrototypeTest, MalformedDataDoesNotDecode)
{
    for (const char *bad : {"", "{}", "[1]", "[{\"column\":\"colour\",\"descending\":true}]", "[{\"column\":\"duration\"}]",
                            "[{\"column\":\"duration\",\"descending\":\"yes\"}]",
                            "[{\"column\":\"duration\",\"descending\":true},{\"column\":7,\"descending\":true}]", "not json"})
        EXPECT_FALSE(P::decode(QByteArray(bad))) << bad;
}

TEST(ReportColumnSortDescriptorPrototypeTest, RestrictedKeepsIncludedColumnsOnceInOrder)
{
    // Title occurs twice with opposite directions. The first one wins, so the result keeps
    // descending = true.
    const std::vector<P> in = {{ReportColumnType::notes, false},
                               {ReportColumnType::title, true},
                               {ReportColumnType::project, false},
                               {ReportColumnType::title, false}};
    // The order comes from the input, not from the set of included columns. Notes drops out
    // because it isn't included, and duration isn't added because the input never asked for it.
    const auto out = restricted(in, {ReportColumnType::title, ReportColumnType::project, ReportColumnType::duration});
    EXPECT_EQ(out, (std::vector<P>{{ReportColumnType::title, true}, {ReportColumnType::project, false}}));
    EXPECT_TRUE(restricted(in, {}).empty());
}

TEST(ReportColumnSortDescriptorPrototypeTest, InstantiateBindsColumnsAndTableForm)
{
    const auto descriptors = instantiate(P::defaultOrder(), ReportColumnGrouping::allColumnsByType());
    ASSERT_EQ(descriptors.size(), 3u);
    EXPECT_EQ(descriptors[0].column->type(), ReportColumnType::duration);
    EXPECT_TRUE(descriptors[0].descending);
    // A prototype whose column isn't in the map is left out, so no descriptor is made without a
    // column to compare with.
    EXPECT_TRUE(instantiate(P::defaultOrder(), {}).empty());

    // The table's descriptor says ascending where the prototype says descending, so the flag is
    // inverted in both directions of the conversion.
    const auto table = P{ReportColumnType::title, true}.asNSSortDescriptor();
    EXPECT_EQ(table.key, "report_title");
    EXPECT_FALSE(table.ascending);
    EXPECT_EQ(P::fromTableSortDescriptor(table), (P{ReportColumnType::title, true}));
    // Another table column's key gives no value instead of a wrong report column.
    EXPECT_FALSE(P::fromTableSortDescriptor({"dateRange", true}));
}

TEST(ReportColumnGroupingTest, GroupsByShownColumnsAndClipsToTheRange)
{
    // Three entries of project 1 with 60, 30 and 30 minutes under two titles, and one entry
    // without a project.
    auto tasks = std::make_shared<std::vector<TaskActivity>>(std::vector<TaskActivity>{
        task(1, at(9), 60, 1, QStringLiteral("A")), task(2, at(10), 30, 1, QStringLiteral("A")),
        task(3, at(11), 30, 1, QStringLiteral("B")),
        task(4, at(23, 30), 60, std::nullopt, QStringLiteral("Late")), // half of it is the next day
    });
    ReportColumnGrouping::Settings settings;
    // Title isn't shown, so it doesn't split rows: A and B of project 1 fall together.
    settings.columns = {ReportColumnType::project};
    ReportColumnGrouping byProject(settings);
    ReportContext context(projects());
    // There are no app records, hence the null list. The range ends at midnight and cuts the late
    // entry from 60 to 30 minutes.
    ReportColumnGrouping::Input input{nullptr, tasks, DateRange(at(0), at(0).addDays(1)), at(12),
                                      instantiate(P::defaultOrder(), ReportColumnGrouping::allColumnsByType())};
    const auto rows = byProject.makeRows(input, context);
    ASSERT_EQ(rows.size(), 2u);
    // 60 + 30 + 30 = 120 minutes from three entries. It comes first because the default order puts
    // the longest duration on top.
    EXPECT_EQ(rows[0].durationMs, 120 * 60000);
    EXPECT_EQ(rows[0].activityCount, 3);
    EXPECT_EQ(rows[1].durationMs, 30 * 60000);
    EXPECT_FALSE(rows[1].descriptor.descriptor.projectID);
    // The row's end is clipped along with its duration: midnight, not 00:30.
    EXPECT_EQ(rows[1].endMs, at(0).addDays(1).toMSecsSinceEpoch());

    // With the title shown as well, the rows are project 1 with A, project 1 with B, and no
    // project with Late.
    settings.columns = {ReportColumnType::project, ReportColumnType::title};
    EXPECT_EQ(ReportColumnGrouping(settings).makeRows(input, context).size(), 3u);
}

TEST(ReportColumnGroupingTest, BillingStatusFilterKeepsOnlyMatchingTimeEntries)
{
    // Both entries share project and title and would make one row of 90 minutes. Only the first
    // gets the billed status, so the filter alone can tell them apart.
    auto tasks = std::make_shared<std::vector<TaskActivity>>(
        std::vector<TaskActivity>{task(1, at(9), 60, 1, QStringLiteral("A")), task(2, at(10), 30, 1, QStringLiteral("A"))});
    (*tasks)[0].billingStatus = BillingStatus(ConcreteBillingStatus::Billed);
    ReportColumnGrouping::Settings settings;
    settings.includedEntities = ReportColumnGrouping::Settings::IncludedEntities::both;
    // The filter holds raw values as strings, not the enum's values.
    settings.billingStatusFilter = QSet<QString>{QStringLiteral("billed")};
    ReportColumnGrouping grouping(settings);
    // The default range leaves both entries whole, and the empty list of descriptors requests no
    // sort key.
    const auto rows = grouping.makeRows({nullptr, tasks, DateRange(), at(12), {}}, ReportContext(projects()));
    ASSERT_EQ(rows.size(), 1u);
    // 60 and not 90 minutes: the filter drops single entries before they are added up, and doesn't
    // just hide rows.
    EXPECT_EQ(rows[0].durationMs, 60 * 60000);
    EXPECT_TRUE(grouping.attributesForAnalyticsEvents().value("hasBillingStatusFilter").toBool());
}

// Sorting must not depend on the input order, even for rows that tie on every requested key:
// that needs a strict weak ordering with deterministic tie-breaks.
TEST(ReportColumnGroupingTest, SortIsDeterministicWhateverTheInputOrder)
{
    std::vector<TaskActivity> list;
    // The pairs b/B and a/A differ only in letter case, which makes close calls for a title sort.
    // The empty string stands for an entry without a title.
    const QStringList titles = {"b", "B", "a", "", "c", "A"};
    qint64 id = 1;
    // Round 0 has no project, rounds 1 and 2 use the ids from projects(). Three times six titles
    // gives 18 entries, each with its own pair of project and title.
    for (int p = 0; p < 3; ++p) {
        for (const QString &t : titles) {
            // Copied first because the call below reads the id twice, and the order in which
            // arguments are evaluated isn't fixed. Odd ids last 20 minutes and even ids 10, so
            // nine rows tie on each duration.
            const qint64 current = id++;
            list.push_back(task(current, at(8), 10 * (1 + int(current % 2)), p == 0 ? std::nullopt : std::optional<qint64>(p),
                                t.isEmpty() ? std::nullopt : std::optional(t)));
        }
    }
    ReportColumnGrouping::Settings settings;
    settings.columns = {ReportColumnType::project, ReportColumnType::title};
    ReportColumnGrouping grouping(settings);
    ReportContext context(projects());
    for (const auto &order : {std::vector<P>{{ReportColumnType::duration, true}}, std::vector<P>{{ReportColumnType::title, false}},
                              std::vector<P>{{ReportColumnType::project, true}, {ReportColumnType::title, false}}}) {
        const auto descriptors = instantiate(order, ReportColumnGrouping::allColumnsByType());
        std::vector<ReportRow> reference;
        // A fixed seed, set anew for each sort order, gives the same shuffles on every run, so a
        // failure can be repeated.
        std::mt19937 random(7);
        for (int round = 0; round < 5; ++round) {
            auto shuffled = list;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            const auto rows = grouping.makeRows(
                {nullptr, std::make_shared<std::vector<TaskActivity>>(shuffled), DateRange(), at(12), descriptors}, context);
            // One row per entry: "b" and "B" must not be merged. Stopping here also keeps the
            // index into the reference within bounds.
            ASSERT_EQ(rows.size(), list.size());
            // The first shuffle is the reference, and the later four are measured against it. No
            // particular order of tied rows is demanded, only a stable one.
            if (round == 0) {
                reference = rows;
                continue;
            }
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i].descriptor, reference[i].descriptor) << "row " << i;
        }
        // Requested keys are honoured.
        for (size_t i = 1; i < reference.size(); ++i) {
            // compare() gives the sign for ascending order, so the direction is applied here. Zero
            // is allowed, because neighbours may tie on the first key.
            const int c = descriptors[0].column->compare(reference[i - 1], reference[i], context);
            EXPECT_TRUE(descriptors[0].descending ? c >= 0 : c <= 0) << "row " << i;
        }
    }
}

// A month of records is grouped side by side; its rows are those of the same day grouped
// alone, repeated: every total times the days, the records in time order, time inside time
// entries counted once, the same rows in the same order.
TEST(ReportColumnGroupingTest, ManyRecordsGiveTheRowsOfOnePass)
{
    // 300 records a day over 200 days make 60,000 app records.
    constexpr int copies = 200;
    const QStringList titles = {"Inbox", "Budget.ods", "", "Build log", "Design review", "Notes"};
    std::vector<AppActivityWithStrings> oneDay;
    for (int i = 0; i < 300; ++i) {
        AppActivityWithStrings a;
        a.activity.id = Identifier<AppActivity>(i + 1);
        // A record starts every two minutes from 06:00, the last at 15:58, so none crosses
        // midnight and gets clipped.
        a.activity.startDate = at(6).addSecs(qint64(i) * 120);
        // Lengths run from 60 to 120 seconds. The longest ends exactly where the next one starts,
        // as with i = 6 from 06:12 to 06:14, so app records never overlap each other.
        a.activity.endDate = a.activity.startDate.addSecs(60 + i % 7 * 10);
        // Runs of one title, as recorded; an empty title falls back to the application's.
        a.activity.windowTitle = titles[(i / 3 + i % 5) % titles.size()];
        // Every ninth record has a project, in turn 1 and 2: i = 0 gives 1, i = 9 gives 2. The
        // rest have none.
        if (i % 9 == 0)
            a.activity.projectID = Identifier<Project>(1 + i % 2);
        a.applicationTitle = i % 2 ? QStringLiteral("Editor") : QStringLiteral("Mail");
        oneDay.push_back(std::move(a));
    }
    // A time entry covering some of the records, so they count once.
    const std::vector<TaskActivity> oneDayTasks{task(1, at(7), 30, 1, QStringLiteral("Review"))};

    std::vector<AppActivityWithStrings> many;
    std::vector<TaskActivity> manyTasks;
    for (int day = 0; day < copies; ++day) {
        for (AppActivityWithStrings a : oneDay) {
            // Ids within a day run from 1 to 300, so steps of 1000 keep them unique: day 2 has
            // 2001 to 2300.
            a.activity.id = Identifier<AppActivity>(a.activity.id.rawValue + day * 1000);
            a.activity.startDate = a.activity.startDate.addDays(day);
            a.activity.endDate = a.activity.endDate.addDays(day);
            many.push_back(std::move(a));
        }
        for (TaskActivity t : oneDayTasks) {
            t.id = Identifier<TaskActivity>(t.id.rawValue + day * 1000);
            t.startDate = t.startDate.addDays(day);
            // A time entry's end is optional. The arrow is valid here because task() sets one.
            t.endDate = t.endDate->addDays(day);
            manyTasks.push_back(std::move(t));
        }
    }
    // The rows point into the lists, which live as long as they do.
    const auto oneDayList = std::make_shared<const std::vector<AppActivityWithStrings>>(oneDay);
    const auto oneDayTaskList = std::make_shared<const std::vector<TaskActivity>>(oneDayTasks);
    const auto manyList = std::make_shared<const std::vector<AppActivityWithStrings>>(many);
    const auto manyTaskList = std::make_shared<const std::vector<TaskActivity>>(manyTasks);
    ReportContext context(projects());
    const auto descriptors = instantiate(P::defaultOrder(), ReportColumnGrouping::allColumnsByType());
    // First app records alone, then with the time entry. The entry from 07:00 to 07:30 covers the
    // fifteen records i = 30 to 44, whose time must not be counted twice.
    for (const auto entities :
         {ReportColumnGrouping::Settings::IncludedEntities::appActivities, ReportColumnGrouping::Settings::IncludedEntities::both}) {
        SCOPED_TRACE(int(entities));
        ReportColumnGrouping::Settings settings;
        settings.includedEntities = entities;
        settings.columns = {ReportColumnType::project, ReportColumnType::title};
        const ReportColumnGrouping grouping(settings);
        const auto one = grouping.makeRows({oneDayList, oneDayTaskList, DateRange(at(0), at(0).addDays(1)), at(23), descriptors}, context);
        // The range grows with the copies, so no day is cut off and each adds the same amounts.
        const auto all = grouping.makeRows(
            {manyList, manyTaskList, DateRange(at(0), at(0).addDays(copies)), at(0).addDays(copies), descriptors}, context);
        ASSERT_EQ(all.size(), one.size());
        for (size_t r = 0; r < one.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(all[r].descriptor, one[r].descriptor);
            // Exact, as these are whole milliseconds. If the part of a record under a time entry
            // were counted twice on some days only, the product would no longer match.
            EXPECT_EQ(all[r].durationMs, one[r].durationMs * copies);
            EXPECT_EQ(all[r].activityCount, one[r].activityCount * copies);
            // The first copy isn't shifted, so each row still begins on the first day.
            EXPECT_EQ(all[r].startMs, one[r].startMs);
            ASSERT_EQ(all[r].activities.size(), one[r].activities.size() * copies);
            // Strictly later is possible because no two records in a row start together. The time
            // entry and record 30 both start at 07:00, but the entry's title "Review" puts it in
            // another row.
            for (size_t i = 1; i < all[r].activities.size(); ++i)
                ASSERT_LT(all[r].activities[i - 1].startMs(), all[r].activities[i].startMs()) << "record " << i;
        }
    }
}

TEST(ReportDurationFormatTest, Texts)
{
    // 3,723,000 ms is 1 h 2 min 3 s. Hours don't wrap at 24, and 29,999 ms are too little to add a
    // minute to 30:00. 90,500 / 60,000 = 1.508 is rounded to 1.51. The minus sign must survive
    // even when the hours are zero, as in -0:01.
    struct Case {
        qint64 ms;
        ReportDurationFormat format;
        const char *text;
    } cases[] = {
        {0, ReportDurationFormat::hoursMinutesSeconds, "0:00:00"}, {3723000, ReportDurationFormat::hoursMinutesSeconds, "1:02:03"},
        {3723000, ReportDurationFormat::hoursMinutes, "1:02"},     {3600000 * 30 + 29999, ReportDurationFormat::hoursMinutes, "30:00"},
        {5400000, ReportDurationFormat::decimalHours, "1.50"},     {90500, ReportDurationFormat::decimalMinutes, "1.51"},
        {-60000, ReportDurationFormat::hoursMinutes, "-0:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDuration(c.ms, c.format), QString::fromLatin1(c.text)) << c.ms;
}

TEST(ProjectDescriptionTest, SafeFileNames)
{
    // Separators, reserved characters and control characters become "-", and dots and spaces are
    // trimmed from the ends. "../../etc/passwd" turns into "..-..-etc-passwd" and then loses its
    // leading dots, while those in the middle stay. A name with nothing left becomes "Report", and
    // a long one is cut to 200 characters.
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {"Client work", "Client work"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a-b-c-d-e-f-g-h-i-j"},
        {"  .hidden  ", "hidden"},
        {QString("tab\there\nnew"), "tab-here-new"},
        {"...", "Report"},
        {"", "Report"},
        {"trailing dots...", "trailing dots"},
        {QString(300, u'x'), QString(200, u'x')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in.toStdString();
}

TEST(ProjectDescriptionTest, DescribesSelections)
{
    const auto holder = projects();
    auto element = [&](qint64 id) {
        return ProjectDescriptionElement{ProjectDescriptionElement::Kind::project, {}, holder->wrapper(Identifier<Project>(id))};
    };
    // A filter has no project behind it, so its text comes from the title it carries.
    const ProjectDescriptionElement filter{ProjectDescriptionElement::Kind::filter, QStringLiteral("Meetings"), nullptr};
    EXPECT_EQ(describeProjects({}, false), "All Activities");
    EXPECT_EQ(describeProjects({element(1)}, false), "alpha");
    EXPECT_EQ(describeProjects({element(1), filter}, false), "alpha & Meetings");
    // Two names are written out and the rest are counted: three elements leave 3 - 2 = 1 more.
    EXPECT_EQ(describeProjects({element(1), element(2), filter}, false), "alpha, Beta & 1 more");

    // A chain of three levels, to tell whether subprojects are counted at every depth or only
    // directly below the parent.
    Project parent, child, grandchild;
    parent.id = Identifier<Project>(1);
    parent.title = QStringLiteral("Parent");
    child.id = Identifier<Project>(2);
    child.parentID = parent.id;
    child.title = QStringLiteral("Child");
    grandchild.id = Identifier<Project>(3);
    grandchild.parentID = child.id;
    grandchild.title = QStringLiteral("Grandchild");
    const CombinedProjectsHolder tree({parent, child, grandchild});
    const ProjectDescriptionElement top{ProjectDescriptionElement::Kind::project, {}, tree.wrapper(parent.id)};
    // Child and grandchild both count, hence 2. The suffix appears only when the second argument
    // asks for it.
    EXPECT_EQ(describeProjects({top}, true), "Parent (+2 subprojects)");
    EXPECT_EQ(describeProjects({top}, false), "Parent");
}
