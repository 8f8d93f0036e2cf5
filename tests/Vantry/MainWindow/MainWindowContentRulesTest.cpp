// The content area's pure rules: when the timeline, its explainer or nothing shows; the size a
// timeline asks for; the width a vertical timeline may take; the range offered to a new time
// entry and where its editor hangs on the timeline.
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/OverviewLayout.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/TeamsLayout.h"

#include <gtest/gtest.h>

#include <QDateTime>

using Availability = MainWindowContentViewController::TimelineAvailability;
using Presentation = MainWindowContentViewController::TimelinePresentation;
using VantryUI::TimelineOrientation;

namespace {

// One row of the table below: the inputs of timelineAvailabilityFor and its answer.
struct AvailabilityCase {
    bool active;
    TimelineOrientation orientation;
    // The orientation the rows were prepared for; no value means that no rows are ready.
    std::optional<TimelineOrientation> preparedFor;
    Availability expected;
};

// The checks have an order. An inactive timeline is unsupportedDateRange even when matching rows
// exist, missing rows come next as noData, and a mismatch of orientations counts only once there
// are rows.
TEST(TimelineAvailability, FollowsTheRangeTheRowsAndTheirOrientation)
{
    const auto h = TimelineOrientation::horizontal;
    const auto v = TimelineOrientation::vertical;
    for (const AvailabilityCase &c : std::vector<AvailabilityCase>{
             {false, h, h, Availability::unsupportedDateRange},
             {false, h, std::nullopt, Availability::unsupportedDateRange},
             {true, h, std::nullopt, Availability::noData},
             {true, h, v, Availability::switchingOrientation},
             {true, v, h, Availability::switchingOrientation},
             {true, v, v, Availability::available},
         })
        EXPECT_EQ(MainWindowContentViewController::timelineAvailabilityFor(c.active, c.orientation, c.preparedFor), c.expected)
            << c.active << int(c.orientation);
}

// The layout decides first: with TeamsLayout or no layout nothing shows, not even the explainer.
// With DetailLayout, available gives the timeline and unsupportedDateRange the explainer, while
// the other states leave the area empty.
TEST(TimelinePresentation, ShowsTheTimelineOnlyWhereTheLayoutAllowsIt)
{
    DetailLayout detail;
    TeamsLayout teams;
    struct Case {
        // Points at the two locals above, which outlive the table; null stands for no current
        // layout.
        const MainWindowLayout *layout;
        Availability availability;
        // Turns the explainer into nothing for an unsupported range.
        bool hideHint;
        Presentation expected;
    };
    for (const Case &c : std::vector<Case>{
             {&detail, Availability::available, false, Presentation::timeline},
             {&detail, Availability::unsupportedDateRange, false, Presentation::explainer},
             {&detail, Availability::unsupportedDateRange, true, Presentation::nothing},
             {&detail, Availability::noData, false, Presentation::nothing},
             {&detail, Availability::switchingOrientation, false, Presentation::nothing},
             {&detail, Availability::notInitialized, false, Presentation::nothing},
             {&teams, Availability::available, false, Presentation::nothing},
             {&teams, Availability::unsupportedDateRange, false, Presentation::nothing},
             {nullptr, Availability::available, false, Presentation::nothing},
         })
        EXPECT_EQ(MainWindowContentViewController::timelinePresentationFor(c.layout, c.availability, c.hideHint), c.expected)
            << (c.layout ? c.layout->layoutIdentifier().toStdString() : "none") << " " << int(c.availability);
}

TEST(TimelineDimension, AddsTheRowsToTheBase)
{
    // A configuration adds its first value times its second, twice its third, and its fourth once
    // per gap between rows. With one row there is no gap, so the last 2 adds nothing here and the
    // sum is 28; the triple has two gaps and comes to 36.
    const VantryUI::TimelineDimensionConfiguration single{1, 20, 4, 2};
    const VantryUI::TimelineDimensionConfiguration triple{3, 10, 1, 2};
    struct Case {
        TimelineOrientation orientation;
        std::vector<VantryUI::TimelineDimensionConfiguration> rows;
        double scroller;
        double expected;
    };
    // The base is 36 for horizontal and 34 for vertical. Without rows a further 80 is added,
    // giving 116 and 114. Rows replace that allowance, so the vertical case with rows and a
    // scroller, 34 + 36 + 12 = 82, is smaller than the empty one.
    for (const Case &c : std::vector<Case>{
             {TimelineOrientation::horizontal, {}, 0, 116},
             {TimelineOrientation::vertical, {}, 0, 114},
             {TimelineOrientation::horizontal, {}, 15, 131},
             // 20 + 2 × 4; 3 × 10 + 2 × 2 + 2 × 1; no empty allowance once there are rows.
             {TimelineOrientation::horizontal, {single, triple}, 0, 36 + 28 + 36},
             {TimelineOrientation::vertical, {triple}, 12, 34 + 36 + 12},
         })
        EXPECT_DOUBLE_EQ(MainWindowContentViewController::recommendedTimelineDimension(c.orientation, c.rows, c.scroller), c.expected);
}

// The maximum is half the width and the minimum a little over 38 percent of it. The width 801
// shows the rounding, as its half, 400.5, becomes 400. A width of 0 gives 0 for both, so there is
// no fixed lower limit.
TEST(TimelineWidth, IsAShareOfTheContentRoundedDown)
{
    struct Case {
        double width;
        double minimum;
        double maximum;
    };
    for (const Case &c : std::vector<Case>{{1000, 381, 500}, {0, 0, 0}, {801, 305, 400}}) {
        const auto recommendation = MainWindowContentViewController::recommendedTimelineWidth(c.width);
        EXPECT_EQ(recommendation.minimum, c.minimum) << c.width;
        EXPECT_EQ(recommendation.maximum, c.maximum) << c.width;
    }
}

// A time on one fixed day in UTC, so the results depend on neither the clock nor the time zone of
// the machine.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::UTC);
}

