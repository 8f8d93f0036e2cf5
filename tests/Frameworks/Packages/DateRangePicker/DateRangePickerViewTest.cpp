/*
 * Tests date ranges as values and the picker widget that shows and changes them. A range is kept
 * as a description, such as "this week", and becomes days and moments only when it is given a
 * current time and a time zone; the step cases use this to place ranges around both clock changes
 * of a year. The widget tests fix the locale, the zone and the current time, then drive the picker
 * through its setter, buttons, keys and dialog and compare the range, the title and the announced
 * changes.
 */
#include "Frameworks/Packages/DateRangePicker/DateRangePickerView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>

using namespace DateRangePicker;

namespace {

// Has to stand above the two mornings further down, which use it: globals of one file are
// initialised in the order they are written.
const QTimeZone berlin("Europe/Berlin");

// Clocks change in Berlin on 29 March 2026 (02:00 becomes 03:00) and 25 October 2026.
QDateTime berlinTime(QDate day, QTime time)
{
    // 09:00 in Berlin is 07:00 UTC on 30 March, in summer time, and 08:00 UTC on 26 October, in
    // winter time.
    return QDateTime(day, time, berlin).toUTC();
}

qint64 hours(const std::pair<QDateTime, QDateTime> &bounds)
{
    // Counts the time that really passes, not the clock's reading, so the day of the spring change
    // has 23 hours and that of the autumn change 25.
    return bounds.first.secsTo(bounds.second) / 3600;
}

// A range, the moment it is looked at and the steps to take, negative for the past. The two
// expected days are both part of the range.
struct StepCase {
    const char *name;
    PickedDateRange range;
    QDateTime now;
    qint64 steps;
    QDate expectedFirst, expectedLast;
    qint64 expectedHours;
};

class PickerStepTest : public ::testing::TestWithParam<StepCase> { };

TEST_P(PickerStepTest, StepsByWholeDaysAcrossClockChanges)
{
    const StepCase &c = GetParam();
    const PickedDateRange stepped = c.range.stepped(c.steps);
    EXPECT_EQ(stepped.days(c.now, berlin), std::make_pair(c.expectedFirst, c.expectedLast));
    EXPECT_EQ(hours(stepped.bounds(c.now, berlin)), c.expectedHours);
    // Stepping back returns the same value, and a value equals itself made afresh.
    EXPECT_EQ(stepped.stepped(-c.steps), c.range);
    // Holds only because every case takes at least one step.
    EXPECT_NE(stepped, c.range);
    EXPECT_EQ(PickedDateRange::decode(stepped.encode()), stepped);
}

const QDateTime springMorning = berlinTime(QDate(2026, 3, 30), QTime(9, 0));
const QDateTime autumnMorning = berlinTime(QDate(2026, 10, 26), QTime(9, 0));

// With a shift of four hours, 29 March runs from 04:00 to 04:00 the next day; the change at 02:00
// lies before it, so it has 24 hours. Past seven days seen on 30 March are 24 to 30 March, and one
// step back gives 17 to 23 March, clear of the change: 168 hours. The autumn case lands on 20 to
// 26 October and gains an hour: 169. February, being a whole month, steps to all 31 days of March
// and not by 28 days: 743 hours.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerStepTest,
    ::testing::Values(StepCase{"todayBackIntoTheShortDay", PickedDateRange::relative(0, CalendarUnit::Day), springMorning, -1,
                               QDate(2026, 3, 29), QDate(2026, 3, 29), 23},
                      StepCase{"todayBackIntoTheLongDay", PickedDateRange::relative(0, CalendarUnit::Day), autumnMorning, -1,
                               QDate(2026, 10, 25), QDate(2026, 10, 25), 25},
                      StepCase{"shiftedDayStartsAtItsHourOnBothSides", PickedDateRange::relative(0, CalendarUnit::Day, 4), springMorning,
                               -1, QDate(2026, 3, 29), QDate(2026, 3, 29), 24},
                      StepCase{"absoluteDayOverTheChange", PickedDateRange::absolute(QDate(2026, 3, 28), QDate(2026, 3, 28)), springMorning,
                               1, QDate(2026, 3, 29), QDate(2026, 3, 29), 23},
                      StepCase{"weekHoldingTheChange", PickedDateRange::relative(0, CalendarUnit::Week), springMorning, -1,
                               QDate(2026, 3, 23), QDate(2026, 3, 29), 7 * 24 - 1},
                      StepCase{"pastSevenDaysBackOverTheChange", PickedDateRange::pastDays(7), springMorning, -1, QDate(2026, 3, 17),
                               QDate(2026, 3, 23), 7 * 24},
                      StepCase{"pastSevenDaysHoldingTheChange", PickedDateRange::pastDays(7, -1), autumnMorning, 1, QDate(2026, 10, 20),
                               QDate(2026, 10, 26), 7 * 24 + 1},
                      StepCase{"wholeMonthStepsByMonths", PickedDateRange::absolute(QDate(2026, 2, 1), QDate(2026, 2, 28)), springMorning,
                               1, QDate(2026, 3, 1), QDate(2026, 3, 31), 31 * 24 - 1}),
    [](const ::testing::TestParamInfo<StepCase> &testCase) { return std::string(testCase.param.name); });

