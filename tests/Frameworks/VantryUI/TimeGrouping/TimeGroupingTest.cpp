/*
 * Checks how recorded time is cut into hours, days and longer units and summed, against minutes
 * worked out by hand from a few activities. Data mostly takes one path: an Input goes through
 * TimeGroupingSource::make, the static compute of one of the two lists turns that source into
 * graph holders, and small helpers flatten these into maps or sums for comparison. The last test
 * instead drives the lists through relays, a dispatch queue and a fake clock, where work must be
 * settled before a result can be read. Times are written as Berlin wall-clock times, so clock
 * changes fall on known dates.
 */
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"
#include "Frameworks/VantryUI/ActivityData/TimeUnitGroupedActivityList.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace VantryUI;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// Fixed instead of taken from the system, so that results do not depend on the machine: 23 hours
// on 29 March 2026 and 25 on 25 October hold only in a zone with these clock changes.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// Reads the time on the Berlin clock and converts it to UTC, so the span between two results is
// real elapsed time: 1:30 to 3:30 on 29 March 2026 becomes 0:30 to 1:30 UTC, one hour.
QDateTime local(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), berlin).toUTC();
}

// The end is the start of the day after the last one, found by date and not by adding 24 hours per
// day. One day from 29 March 2026 is therefore 23 hours long, and one day from 25 October 25
// hours. The shift moves both ends alike.
DateRange days(QDate first, int count, int hourShift = 0)
{
    return DateRange(DateRangePicker::PickedDateRange::startOfDay(first, hourShift, berlin),
                     DateRangePicker::PickedDateRange::startOfDay(first.addDays(count), hourShift, berlin));
}

// Without a project the projectID keeps its default, which the tests expect to be counted as
// unassigned time.
AppActivityWithStrings app(QDateTime start, QDateTime end, std::optional<qint64> project = std::nullopt, qint64 applicationID = 1)
{
    AppActivityWithStrings a;
    a.activity.startDate = std::move(start);
    a.activity.endDate = std::move(end);
    a.activity.applicationID = Identifier<Application>(applicationID);
    if (project)
        a.activity.projectID = Identifier<Project>(*project);
    return a;
}

// A time entry names no application, so it shows up in the project series but adds nothing to the
// series per application.
TaskActivity task(QDateTime start, QDateTime end, std::optional<qint64> project)
{
    TaskActivity t;
    t.startDate = std::move(start);
    t.endDate = std::move(end);
    if (project)
        t.projectID = Identifier<Project>(*project);
    return t;
}

// Scores of 1 and -1 keep the expected averages easy to work out: weighted by time, 30 productive
// and 75 distracting minutes give (30 - 75) / 105. The activities refer to these projects by the
// ids 1 and 2.
std::shared_ptr<const CombinedProjectsHolder> projects()
{
    Project productive;
    productive.id = Identifier<Project>(1);
    productive.productivityScore = 1;
    Project distracting;
    distracting.id = Identifier<Project>(2);
    distracting.productivityScore = -1;
    return std::make_shared<const CombinedProjectsHolder>(std::vector{productive, distracting});
}

const QDate monday(2026, 1, 5);

// Monday 5 January in Berlin: half an hour of productive work from 9:00, 75 distracting
// minutes from 9:30, a time entry from 14:00, and an unassigned hour from 23:30 that runs
// into Tuesday.
TimeGroupingSource::Input fixtureInput(DateRange range = days(monday, 1))
{
    TimeGroupingSource::Input input;
    // The activities below stay the same whatever the range is, and the parts outside it must be
    // cut off. With the default range the last app activity counts for 30 of its 60 minutes.
    input.dateRange = range;
    input.projects = projects();
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::vector{
        app(local(monday, 9), local(monday, 9, 30), 1, 1),
        app(local(monday, 9, 30), local(monday, 10, 45), 2, 2),
        app(local(monday, 23, 30), local(monday.addDays(1), 0, 30), std::nullopt, 1),
    });
    input.taskActivities = std::make_shared<const std::vector<TaskActivity>>(std::vector{task(local(monday, 14), local(monday, 15), 1)});
    // Noon of the following Monday lies past the end of even a seven-day range from this Monday,
    // so every unit of such a range has begun and counts in the averages.
    input.now = local(monday.addDays(7), 12);
    input.zone = berlin;
    return input;
}