// Two functions work in turn. rangeForNewTaskActivity picks the selection or the span of the
// activities, and newTaskRange falls back on the window and the current time when nothing was
// picked.
TEST(NewTaskRange, TakesTheSelectionElseTheChosenActivitiesElseNow)
{
    using VantryDatabase::DateRange;
    using C = MainWindowContentViewController;
    // Ends at the next midnight, which is also where nextWeek starts; lastWeek ends where this
    // range starts.
    const DateRange today(at(0), QDateTime(QDate(2026, 3, 11), QTime(0, 0), Qt::UTC));
    const DateRange lastWeek(at(0).addDays(-7), at(0));
    const DateRange nextWeek(today.end(), today.end().addDays(7));
    const QDateTime now = at(15);
    // Out of order and with a gap from 10:30 to 11:00 on purpose: the span runs from the earliest
    // start, 9:00, to the latest end, 12:00, whatever lies between.
    const std::vector<DateRange> chosen{DateRange(at(11), at(12)), DateRange(at(9), at(10)), DateRange(at(10), at(10, 30))};
    struct Case {
        const char *name;
        std::optional<DateRange> selection;
        std::vector<DateRange> activities;
        std::optional<DateRange> window;
        // The flag is true just where the range is the current time itself. A past or future
        // window gives an empty range at its start with the flag false, and a window ending
        // exactly at 15:00 still counts as holding 15:00.
        C::NewTaskRange expected;
    };
    for (const Case &c : std::vector<Case>{
             {"the timeline's selection wins", DateRange(at(13), at(14)), chosen, today, {DateRange(at(13), at(14)), false}},
             {"else the span of the chosen activities", std::nullopt, chosen, today, {DateRange(at(9), at(12)), false}},
             {"else now, today", std::nullopt, {}, today, {DateRange(now, now), true}},
             {"else now, without a range", std::nullopt, {}, std::nullopt, {DateRange(now, now), true}},
             {"a past range: its start", std::nullopt, {}, lastWeek, {DateRange(lastWeek.start(), lastWeek.start()), false}},
             {"a future range: its start", std::nullopt, {}, nextWeek, {DateRange(nextWeek.start(), nextWeek.start()), false}},
             {"a range ending now still holds now", std::nullopt, {}, DateRange(at(0), now), {DateRange(now, now), true}},
         }) {
        const auto picked = C::rangeForNewTaskActivity(c.selection, c.activities);
        EXPECT_EQ(C::newTaskRange(picked, c.window, now), c.expected) << c.name;
    }
}

