// Rows of the timeline from a day's records: lanes, merging, per-row layout, search and filters.
#include "TimelineFixtures.h"

#include "Frameworks/VantryUI/Timeline/TimelineGeometry.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace TimelineFixtures;

namespace {

std::vector<AlignedTimelineElement> spans(const std::vector<std::pair<int, int>> &minutes)
{
    std::vector<AlignedTimelineElement> result;
    for (const auto &[start, end] : minutes) {
        AlignedTimelineElement e;
        e.startMs = at(0, start).toMSecsSinceEpoch();
        e.endMs = at(0, end).toMSecsSinceEpoch();
        result.push_back(e);
    }
    return result;
}

// The result refers into timeline, so the timeline must be kept in a variable while the row is
// used. A missing row throws, which fails the test at once; a row that exists but is empty is
// returned, and the filter tests rely on that difference.
const TimelineRow &row(const PreparedTimeline &timeline, TimelineRow::Kind kind)
{
    for (const auto &r : timeline.rows)
        if (r.kind == kind)
            return r;
    throw std::runtime_error("no such row");
}

// Marks faded elements in the text, so that one comparison covers which elements are left, their
// order and their fading.
std::vector<QString> titles(const TimelineRow &r)
{
    std::vector<QString> result;
    for (const auto &e : r.elements)
        result.push_back(e.element.title() + (e.dimmed ? QStringLiteral(" (dimmed)") : QString()));
    return result;
}

} // namespace

TEST(TimelineRowsTest, LanesAreAsFewAsTheMostOverlappingElements)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> minutes; // ordered by start
        std::vector<int> lanes;
        int laneCount;
    };
    // In the case of the freed lane, 0–60, 10–20 and 15–40 take lanes 0, 1 and 2. At 30 lane 1 has
    // been free since 20, so 30–45 goes there. At 50 lanes 1 and 2 are both free while lane 0 is
    // busy until 60, so 50–70 takes lane 1 again. An end equal to the next start frees the lane,
    // except for an element of no length, which keeps 30 occupied for the one starting there.
    const Case cases[] = {
        {"one element", {{0, 60}}, {0}, 1},
        {"nested and staggered overlaps", {{0, 60}, {30, 90}, {45, 50}}, {0, 1, 2}, 3},
        {"touching elements share a lane", {{0, 30}, {30, 60}, {60, 90}}, {0, 0, 0}, 1},
        {"a freed lane is taken again, the lowest first", {{0, 60}, {10, 20}, {15, 40}, {30, 45}, {50, 70}}, {0, 1, 2, 1, 1}, 3},
        {"a long element keeps its lane while short ones come and go", {{0, 120}, {10, 20}, {20, 30}, {30, 40}}, {0, 1, 1, 1}, 2},
        {"an element of no length still takes its instant", {{30, 30}, {30, 60}}, {0, 1}, 2},
        {"equal elements", {{10, 20}, {10, 20}, {10, 20}}, {0, 1, 2}, 3},
    };
    for (const auto &c : cases) {
        auto elements = spans(c.minutes);
        // assignLanes() writes the lane into each element and returns the number of lanes, so it
        // has to run before the lanes are read below.
        EXPECT_EQ(TimelineRowBuilder::assignLanes(elements), c.laneCount) << c.name;
        std::vector<int> lanes;
        for (const auto &e : elements)
            lanes.push_back(e.lane);
        EXPECT_EQ(lanes, c.lanes) << c.name;
    }
    std::vector<AlignedTimelineElement> none;
    EXPECT_EQ(TimelineRowBuilder::assignLanes(none), 1) << "an empty row still has its lane";
}