// Minutes of each group with a value, as "label=minutes" by component.
std::map<int, double> minutesByComponent(const GraphDataHolder<DateComponentGrouper> &holder)
{
    std::map<int, double> result;
    // Contents that are not loaded give an empty map, so a comparison fails with a readable
    // difference instead of reading data that is not there.
    if (!holder.contents.isLoaded())
        return result;
    for (const auto &group : holder.contents.data().groups)
        if (group.value)
            result[group.group.component()] = *group.value / 60.0;
    return result;
}

// Flattens like minutesByComponent but leaves the values unscaled. A missing key means that the
// component has no score, which is not the same as a score of 0.
std::map<int, double> scoreByComponent(const GraphDataHolder<DateComponentGrouper> &holder)
{
    std::map<int, double> result;
    if (holder.contents.isLoaded())
        for (const auto &group : holder.contents.data().groups)
            if (group.value)
                result[group.group.component()] = *group.value;
    return result;
}

// Returns seconds. It reads data() without asking isLoaded(), so it is meant for holders known to
// have contents; groups without a value add nothing.
double sum(const GraphDataHolder<TimeGrouper> &holder)
{
    double total = 0;
    for (const auto &group : holder.contents.data().groups)
        total += group.value.value_or(0);
    return total;
}

} // namespace

TEST(TimeGroupingTest, ModesKeepTheirOrderAndFollowTheLengthOfTheRange)
{
    EXPECT_EQ(allTimeGroupingModes().size(), 5u);
    QStringList identifiers;
    for (auto mode : allTimeGroupingModes())
        identifiers << identifier(mode);
    EXPECT_EQ(identifiers.join(QLatin1Char(',')), QStringLiteral("hour,day,week,month,year"));
    // Raw values count from 0 in the order above, so 3 is month, and 5, one past the last, gives
    // no mode.
    EXPECT_EQ(timeGroupingModeFromRawValue(3), TimeGroupingMode::month);
    EXPECT_FALSE(timeGroupingModeFromRawValue(5));

    // The cases sit on both sides of each limit: one day is shown by hour, 2 to 8 days by day, 9
    // to 35 by week, and 36 by month. The longer ranges contain the change of 29 March and are an
    // hour short of that many times 24 hours, yet the number of dates must decide.
    const struct {
        int days;
        TimeGroupingMode expected;
    } cases[] = {{1, TimeGroupingMode::hour}, {2, TimeGroupingMode::day},   {8, TimeGroupingMode::day},
                 {9, TimeGroupingMode::week}, {35, TimeGroupingMode::week}, {36, TimeGroupingMode::month}};
    for (const auto &c : cases)
        EXPECT_EQ(timeGroupingMode(days(QDate(2026, 3, 1), c.days), berlin), c.expected) << c.days;
    // The days of clock changes are whole days, however long.
    EXPECT_EQ(wholeDayCount(days(QDate(2026, 3, 29), 1), berlin), 1);
    // The 25 hours must not be rounded up to two days, a length that gets day groups instead of
    // hours.
    EXPECT_EQ(wholeDayCount(days(QDate(2026, 10, 25), 1), berlin), 1);
    // A default range has no days to count and falls back to hours.
    EXPECT_EQ(timeGroupingMode(DateRange(), berlin), TimeGroupingMode::hour);
}