TEST(PickedDateRangeEquality, KindsCountsAndShiftsTellRangesApart)
{
    EXPECT_EQ(PickedDateRange::pastDays(7), PickedDateRange::pastDays(7, 0, 0));
    EXPECT_NE(PickedDateRange::pastDays(7), PickedDateRange::pastDays(14));
    EXPECT_NE(PickedDateRange::pastDays(7), PickedDateRange::pastDays(7, 0, 4));
    // Both describe today alone, but they differ in kind and so are not equal.
    EXPECT_NE(PickedDateRange::pastDays(1), PickedDateRange::relative(0, CalendarUnit::Day));
    // A count of 0 is raised to 1 when a range is made in code, while stored text with the same
    // count is rejected as a whole, as is a count written as text.
    EXPECT_EQ(PickedDateRange::pastDays(0).dayCountOfPastDays(), 1);
    EXPECT_FALSE(PickedDateRange::decode(R"({"kind":"pastDays","count":0})"));
    EXPECT_FALSE(PickedDateRange::decode(R"({"kind":"pastDays","count":"7"})"));
}

class DateRangePickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the picker is built, since the titles checked below depend on the language
        // and the country's order of day and month.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        picker = std::make_unique<DateRangePickerView>();
        picker->setLocale(QLocale());
        picker->setTimeZone(berlin);
        // Today is therefore always Monday, 30 March 2026, whatever the date of the test run.
        picker->setNowProvider([] { return springMorning; });
    }
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    std::unique_ptr<DateRangePickerView> picker;
};

TEST_F(DateRangePickerViewTest, TheProgramsChangesAndTheUsersAreAnnouncedAlike)
{
    QSignalSpy changes(picker.get(), &DateRangePickerView::dateRangeChanged);
    EXPECT_EQ(picker->titleButton()->text(), QStringLiteral("Mon 30 Mar 2026"));

    picker->setDateRange(PickedDateRange::relative(0, CalendarUnit::Day)); // what it holds already
    // Setting an equal range announces nothing; only a real change sends the signal.
    EXPECT_EQ(changes.size(), 0);
    picker->setDateRange(PickedDateRange::relative(0, CalendarUnit::Week));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.back().front().value<PickedDateRange>(), PickedDateRange::relative(0, CalendarUnit::Week));
    EXPECT_EQ(picker->titleButton()->text(), QStringLiteral("Mon 30 Mar 2026 – Sun 05 Apr 2026"));

    picker->backButton()->click();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(picker->dateRange(), PickedDateRange::relative(-1, CalendarUnit::Week));

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Delivered straight to the widget, so the picker needs neither the focus nor a visible
    // window.
    QCoreApplication::sendEvent(picker.get(), &right);
    EXPECT_EQ(picker->dateRange(), PickedDateRange::relative(0, CalendarUnit::Week));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(picker.get(), &home);
    EXPECT_EQ(picker->dateRange(), PickedDateRange::relative(0, CalendarUnit::Day));
    // The setter, the back button and the two keys made one announcement each.
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(DateRangePickerViewTest, TheMenuOffersThePastDaysAndTheExpandedPickerMakesACustomRange)
{
    // Set before the presets are read, because each of them has to carry the shift: a preset
    // without it would choose days that start at midnight.
    picker->setHourShift(4);
    const auto presets = picker->presets();
    ASSERT_FALSE(presets.isEmpty());
    EXPECT_TRUE(
        std::any_of(presets.begin(), presets.end(), [](const auto &preset) { return preset.range == PickedDateRange::pastDays(7, 0, 4); }));
    EXPECT_TRUE(std::all_of(presets.begin(), presets.end(), [](const auto &preset) { return preset.range.hourShift() == 4; }));

    QDialog *expanded = picker->openExpandedPicker();
    ASSERT_TRUE(expanded);
    auto edits = expanded->findChildren<QDateEdit *>();
    ASSERT_EQ(edits.size(), 2);
    // Chosen the wrong way round: the range still runs from the earlier day.
    edits[0]->setDate(QDate(2026, 3, 31));
    // The first field now holds 31 March and the second 27 March; applying swaps them into 27 to
    // 31 March and keeps the shift of four hours.
    edits[1]->setDate(QDate(2026, 3, 27));
    picker->applyExpandedPicker();
    EXPECT_EQ(picker->dateRange(), PickedDateRange::absolute(QDate(2026, 3, 27), QDate(2026, 3, 31), 4));
    // The title names only the days; the shift does not show in it.
    EXPECT_EQ(picker->titleButton()->text(), QStringLiteral("Fri 27 Mar 2026 – Tue 31 Mar 2026"));
}

} // namespace