TEST(TimelineRowsTest, NeighbouringAppActivitiesMergeWhenTheyShowTheSameThing)
{
    const QString doc = QStringLiteral("/home/ann/Report.odt");
    struct Case {
        const char *name;
        std::vector<App> activities;
        std::vector<std::pair<int, int>> merged; // minutes
        std::vector<int> counts;
    };
    // Two neighbours join when application, title, path and project are equal and the second
    // starts no later than the first ends. With 0–15 and 10–20 that gives one element of 0–20 with
    // a count of 2; with 0–10 and 11–20 the one-minute gap is enough to leave two. In A, B, A the
    // outer pair stays apart because B lies between them.
    const Case cases[] = {
        {"touching, same application, title and path",
         {{0, 10, QStringLiteral("A"), 1, doc}, {10, 20, QStringLiteral("A"), 1, doc}},
         {{0, 20}},
         {2}},
        {"overlapping ones join too", {{0, 15, QStringLiteral("A")}, {10, 20, QStringLiteral("A")}}, {{0, 20}}, {2}},
        {"a gap keeps them apart", {{0, 10, QStringLiteral("A")}, {11, 20, QStringLiteral("A")}}, {{0, 10}, {11, 20}}, {1, 1}},
        {"another title", {{0, 10, QStringLiteral("A")}, {10, 20, QStringLiteral("B")}}, {{0, 10}, {10, 20}}, {1, 1}},
        {"another path",
         {{0, 10, QStringLiteral("A"), 1, doc}, {10, 20, QStringLiteral("A"), 1, QStringLiteral("/tmp/x")}},
         {{0, 10}, {10, 20}},
         {1, 1}},
        {"another application", {{0, 10, QStringLiteral("A"), 1}, {10, 20, QStringLiteral("A"), 2}}, {{0, 10}, {10, 20}}, {1, 1}},
        {"another project", {{0, 10, QStringLiteral("A"), 1, {}, 1}, {10, 20, QStringLiteral("A"), 1, {}, 2}}, {{0, 10}, {10, 20}}, {1, 1}},
        {"only neighbours join",
         {{0, 10, QStringLiteral("A")}, {10, 20, QStringLiteral("B")}, {20, 30, QStringLiteral("A")}},
         {{0, 10}, {10, 20}, {20, 30}},
         {1, 1, 1}},
        {"a run of many",
         {{0, 1, QStringLiteral("A")}, {1, 2, QStringLiteral("A")}, {2, 3, QStringLiteral("A")}, {3, 4, QStringLiteral("A")}},
         {{0, 4}},
         {4}},
    };
    for (const auto &c : cases) {
        const auto merged = TimelineRowBuilder::mergeAppActivities(apps(c.activities));
        std::vector<std::pair<int, int>> minutes;
        std::vector<int> counts;
        for (const auto &m : merged) {
            minutes.emplace_back(int((m.startMs - at(0).toMSecsSinceEpoch()) / 60000), int((m.endMs - at(0).toMSecsSinceEpoch()) / 60000));
            counts.push_back(m.mergedCount);
            // The element tells the merged span, and keeps the first record's texts.
            EXPECT_EQ(m.element.asDateRangeHolder(), m.asDateRangeHolder()) << c.name;
        }
        EXPECT_EQ(minutes, c.merged) << c.name;
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

TEST(TimelineRowsTest, ElementsAcrossMidnightBelongToBothDaysAndTakeLanesByTheirRealTimes)
{
    TimelineRowBuilder::Input input;
    input.dateRange = day();
    input.now = at(12);
    // Ends at 00:30; its start is moved before midnight on the next line. It overlaps Early, 00:00
    // to 00:10, so these two need separate lanes, while Late overlaps neither.
    TaskActivity overnight = task(1, 0, 30, QStringLiteral("Overnight"));
    overnight.startDate = at(0).addSecs(-30 * 60); // 23:30 the day before
    TaskActivity early = task(2, 0, 10, QStringLiteral("Early"));
    TaskActivity late = task(3, 23 * 60 + 50, 24 * 60 + 20, QStringLiteral("Late"));
    TaskActivity before = task(4, 0, 0, QStringLiteral("Before"));
    before.startDate = at(0).addSecs(-3600);
    before.endDate = at(0); // ends where the day starts: not part of it
    // Starts exactly where the range ends. The end of a range is exclusive, so this entry belongs
    // to the next day and is left out.
    TaskActivity after = task(5, 24 * 60, 24 * 60 + 30, QStringLiteral("After"));
    input.taskActivities = tasks({before, overnight, early, late, after});
    const auto timeline = TimelineRowBuilder::build(input);
    const auto &r = row(timeline, TimelineRow::Kind::taskActivities);
    EXPECT_EQ(titles(r), (std::vector<QString>{QStringLiteral("Overnight"), QStringLiteral("Early"), QStringLiteral("Late")}));
    EXPECT_EQ(r.configuration.laneCount, 2);
    EXPECT_EQ(r.elements[0].lane, 0);
    EXPECT_EQ(r.elements[1].lane, 1);
    // Their places are clipped to the day.
    const auto g = TimelineGeometry::make(TimelineOrientation::horizontal, input.dateRange, {r.configuration}, 0.01);
    // Of the hour from 23:30 to 00:30 only 30 minutes lie in the day: 1800 seconds at 0.01 points
    // each give 18 points, starting right after the padding.
    const QRectF overnightRect = g.elementRect(0, r.elements[0], r.elements[0].endMs);
    EXPECT_DOUBLE_EQ(overnightRect.left(), g.primaryPadding);
    EXPECT_DOUBLE_EQ(overnightRect.width(), 30 * 60 * 0.01);
    const QRectF lateRect = g.elementRect(0, r.elements[2], r.elements[2].endMs);
    EXPECT_DOUBLE_EQ(lateRect.right(), g.position(input.dateRange.endMs()));
}

TEST(TimelineRowsTest, ARangeAcrossADaylightSavingChangeIsLaidOutInRealTime)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        const char *name;
        QDate date;
        int hours;                   // the day's real length
        std::vector<int> labelHours; // local hours of the marks, in order
    };
    // Each list has one mark more than the day has hours, since both midnights are marked: 24
    // marks for the 23-hour day and 26 for the 25-hour day. Hence the 0 added at the end.
    std::vector<int> spring{0, 1};
    for (int h = 3; h <= 23; ++h)
        spring.push_back(h);
    spring.push_back(0);
    std::vector<int> autumn{0, 1, 2, 2};
    for (int h = 3; h <= 23; ++h)
        autumn.push_back(h);
    autumn.push_back(0);
    const Case cases[] = {
        {"spring forward: 23 hours, no 2 o'clock", QDate(2026, 3, 29), 23, spring},
        {"fall back: 25 hours, 2 o'clock twice", QDate(2026, 10, 25), 25, autumn},
    };
    for (const auto &c : cases) {
        const DateRange range(QDateTime(c.date, QTime(0, 0), berlin).toUTC(), QDateTime(c.date.addDays(1), QTime(0, 0), berlin).toUTC());
        EXPECT_EQ(range.duration(), std::chrono::hours(c.hours)) << c.name;
        const double pps = 0.02;
        const auto g = TimelineGeometry::make(TimelineOrientation::horizontal, range, {TimelineDimensionConfiguration{1, 18, 4, 2}}, pps);
        // At 0.02 points a second an hour takes 72 points, so the day is 23 × 72 = 1656 or 25 × 72
        // = 1800 points long, plus the padding at both ends.
        EXPECT_DOUBLE_EQ(g.primaryLength(), 2 * g.primaryPadding + c.hours * 3600 * pps) << c.name;
        const auto marks = g.hourMarks(berlin, range.startMs(), range.endMs(), 60);
        std::vector<QString> labels;
        std::vector<QString> expected;
        for (const auto &mark : marks) {
            labels.push_back(mark.label);
            EXPECT_EQ((mark.ms - range.startMs()) % (3600 * 1000), 0) << c.name << ": marks an hour apart in real time";
        }
        // Expected labels go through timelineTimeText() as well, so the comparison does not depend
        // on the time format that function yields.
        for (int h : c.labelHours)
            expected.push_back(timelineTimeText(QTime(h, 0)));
        EXPECT_EQ(labels, expected) << c.name;

        // An element from 01:30 to 03:30 local time lasts one (spring) or three (autumn) real hours.
        TimelineRowBuilder::Input input;
        input.dateRange = range;
        TaskActivity t = task(1, 0, 0, QStringLiteral("Night shift"));
        t.startDate = QDateTime(c.date, QTime(1, 30), berlin).toUTC();
        t.endDate = QDateTime(c.date, QTime(3, 30), berlin).toUTC();
        TaskActivity next = task(2, 0, 0, QStringLiteral("Next"));
        next.startDate = *t.endDate;
        next.endDate = t.endDate->addSecs(600);
        input.taskActivities = tasks({t, next});
        const auto timeline = TimelineRowBuilder::build(input);
        const auto &r = row(timeline, TimelineRow::Kind::taskActivities);
        EXPECT_EQ(r.configuration.laneCount, 1) << c.name << ": touching across the change";
        const QRectF rect = g.elementRect(0, r.elements[0], r.elements[0].endMs);
        // 01:30 to 03:30 is two hours on the clock, less one in spring and plus one in autumn: 23
        // − 22 = 1 hour or 72 points, 25 − 22 = 3 hours or 216 points.
        EXPECT_DOUBLE_EQ(rect.width(), (c.hours - 22) * 3600 * pps) << c.name;
    }
}