TEST(TimeGroupingTest, GrouperFollowsTheWallClockAcrossClockChanges)
{
    // The expected counts follow from the calendar. 23 March 2026 is a Monday, so seven days from
    // it fill one week, while seven days from Wednesday the 25th touch two. Forty days from 1
    // March reach into April: two months, but one year.
    const struct {
        QDate day;
        TimeGroupingMode mode;
        size_t groups;
        int days;
    } cases[] = {
        {QDate(2026, 3, 28), TimeGroupingMode::hour, 24, 1},  {QDate(2026, 3, 29), TimeGroupingMode::hour, 23, 1},
        {QDate(2026, 10, 25), TimeGroupingMode::hour, 25, 1}, {QDate(2026, 3, 23), TimeGroupingMode::day, 7, 7},
        {QDate(2026, 3, 23), TimeGroupingMode::week, 1, 7},   {QDate(2026, 3, 25), TimeGroupingMode::week, 2, 7},
        {QDate(2026, 3, 1), TimeGroupingMode::month, 2, 40},  {QDate(2026, 3, 1), TimeGroupingMode::year, 1, 40},
    };
    for (const auto &c : cases) {
        const TimeGrouper grouper(c.mode, berlin);
        const auto range = days(c.day, c.days);
        const auto groups = grouper.groups(range);
        EXPECT_EQ(groups.size(), c.groups) << c.day.toString(Qt::ISODate).toStdString() << int(c.mode);
        // Stops here when there are no groups, as front() and back() below need at least one.
        ASSERT_FALSE(groups.empty());
        // Groups are whole units, so the outer ones may reach beyond the range: the week group for
        // 25 March starts on Monday the 23rd. What matters is that the range is covered.
        EXPECT_LE(groups.front().start(), range.start());
        EXPECT_GE(groups.back().end(), range.end());
        // Neighbouring groups must meet exactly. A gap would lose time and an overlap would count
        // it twice.
        for (size_t i = 1; i < groups.size(); ++i)
            EXPECT_EQ(groups[i - 1].end(), groups[i].start());
    }
    // The repeated hour of the autumn change is two groups with the same wall-clock hour.
    const auto autumn = TimeGrouper(TimeGroupingMode::hour, berlin).groups(days(QDate(2026, 10, 25), 1));
    // Groups 0 and 1 start at 0:00 and 1:00, group 2 at 2:00 summer time and group 3 at 2:00
    // winter time, one real hour later.
    EXPECT_EQ(autumn[2].start().toTimeZone(berlin).time().hour(), 2);
    EXPECT_EQ(autumn[3].start().toTimeZone(berlin).time().hour(), 2);
    // Under an hour shift of 4 a day runs from 4:00 to 4:00.
    const TimeGrouper shifted(TimeGroupingMode::day, berlin, 4);
    // 3:00 on Monday comes before the 4:00 start, so it still belongs to the day that began on
    // Sunday at 4:00.
    EXPECT_EQ(shifted.startOfGroup(local(monday, 3)), local(monday.addDays(-1), 4));
    // A range without length gives no group at all, not the day that contains its moment.
    EXPECT_TRUE(TimeGrouper(TimeGroupingMode::day, berlin).groups(DateRange(local(monday, 9), local(monday, 9))).empty());
}