// The anchor keeps the range's place along the time axis, at least one point long, and fills the
// bounds across it. The popover edge is maxY for horizontal and minX for vertical.
TEST(TimelineAnchor, HangsFromTheRangeAndScrollsToItWhenItIsOutOfSight)
{
    using C = MainWindowContentViewController;
    using VantryUI::PopoverEdge;
    const QRectF bounds(0, 0, 4000, 100);
    // Shows 1000 to 1800 of the time axis. A range from 950 to 1000 merely touches this edge and
    // so still causes a scroll.
    const QRectF visible(1000, 0, 800, 100);
    const QMarginsF none;
    struct Case {
        const char *name;
        TimelineOrientation orientation;
        QRectF range, bounds, visible;
        QMarginsF insets;
        // Its first part is the rectangle to scroll to, or no value when the range is in sight.
        // Half the visible length is taken from the range's start: 3000.5 - 400 = 2600.5, rounded
        // down to 2600.
        C::TimelineAnchor expected;
    };
    const auto h = TimelineOrientation::horizontal;
    const auto v = TimelineOrientation::vertical;
    const QRectF tall(0, 0, 120, 4000);
    const QRectF visibleTall(0, 2000, 120, 600);
    // The scroll target stays within limits. For a start at 100 it would be far below zero, so it
    // stops at -20, the left inset; for 3900 it begins at 3500 and is cut to the 500 left before
    // 4000. In the last case the top inset of 10 moves the target by half of itself: 500 - 300 - 5
    // = 195.
    for (const Case &c : std::vector<Case>{
             {"in sight", h, QRectF(1200, 40, 50, 20), bounds, visible, none, {std::nullopt, QRectF(1200, 0, 50, 100), PopoverEdge::maxY}},
             {"an empty range is a point wide",
              h,
              QRectF(1200, 40, 0, 20),
              bounds,
              visible,
              none,
              {std::nullopt, QRectF(1200, 0, 1, 100), PopoverEdge::maxY}},
             {"far right: its start goes to the middle",
              h,
              QRectF(3000.5, 40, 50, 20),
              bounds,
              visible,
              none,
              {QRectF(2600, 0, 800, 100), QRectF(3000.5, 0, 50, 100), PopoverEdge::maxY}},
             {"ending at the left edge counts as out of sight",
              h,
              QRectF(950, 40, 50, 20),
              bounds,
              visible,
              none,
              {QRectF(550, 0, 800, 100), QRectF(950, 0, 50, 100), PopoverEdge::maxY}},
             {"near the start: never before the inset",
              h,
              QRectF(100, 40, 50, 20),
              bounds,
              visible,
              QMarginsF(20, 0, 0, 0),
              {QRectF(-20, 0, 800, 100), QRectF(100, 0, 50, 100), PopoverEdge::maxY}},
             {"near the end: clipped to the bounds",
              h,
              QRectF(3900, 40, 50, 20),
              bounds,
              visible,
              none,
              {QRectF(3500, 0, 500, 100), QRectF(3900, 0, 50, 100), PopoverEdge::maxY}},
             {"vertical, in sight",
              v,
              QRectF(10, 2100, 30, 40),
              tall,
              visibleTall,
              none,
              {std::nullopt, QRectF(0, 2100, 120, 40), PopoverEdge::minX}},
             {"vertical, far above",
              v,
              QRectF(10, 500, 30, 40),
              tall,
              visibleTall,
              QMarginsF(0, 10, 0, 0),
              {QRectF(0, 195, 120, 600), QRectF(0, 500, 120, 40), PopoverEdge::minX}},
         })
        EXPECT_EQ(C::timelineAnchor(c.orientation, c.range, c.bounds, c.visible, c.visible, c.insets), c.expected) << c.name;
}

} // namespace
