/*
 * Checks how a picked date range, either relative to the current date or fixed between two dates,
 * becomes concrete start and end instants. Factories build the ranges, and bounds() resolves them
 * against a given now and time zone into an interval whose end is the first instant after the
 * range. Further cases step ranges, compare them and send them through encode() and decode(). The
 * clock is passed in, so results don't depend on the day of the run.
 */
#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include <gtest/gtest.h>

using namespace DateRangePicker;

namespace {
const QTimeZone utc = QTimeZone::utc();
QDateTime at(int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}
} // namespace

TEST(PickedDateRangeTest, RelativeRangesFollowTheClockAndTheHourShift)
{
    // Wednesday 2026-01-07, 02:30.
    const QDateTime now = at(2026, 1, 7, 2, 30);
    struct Case {
        PickedDateRange range;
        QDateTime start;
        QDateTime end;
        qint64 days;
    };
    // A negative shift starts the day early: with -2 the 7th begins at 22:00 on the 6th, so 02:30
    // falls in it. Weeks start on Monday, here the 5th. The last case gives its dates in reverse;
    // they are put in order, and the inclusive 10th ends at 04:00 on the 11th, hence 8 days.
    const std::vector<Case> cases{
        {PickedDateRange::relative(0, CalendarUnit::Day), at(2026, 1, 7, 0), at(2026, 1, 8, 0), 1},
        {PickedDateRange::relative(-1, CalendarUnit::Day), at(2026, 1, 6, 0), at(2026, 1, 7, 0), 1},
        // With days starting at 04:00, 02:30 still belongs to the 6th.
        {PickedDateRange::relative(0, CalendarUnit::Day, 4), at(2026, 1, 6, 4), at(2026, 1, 7, 4), 1},
        {PickedDateRange::relative(0, CalendarUnit::Day, -2), at(2026, 1, 6, 22), at(2026, 1, 7, 22), 1},
        {PickedDateRange::relative(0, CalendarUnit::Week), at(2026, 1, 5, 0), at(2026, 1, 12, 0), 7},
        {PickedDateRange::relative(-1, CalendarUnit::Month), at(2025, 12, 1, 0), at(2026, 1, 1, 0), 31},
        {PickedDateRange::relative(1, CalendarUnit::Month), at(2026, 2, 1, 0), at(2026, 3, 1, 0), 28},
        {PickedDateRange::relative(0, CalendarUnit::Year), at(2026, 1, 1, 0), at(2027, 1, 1, 0), 365},
        {PickedDateRange::absolute(QDate(2026, 1, 10), QDate(2026, 1, 3), 4), at(2026, 1, 3, 4), at(2026, 1, 11, 4), 8},
    };
    for (const auto &c : cases) {
        const auto [start, end] = c.range.bounds(now, utc);
        EXPECT_EQ(start, c.start) << c.range.encode().toStdString();
        EXPECT_EQ(end, c.end) << c.range.encode().toStdString();
        EXPECT_EQ(c.range.dayCount(now, utc), c.days) << c.range.encode().toStdString();
    }
}

TEST(PickedDateRangeTest, DaysFollowTheWallClockAcrossAClockChange)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // 29 March 2026 has 23 hours in Berlin.
    const auto range = PickedDateRange::absolute(QDate(2026, 3, 29), QDate(2026, 3, 29));
    // The two midnights lie at UTC+1 and UTC+2, so an end computed as start plus 24 hours would be
    // an hour late.
    const auto [start, end] = range.bounds(at(2026, 3, 29, 12), berlin);
    EXPECT_EQ(start.secsTo(end), 23 * 3600);
}

TEST(PickedDateRangeTest, SteppingEqualityAndStoredForm)
{
    EXPECT_EQ(PickedDateRange::relative(0, CalendarUnit::Week, 2).stepped(-3), PickedDateRange::relative(-3, CalendarUnit::Week, 2));
    // A fixed range moves by its own length: the three days from the 1st to the 3rd become the 4th
    // to the 6th.
    EXPECT_EQ(PickedDateRange::absolute(QDate(2026, 1, 1), QDate(2026, 1, 3)).stepped(1),
              PickedDateRange::absolute(QDate(2026, 1, 4), QDate(2026, 1, 6)));
    // A whole month steps to the whole next month, whatever its length.
    EXPECT_EQ(PickedDateRange::absolute(QDate(2026, 1, 1), QDate(2026, 1, 31)).stepped(1),
              PickedDateRange::absolute(QDate(2026, 2, 1), QDate(2026, 2, 28)));
    EXPECT_NE(PickedDateRange::relative(0, CalendarUnit::Day, 0), PickedDateRange::relative(0, CalendarUnit::Day, 1));

    for (const auto &range :
         {PickedDateRange::relative(-2, CalendarUnit::Month, -3), PickedDateRange::absolute(QDate(2025, 12, 30), QDate(2026, 1, 2), 5)})
        EXPECT_EQ(PickedDateRange::decode(range.encode()), range);
    // Pins the exact bytes, with sorted keys and Day written as 16, since values already stored
    // have this form.
    EXPECT_EQ(PickedDateRange::relative(0, CalendarUnit::Day).encode(),
              QByteArray(R"({"hourShift":0,"kind":"relative","offset":0,"unit":16})"));

    // A wrong type, an unknown unit or kind, an impossible date or an out-of-range shift must give
    // an empty optional, not a corrected range.
    for (const char *bad : {"", "[]", R"({"kind":"relative","offset":0,"unit":3})", R"({"kind":"relative","offset":"0","unit":16})",
                            R"({"kind":"absolute","start":"2026-02-30","end":"2026-03-01"})",
                            R"({"kind":"relative","offset":0,"unit":16,"hourShift":99})", R"({"kind":"other"})"})
        EXPECT_FALSE(PickedDateRange::decode(bad).has_value()) << bad;
}