TEST(TimeGroupingTest, HoursAndWeekdaysOfOneDaySumToItsTime)
{
    const auto source = TimeGroupingSource::make(fixtureInput());
    const auto result = TimeGroupedActivityList::compute(*source);

    // The time entry counts as time but, without the setting, not for productivity.
    EXPECT_EQ(minutesByComponent(result.timePerHourOfDay),
              (std::map<int, double>{{0, 0},  {1, 0},  {2, 0},   {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},
                                     {8, 0},  {9, 60}, {10, 45}, {11, 0}, {12, 0}, {13, 0}, {14, 60}, {15, 0},
                                     {16, 0}, {17, 0}, {18, 0},  {19, 0}, {20, 0}, {21, 0}, {22, 0},  {23, 30}}));
    // 60 + 45 + 60 + 30 minutes from the hours above. The half hour after midnight lies outside
    // the range, so weekday 2 has no value.
    EXPECT_EQ(minutesByComponent(result.timePerDayOfWeek), (std::map<int, double>{{1, 195}}));
    // At 9:00 the 30 productive and 30 distracting minutes cancel out to 0; at 10:00 there is
    // distracting time only. Hours 14 and 23 are absent, not 0, because a time entry and
    // unassigned time give nothing to score here.
    EXPECT_EQ(scoreByComponent(result.productivityScorePerHourOfDay), (std::map<int, double>{{9, 0}, {10, -1}}));
    // The divisor is 30 + 75. The unassigned half hour would make it 135 and pull the score
    // towards 0.
    EXPECT_EQ(scoreByComponent(result.productivityScorePerDayOfWeek), (std::map<int, double>{{1, (30.0 - 75.0) / 105.0}}));

    // Unlike the score, this total includes unassigned time: 30 + 75 + 30 minutes.
    EXPECT_EQ(result.productivityDurations.totalTime(), 135 * 60.0);
    EXPECT_EQ(result.productivityDurations.concrete().value(1), 30 * 60.0);
    EXPECT_EQ(result.productivityDurations.concrete().value(2), 75 * 60.0);
    EXPECT_EQ(result.productivityDurations.unassigned(), 30 * 60.0);

    auto withTasks = fixtureInput();
    withTasks.includeTaskActivitiesInProductivityScore = true;
    const auto scored = TimeGroupedActivityList::compute(*TimeGroupingSource::make(withTasks));
    // The entry belongs to project 1, whose score is 1, and is alone in its hour. Its 60 minutes
    // also raise the total from 135 to 195.
    EXPECT_EQ(scoreByComponent(scored.productivityScorePerHourOfDay)[14], 1.0);
    EXPECT_EQ(scored.productivityDurations.totalTime(), 195 * 60.0);

    auto filtered = fixtureInput();
    // Here the entries disappear from the time itself and not just from the score: 195 - 60 = 135.
    filtered.filterAllowsTaskActivities = false;
    EXPECT_EQ(minutesByComponent(TimeGroupedActivityList::compute(*TimeGroupingSource::make(filtered)).timePerDayOfWeek),
              (std::map<int, double>{{1, 135}}));
}

TEST(TimeGroupingTest, RangeAcrossMidnightCountsEachSideOnItsOwnDay)
{
    // The only activity in these four hours is the one from 23:30 to 0:30, which midnight cuts
    // into two halves.
    const DateRange evening(local(monday, 22), local(monday.addDays(1), 2));
    // With a shift of 4, midnight is no longer a day boundary, so the full hour falls on Monday
    // and one day group covers the range.
    const struct {
        int hourShift;
        std::map<int, double> weekdays;
        size_t dayGroups;
    } cases[] = {{0, {{1, 30}, {2, 30}}, 2}, {4, {{1, 60}}, 1}};
    for (const auto &c : cases) {
        auto input = fixtureInput(evening);
        input.hourShift = c.hourShift;
        const auto source = TimeGroupingSource::make(input);
        const auto result = TimeGroupedActivityList::compute(*source);
        // The same for both shifts, as a shift moves the days and not the hours of the clock.
        // Hours 22 and 1 lie in the range and hold 0, while hours outside it have no value and are
        // dropped by the helper.
        EXPECT_EQ(minutesByComponent(result.timePerHourOfDay), (std::map<int, double>{{22, 0}, {23, 30}, {0, 30}, {1, 0}}));
        EXPECT_EQ(minutesByComponent(result.timePerDayOfWeek), c.weekdays) << c.hourShift;
        // The hours of the chart start at the hour shift.
        EXPECT_EQ(result.timePerHourOfDay.contents.data().groups.front().group.component(), c.hourShift);

        // Per unit the groups are a timeline of the range itself: just the four hours from 22:00
        // to 2:00, where the chart by hour of day also has groups outside the range.
        const auto hours = TimeUnitGroupedActivityList::compute(*source, TimeGroupingMode::hour, {});
        EXPECT_EQ(hours.timePerUnit.contents.data().groups.size(), 4u);
        EXPECT_EQ(sum(hours.timePerUnit), 60 * 60.0);
        const auto perDay = TimeUnitGroupedActivityList::compute(*source, TimeGroupingMode::day, {});
        EXPECT_EQ(perDay.timePerUnit.contents.data().groups.size(), c.dayGroups) << c.hourShift;
        EXPECT_EQ(perDay.timePerUnit.contents.data().total, 60 * 60.0);
    }
}

