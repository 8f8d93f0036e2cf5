// The content area's pure rules: when the timeline, its explainer or nothing shows; the size a
// timeline asks for; the width a vertical timeline may take.
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/PlaceholderLayouts.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/TeamsLayout.h"


#include <gtest/gtest.h>

using Availability = MainWindowContentViewController::TimelineAvailability;
using Presentation = MainWindowContentViewController::TimelinePresentation;
using VantryUI::TimelineOrientation;

namespace {

struct AvailabilityCase {
    bool active;
    TimelineOrientation orientation;
    std::optional<TimelineOrientation> preparedFor;
    Availability expected;
};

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

TEST(TimelinePresentation, ShowsTheTimelineOnlyWhereTheLayoutAllowsIt)
{
    DetailLayout detail;
    TeamsLayout teams;
    struct Case {
        const MainWindowLayout *layout;
        Availability availability;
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
    const VantryUI::TimelineDimensionConfiguration single{1, 20, 4, 2};
    const VantryUI::TimelineDimensionConfiguration triple{3, 10, 1, 2};
    struct Case {
        TimelineOrientation orientation;
        std::vector<VantryUI::TimelineDimensionConfiguration> rows;
        double scroller;
        double expected;
    };
    for (const Case &c : std::vector<Case>{
             {TimelineOrientation::horizontal, {}, 0, 116},
             {TimelineOrientation::vertical, {}, 0, 114},
             {TimelineOrientation::horizontal, {}, 15, 131},
             // 20 + 2 × 4; 3 × 10 + 2 × 2 + 2 × 1; no empty allowance once there are rows.
             {TimelineOrientation::horizontal, {single, triple}, 0, 36 + 28 + 36},
             {TimelineOrientation::vertical, {triple}, 12, 34 + 36 + 12},
         })
        EXPECT_DOUBLE_EQ(MainWindowContentViewController::recommendedTimelineDimension(c.orientation, c.rows, c.scroller),
                         c.expected);
}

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

} // namespace