TEST(TimelineRowsTest, EachRowIsSizedForItsLanesAndTheOrientation)
{
    auto input = fixtureDay();
    // A second, overlapping time entry adds a lane to the time entries only.
    auto list = *input.taskActivities;
    // Runs from 10:00 to 10:30 inside the entry from 9:00 to 11:00, hence two lanes. It is
    // appended behind the entry of 14:00, so the builder gets a list that is not ordered by start
    // and must cope with it.
    list.push_back(task(3, 10 * 60, 10 * 60 + 30, QStringLiteral("Review"), 1));
    input.taskActivities = tasks(list);
    input.calendarEvents = {
        CalendarEvent{QStringLiteral("e1"), QStringLiteral("Stand-up"), DateRange(at(9), at(9, 15)), QStringLiteral("Work"), {}}};

    struct Case {
        const char *name;
        TimelineOrientation orientation;
        TimelineEventAligner::WidthRecommendation width;
        std::vector<TimelineDimensionConfiguration> rows;
    };
    // In the vertical case with a recommendation, 382 − 34 − 24 − 2 leaves 322 for 4 lanes, 80.5
    // each, taken down to 80. The rows then measure 170, 88 and 88, which together with the labels
    // make 380.
    const Case cases[] = {
        {"horizontal", TimelineOrientation::horizontal, {}, {{2, 26, 4, 2}, {1, 18, 4, 2}, {1, 18, 4, 2}}},
        // 4 lanes share at least 382 points less the labels (34), the insets (3 × 8) and one spacing.
        {"vertical, within the recommended width", TimelineOrientation::vertical, {382, 500}, {{2, 80, 4, 2}, {1, 80, 4, 2}, {1, 80, 4, 2}}},
        {"vertical, without a recommendation", TimelineOrientation::vertical, {}, {{2, 28, 4, 2}, {1, 28, 4, 2}, {1, 28, 4, 2}}},
    };
    for (const auto &c : cases) {
        input.orientation = c.orientation;
        input.verticalWidthRecommendation = c.width;
        const auto timeline = TimelineRowBuilder::build(input);
        ASSERT_EQ(timeline.rows.size(), 3u) << c.name;
        EXPECT_EQ(timeline.rows[0].kind, TimelineRow::Kind::taskActivities);
        EXPECT_EQ(timeline.rows[1].kind, TimelineRow::Kind::appActivities);
        EXPECT_EQ(timeline.rows[2].kind, TimelineRow::Kind::calendarEvents);
        std::vector<TimelineDimensionConfiguration> rows;
        for (const auto &r : timeline.rows)
            rows.push_back(r.configuration);
        if (c.width.maximum > 0) {
            double total = TimelineGeometry::baseDimension(c.orientation);
            for (const auto &r : rows)
                total += r.dimension();
            EXPECT_LE(total, c.width.maximum) << c.name;
            // Rounding down costs each of the 4 lanes less than one point, so the total may miss
            // the minimum by less than 4; here it is 380 against 382.
            EXPECT_GE(total, c.width.minimum - 4) << c.name << ": short of the lower bound by rounding at most";
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    // Three lanes of 18, two gaps of 2 between them and an inset of 4 on either side: 54 + 4 + 8 =
    // 66.
    EXPECT_EQ((TimelineDimensionConfiguration{3, 18, 4, 2}.dimension()), 3 * 18 + 2 * 2 + 2 * 4);
}

TEST(TimelineRowsTest, SearchFadesFiltersAndProjectsHide)
{
    const auto projectIs = [](qint64 id) {
        return Predicate::comparison(Predicate::Key::ProjectID, Predicate::Comparison::Equals, double(id));
    };
    struct Case {
        const char *name;
        std::optional<QString> search;
        std::optional<Predicate> filters;
        std::optional<Predicate> projects;
        std::vector<QString> apps;
        std::vector<QString> tasks;
        // Whether the merged activities come with a second part beside the full one. A filter or a
        // selected project brings it about; a search alone does not.
        bool secondHolder;
    };
    // Fading and hiding are separate: a search leaves each record in its row, while a filter or a
    // project selection removes records. In the last case Write report stays because it belongs to
    // project 2 and fades because its title lacks the word; Call has the word but no project, so
    // it is gone.
    const Case cases[] = {
        {"nothing applied", std::nullopt, std::nullopt, std::nullopt, {"Report.odt", "News", "Report.odt"}, {"Write report", "Call"}, false},
        {"search fades what it does not find",
         QStringLiteral("report"),
         std::nullopt,
         std::nullopt,
         {"Report.odt", "News (dimmed)", "Report.odt"},
         {"Write report", "Call (dimmed)"},
         false},
        {"blank search is no search",
         QStringLiteral("  "),
         std::nullopt,
         std::nullopt,
         {"Report.odt", "News", "Report.odt"},
         {"Write report", "Call"},
         false},
        {"a filter on app texts hides other activities and all time entries",
         std::nullopt,
         Predicate::comparison(Predicate::Key::ApplicationTitle, Predicate::Comparison::Equals, QStringLiteral("Browser")),
         std::nullopt,
         {"News"},
         {},
         true},
        {"the selected project hides the rest", std::nullopt, std::nullopt, projectIs(2), {}, {"Write report"}, true},
        {"search and the selected project together", QStringLiteral("call"), std::nullopt, projectIs(2), {}, {"Write report (dimmed)"}, true},
    };
    for (const auto &c : cases) {
        auto input = fixtureDay();
        input.searchQuery = c.search;
        input.predicateForSelectedFilters = c.filters;
        input.predicateForSelectedProjects = c.projects;
        const auto timeline = TimelineRowBuilder::build(input);
        std::vector<QString> expectedApps(c.apps.begin(), c.apps.end());
        std::vector<QString> expectedTasks(c.tasks.begin(), c.tasks.end());
        // row() throws for a missing row, so these two checks also demand that a row emptied by a
        // filter is still there, with no elements.
        EXPECT_EQ(titles(row(timeline, TimelineRow::Kind::appActivities)), expectedApps) << c.name;
        EXPECT_EQ(titles(row(timeline, TimelineRow::Kind::taskActivities)), expectedTasks) << c.name;
        // The project guess sees every recorded activity, whatever is filtered.
        const auto merged = timeline.allAppActivitiesMerged();
        ASSERT_TRUE(merged.first) << c.name;
        EXPECT_EQ(merged.first->elements.size(), 3u) << c.name;
        EXPECT_EQ(merged.second.has_value(), c.secondHolder) << c.name;
    }
}

// A filter on the productivity score keeps what the lists keep: records whose project scores so.
TEST(TimelineRowsTest, ProductivityScoreFiltersKeepTheRecordsOfScoringProjects)
{
    std::vector<Project> scored;
    const auto fixtureProjects = projects();
    for (const auto &[id, wrapper] : fixtureProjects->projectsByID().asKeyValueRange()) {
        Project p = *wrapper->backingEntity();
        // Red, project 1, scores 1 and Blue, project 2, scores −1. Each project is copied first,
        // so that the score can be set on the copy and collected for a new holder.
        p.productivityScore = id.rawValue == 1 ? 1.0 : -1.0;
        scored.push_back(p);
    }
    struct Case {
        const char *name;
        Predicate::Comparison comparison;
        std::vector<QString> apps;
        std::vector<QString> tasks;
    };
    const Case cases[] = {
        {"productive", Predicate::Comparison::GreaterThan, {"Report.odt", "Report.odt"}, {}},
        {"distracting", Predicate::Comparison::LessThan, {}, {"Write report"}},
    };
    for (const auto &c : cases) {
        auto input = fixtureDay();
        input.projects = std::make_shared<const CombinedProjectsHolder>(scored);
        // Compared with 0.0, the score of Red lets both Report.odt activities through and that of
        // Blue the entry Write report. News and Call have no project and are kept by neither
        // comparison.
        input.predicateForSelectedFilters = Predicate::comparison(Predicate::Key::ProductivityScore, c.comparison, 0.0);
        const auto timeline = TimelineRowBuilder::build(input);
        std::vector<QString> expectedApps(c.apps.begin(), c.apps.end());
        std::vector<QString> expectedTasks(c.tasks.begin(), c.tasks.end());
        EXPECT_EQ(titles(row(timeline, TimelineRow::Kind::appActivities)), expectedApps) << c.name;
        EXPECT_EQ(titles(row(timeline, TimelineRow::Kind::taskActivities)), expectedTasks) << c.name;
    }
}

TEST(TimelineRowsTest, ElementsCarryProjectColoursAndARunningTimerReachesNow)
{
    const auto timeline = TimelineRowBuilder::build(fixtureDay());
    const auto &tasksRow = row(timeline, TimelineRow::Kind::taskActivities);
    EXPECT_EQ(QColor::fromRgba(tasksRow.elements[0].rgb), QColor(QStringLiteral("#2040d0")));
    EXPECT_EQ(tasksRow.elements[1].rgb, 0u) << "no project: the timeline's own colour";
    EXPECT_TRUE(tasksRow.elements[1].running);
    // The timer has no end of its own, so the builder gives it the input's now, 15:00.
    EXPECT_EQ(tasksRow.elements[1].endMs, at(15).toMSecsSinceEpoch());
    // Later, the running timer is still found under the pointer where it has grown to.
    EXPECT_EQ(tasksRow.elementAt(at(17).toMSecsSinceEpoch(), 0, at(18).toMSecsSinceEpoch()), 1);
    // The last argument is the current time, up to which a running element is taken to reach. At
    // 18:00 the timer covers 17:00 and index 1 is found; at 16:00 it has not got that far, and −1
    // says that nothing is there.
    EXPECT_EQ(tasksRow.elementAt(at(17).toMSecsSinceEpoch(), 0, at(16).toMSecsSinceEpoch()), -1);
    const auto &appsRow = row(timeline, TimelineRow::Kind::appActivities);
    EXPECT_EQ(QColor::fromRgba(appsRow.elements[0].rgb), QColor(QStringLiteral("#d02020")));
}

TEST(TimelineRowsTest, ADayWithNothingHasNoRows)
{
    TimelineRowBuilder::Input input;
    input.dateRange = day();
    // The lists are present but empty. Such a day yields no rows, unlike one whose records are
    // merely filtered out, which keeps its rows without elements.
    input.appActivities = apps({});
    input.taskActivities = tasks({});
    EXPECT_TRUE(TimelineRowBuilder::build(input).rows.empty());
}

TEST(TimelineRowsTest, LookupsByBisectionFindWhatCoversAnInstant)
{
    TimelineRowBuilder::Input input;
    input.dateRange = day();
    // A long entry under short ones: bisection over starts alone would miss the long one at 11:00.
    input.taskActivities = tasks({task(1, 8 * 60, 12 * 60, QStringLiteral("Long")), task(2, 9 * 60, 9 * 60 + 10, QStringLiteral("A")),
                                  task(3, 10 * 60, 10 * 60 + 10, QStringLiteral("B"))});
    const auto timeline = TimelineRowBuilder::build(input);
    const auto &r = row(timeline, TimelineRow::Kind::taskActivities);
    struct Case {
        int minute;
        int lane;
        int index;
    };
    // Long takes lane 0, A and B take lane 1 one after the other. An element covers its start but
    // not its end: 10:00 in lane 1 finds B, while 12:00 in lane 0 finds nothing, and neither does
    // 10:30 in lane 1, where B ended at 10:10.
    const Case cases[] = {{11 * 60, 0, 0}, {9 * 60 + 5, 1, 1}, {9 * 60 + 5, 0, 0}, {10 * 60 + 30, 1, -1},
                          {7 * 60, 0, -1}, {12 * 60, 0, -1},   {10 * 60, 1, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(r.elementAt(at(0, c.minute).toMSecsSinceEpoch(), c.lane, 0), c.index) << c.minute << " lane " << c.lane;
    // The result is a half-open range of indices. Between 11:00 and 11:30 only Long is there, yet
    // the range is 0 to 3: it is contiguous and takes in A and B, which have already ended. Code
    // that walks it must expect elements outside the time asked for.
    const auto [first, last] = r.overlapping(at(11).toMSecsSinceEpoch(), at(11, 30).toMSecsSinceEpoch());
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 3u);
    const auto [first2, last2] = r.overlapping(at(12, 30).toMSecsSinceEpoch(), at(13).toMSecsSinceEpoch());
    EXPECT_EQ(first2, last2);
}

TEST(TimelineRowsTest, CalendarEventsCarryTheirColourAndSayWhenTheyAreAllDayOrCanceled)
{
    auto input = fixtureDay();
    // The two flags at the end say all-day and canceled, in that order; left out, as for Stand-up,
    // both count as false.
    input.calendarEvents = {
        CalendarEvent{QStringLiteral("a"), QStringLiteral("Stand-up"), DateRange(at(9), at(9, 15)), QStringLiteral("Work"),
                      QStringLiteral("#3465a4")},
        CalendarEvent{QStringLiteral("b"), QStringLiteral("Holiday"), DateRange(at(0), at(24)), QStringLiteral("Home"), {}, true, false},
        CalendarEvent{QStringLiteral("c"), QStringLiteral("Planning"), DateRange(at(11), at(12)), QStringLiteral("Work"), {}, false, true},
        CalendarEvent{QStringLiteral("d"), QStringLiteral("Trip"), DateRange(at(0), at(24)), QStringLiteral("Home"), {}, true, true},
    };
    const auto timeline = TimelineRowBuilder::build(input);
    ASSERT_EQ(timeline.rows.back().kind, TimelineRow::Kind::calendarEvents);
    const QString times = timelineTimesDescription(at(9).toMSecsSinceEpoch(), at(9, 15).toMSecsSinceEpoch(), QTimeZone::utc());
    // A colour of 0 means that the event carries none. It cannot be mistaken for a real colour, as
    // rgba() of an opaque one has its alpha bits set.
    const struct {
        const char *title;
        unsigned rgb;
        bool dimmed;
        QString described;
    } expected[] = {
        {"Holiday", 0, false, QStringLiteral("All day")},
        {"Trip", 0, true, QStringLiteral("All day, canceled")},
        {"Stand-up", unsigned(QColor(QStringLiteral("#3465a4")).rgba()), false, times},
        {"Planning", 0, true,
         timelineTimesDescription(at(11).toMSecsSinceEpoch(), at(12).toMSecsSinceEpoch(), QTimeZone::utc()) + QStringLiteral(", canceled")},
    };
    for (const auto &e : expected) {
        const auto &elements = timeline.rows.back().elements;
        // Looked up by title, so the check does not depend on the places the row gives its
        // elements: Holiday and Trip start at midnight but are listed after Stand-up.
        const auto found = std::find_if(elements.begin(), elements.end(),
                                        [&](const AlignedTimelineElement &a) { return a.element.title() == QString::fromUtf8(e.title); });
        ASSERT_NE(found, elements.end()) << e.title;
        EXPECT_EQ(found->rgb, e.rgb) << e.title;
        EXPECT_EQ(found->dimmed, e.dimmed) << e.title;
        // An all-day event shows that in place of its times, and a cancellation is added behind
        // either form.
        EXPECT_EQ(timelineTimesDescription(*found, found->endMs, QTimeZone::utc()), e.described) << e.title;
    }
}