TEST(TimeGroupingTest, UnitsSumToTheTotalAcrossClockChanges)
{
    // Every day of the week of the spring change an hour at noon; on the Sunday also the hour
    // from 1:30 to 3:30 on the clock, which the change makes one hour long.
    const QDate first(2026, 3, 23);
    const QDate sunday(2026, 3, 29);
    std::vector<AppActivityWithStrings> apps;
    for (int i = 0; i < 7; ++i)
        apps.push_back(app(local(first.addDays(i), 12), local(first.addDays(i), 13), 1));
    apps.push_back(app(local(sunday, 1, 30), local(sunday, 3, 30), 2, 2));
    auto input = fixtureInput(days(first, 7));
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(apps));
    // No time entries here; a null list has to be accepted like an empty one.
    input.taskActivities = nullptr;
    // The fixture's own time is in January, before this range. All seven days must have begun for
    // the average per day below.
    input.now = local(first.addDays(30), 12);
    const auto source = TimeGroupingSource::make(input);

    // The hour count is 167 because the Sunday has no hour from 2:00 to 3:00.
    const struct {
        TimeGroupingMode mode;
        size_t groups;
    } cases[] = {{TimeGroupingMode::hour, 7 * 24 - 1},
                 {TimeGroupingMode::day, 7},
                 {TimeGroupingMode::week, 1},
                 {TimeGroupingMode::month, 1},
                 {TimeGroupingMode::year, 1}};
    for (const auto &c : cases) {
        const auto result = TimeUnitGroupedActivityList::compute(*source, c.mode, {});
        ASSERT_TRUE(result.timePerUnit.contents.isLoaded());
        EXPECT_EQ(result.timePerUnit.contents.data().groups.size(), c.groups) << int(c.mode);
        // Seven hours at noon and one in the night. Whole seconds add up exactly in a double, so
        // no tolerance is needed.
        EXPECT_EQ(sum(result.timePerUnit), 8 * 3600.0) << int(c.mode);
        EXPECT_EQ(result.timePerUnit.contents.data().total, 8 * 3600.0);
        // Adds the stacked series up again, first the parts of each bar and then the bars, to show
        // that the split by project neither loses nor repeats time.
        double stacked = 0;
        for (const auto &group : result.timePerProject.contents.groups()) {
            double parts = 0;
            for (double seconds : group.durations)
                parts += seconds;
            EXPECT_EQ(parts, group.total);
            stacked += group.total;
        }
        EXPECT_EQ(stacked, 8 * 3600.0);
    }
    const auto perDay = TimeUnitGroupedActivityList::compute(*source, TimeGroupingMode::day, {});
    // Sunday is the last group: its hour at noon and the hour of the night.
    EXPECT_EQ(perDay.timePerUnit.contents.data().groups.back().value, 2 * 3600.0);
    // 28800 seconds over seven days is no whole number, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(*perDay.timePerUnit.contents.data().averagePerUnit, 8 * 3600.0 / 7);

    // The missing hour of the Sunday does not count as an occurrence of 2:00.
    const auto perHour = TimeGroupedActivityList::compute(*source);
    // The half hour from 1:30 until the clocks jump, averaged over the seven times that 1:00
    // occurs. The other half hour starts at 3:00 and is averaged the same way.
    EXPECT_DOUBLE_EQ(minutesByComponent(perHour.timePerHourOfDay)[1], 30.0 / 7);
    EXPECT_EQ(minutesByComponent(perHour.timePerHourOfDay)[2], 0);
    EXPECT_DOUBLE_EQ(minutesByComponent(perHour.timePerHourOfDay)[3], 30.0 / 7);
    // One hour at noon on each of seven days averages to 60 minutes.
    EXPECT_EQ(minutesByComponent(perHour.timePerHourOfDay)[12], 60);
    EXPECT_EQ(minutesByComponent(perHour.timePerDayOfWeek)[7], 120);

    // In autumn the repeated 2:00 hour counts twice, so its average stays an hour's worth.
    const QDate autumn(2026, 10, 25);
    // From 1:00 to 4:00 on this clock are four real hours: 1:00, 2:00 twice, and 3:00. The
    // fixture's time entry in January lies outside the range.
    auto fallBack = fixtureInput(days(autumn, 1));
    fallBack.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(
        std::vector{app(local(autumn, 1), local(autumn, 4), 1)});
    const auto autumnHours = TimeGroupedActivityList::compute(*TimeGroupingSource::make(fallBack));
    EXPECT_EQ(minutesByComponent(autumnHours.timePerHourOfDay)[2], 60);
    EXPECT_EQ(minutesByComponent(autumnHours.timePerDayOfWeek)[7], 240);
}

TEST(TimeGroupingTest, StackedSeriesFollowCollapsedProjectsAndApplications)
{
    const auto source = TimeGroupingSource::make(fixtureInput(days(monday, 7)));
    // The map folds project 2 into project 1, as when a parent project is collapsed over its
    // child.
    const auto result = TimeUnitGroupedActivityList::compute(*source, TimeGroupingMode::day, {{2, 1}});
    const auto &mondayGroup = result.timePerProject.contents.groups().front();
    // 30 minutes of its own, 75 folded in from project 2, and the time entry of 60.
    EXPECT_EQ(mondayGroup.durations.value(ItemDurations::Item::entity(1)), (30 + 75 + 60) * 60.0);
    EXPECT_FALSE(mondayGroup.durations.contains(ItemDurations::Item::entity(2)));
    EXPECT_EQ(mondayGroup.durations.value(ItemDurations::Item::unassigned()), 30 * 60.0);
    const auto &apps = result.timePerApp.contents.groups().front();
    // The half hour at 9:00 and the one before midnight, both in application 1.
    EXPECT_EQ(apps.durations.value(ItemDurations::Item::entity(1)), 60 * 60.0);
    EXPECT_EQ(apps.durations.value(ItemDurations::Item::entity(2)), 75 * 60.0);
    // An hour less than the project series holds for app time and entries together, since the time
    // entry has no application.
    EXPECT_EQ(apps.total, 135 * 60.0);
    // Tuesday holds the half hour after midnight, unassigned.
    EXPECT_EQ(result.timePerUnit.contents.data().groups[1].value, 30 * 60.0);
    // Unassigned time has no score, so the group has no value; a 0 would look like balanced work.
    EXPECT_FALSE(result.productivityScorePerUnit.contents.data().groups[1].value);
    // Folding changes the series but not the score: project 2 keeps its own -1, whereas counting
    // its time as project 1 would give 1.
    EXPECT_EQ(result.productivityScorePerUnit.contents.data().groups[0].value, (30.0 - 75.0) / 105.0);
}

TEST(TimeGroupingTest, EmptyRangesAndRangesWithoutTimeShowTheNoDataMessage)
{
    const DateRange empty(local(monday, 9), local(monday, 9));
    // An ordinary day on which nothing was recorded. It has groups to fill, unlike the two ranges
    // without length, but must end in the same empty state.
    auto nothingRecorded = fixtureInput(days(QDate(2026, 2, 2), 1));
    for (const auto &input : {fixtureInput(empty), fixtureInput(DateRange()), nothingRecorded}) {
        const auto source = TimeGroupingSource::make(input);
        const auto perHour = TimeGroupedActivityList::compute(*source);
        EXPECT_FALSE(perHour.timePerHourOfDay.contents.isLoaded());
        EXPECT_EQ(perHour.timePerDayOfWeek.contents.message(), GraphEmptyMessage::noData());
        EXPECT_FALSE(perHour.productivityScorePerDayOfWeek.contents.isLoaded());
        EXPECT_EQ(perHour.productivityDurations.totalTime(), 0);
        const auto perUnit = TimeUnitGroupedActivityList::compute(*source, TimeGroupingMode::day, {});
        EXPECT_FALSE(perUnit.timePerUnit.contents.isLoaded());
        EXPECT_FALSE(perUnit.timePerProject.contents.isLoaded());
        EXPECT_FALSE(perUnit.productivityScorePerUnit.contents.isLoaded());
    }
}

TEST(TimeGroupingTest, AveragePerUnitCountsTheUnitsBegunSoFar)
{
    auto input = fixtureInput(days(monday, 7));
    // Monday, Tuesday and Wednesday have begun, so the average divides by 3 and the four days to
    // come do not lower it.
    input.now = local(monday.addDays(2), 12); // Wednesday
    const auto result = TimeUnitGroupedActivityList::compute(*TimeGroupingSource::make(input), TimeGroupingMode::day, {});
    // 195 minutes on Monday and the 30 after midnight on Tuesday, which makes 75 minutes for each
    // of the three days.
    EXPECT_EQ(result.timePerUnit.contents.data().total, 225 * 60.0);
    EXPECT_EQ(result.timePerUnit.contents.data().averagePerUnit, 225 * 60.0 / 3);
}

TEST(TimeGroupingTest, ListsWorkOnTheQueueOnlyWhileActive)
{
    Platform::FakeScheduler scheduler(local(monday.addDays(7), 12));
    scheduler.install();
    Platform::DispatchQueue queue(QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated);
    const auto fixture = fixtureInput();
    Rx::BehaviorRelay<bool> active(false);
    Rx::BehaviorRelay<TimeGroupingMode> mode(TimeGroupingMode::hour);
    Rx::BehaviorRelay<AppActivityList> apps(fixture.appActivities);
    // Waits for the queue and then runs what is due on the fake clock. It repeats because a
    // delivered value can start further work on the queue, as perUnit builds on perHour.
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
        }
    };

    TimeGroupedActivityList perHour(berlin);
    TimeUnitGroupedActivityList perUnit;
    int hourValues = 0;
    int unitValues = 0;
    std::optional<GraphDataHolder<TimeGrouper>> latestUnit;
    // Declared after the lists and counters, so it is destroyed first and ends the subscriptions
    // before the variables they capture are gone.
    Rx::DisposeBag bag;
    perHour.prepare(Rx::Observable<DateRange>::just(fixture.dateRange),
                    Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>>::just(projects()), apps.asObservable(),
                    Rx::Observable<TaskActivityList>::just(fixture.taskActivities), Rx::Observable<bool>::just(true),
                    Rx::Observable<int>::just(0), Rx::Observable<bool>::just(false), active.asObservable(), queue);
    perUnit.prepare(perHour, mode.asObservable(), Rx::Observable<CollapsedProjectsMap>::just({}), active.asObservable(), queue);
    bag.insert(perHour.timePerHourOfDay().subscribe([&](const auto &) { ++hourValues; }));
    bag.insert(perUnit.timePerUnit().subscribe([&](const GraphDataHolder<TimeGrouper> &holder) {
        ++unitValues;
        latestUnit = holder;
    }));
    settle();
    // Changes made while inactive must neither start a computation nor deliver a value, even after
    // settling.
    apps.accept(std::make_shared<const std::vector<AppActivityWithStrings>>());
    mode.accept(TimeGroupingMode::day);
    settle();
    EXPECT_EQ(hourValues, 0);
    EXPECT_EQ(unitValues, 0);

    apps.accept(fixture.appActivities);
    active.accept(true);
    settle();
    // The two changes of activities and the activation lead to a single value, computed from the
    // latest activities.
    EXPECT_EQ(hourValues, 1);
    ASSERT_TRUE(latestUnit);
    // The mode chosen while inactive is not lost: the first value already uses it.
    EXPECT_EQ(latestUnit->grouper.mode(), TimeGroupingMode::day);
    EXPECT_EQ(latestUnit->contents.data().total, 195 * 60.0);

    mode.accept(TimeGroupingMode::hour);
    settle();
    EXPECT_EQ(latestUnit->grouper.mode(), TimeGroupingMode::hour);
    EXPECT_EQ(latestUnit->contents.data().groups.size(), 24u);
    // Another mode recomputes the units alone; the list by hour of day does not depend on it.
    EXPECT_EQ(hourValues, 1);
}
