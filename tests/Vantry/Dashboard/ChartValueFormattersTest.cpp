// The texts of chart values and axis positions.
#include "Vantry/Dashboard/ChartValueFormatters.h"
#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VantryUI::DateComponentGroupingMode;

class Group : public VantryUI::AbstractGroupedDataHolderGroup {
public:
    explicit Group(QString name) : m_name(std::move(name)) { }
    QString axisLabel() const override { return m_name; }
    QString longTitle() const override { return m_name + " (long)"; }

private:
    QString m_name;
};

TEST(ChartValueFormattersTest, EmptyValuesDrawnInAChartHaveNoLabelButReadAsZeroOtherwise)
{
    for (bool largest : {false, true}) {
        const DurationValueFormatter formatter(largest);
        const int style = largest ? 3 : 2;
        EXPECT_EQ(formatter.durationFormatterStyle(), style);
        EXPECT_EQ(formatter.stringForValue(0, true), "");
        EXPECT_EQ(formatter.stringForValue(0, false), VantryDatabase::DurationFormatter::format(0, style));
        EXPECT_EQ(formatter.stringForValue(3900, true), VantryDatabase::DurationFormatter::format(3900, style));
        EXPECT_FALSE(formatter.stringForValue(std::nan(""), true).isNull());
    }
    const ProductivityScoreValueFormatter score;
    EXPECT_EQ(score.stringForValue(0, true), "");
    EXPECT_EQ(score.stringForValue(0, false), formatProductivityScore(0));
    EXPECT_EQ(score.stringForValue(-0.4, true), formatProductivityScore(-0.4));
}

TEST(ChartValueFormattersTest, TimeGroupPositionsTruncateAndStayInsideTheGroups)
{
    const XAxisDateFormatter formatter({std::make_shared<Group>("a"), std::make_shared<Group>("b"), std::make_shared<Group>("c")});
    struct Case {
        double position;
        bool hasAxis;
        QString text;
    };
    const Case cases[] = {
        {2.0, true, "c"},         {2.9, true, "c"},  {3.0, true, ""},          {-1.0, true, ""},
        {1.0, false, "b (long)"}, {-0.5, true, "a"}, {std::nan(""), true, ""}, {1e12, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatter.stringForAxisValue(c.position, c.hasAxis), c.text) << c.position;
}

TEST(ChartValueFormattersTest, DateComponentsUseShortLabelsOnTheAxisAndLongOnesOtherwise)
{
    const DateComponentValueFormatter hours(DateComponentGroupingMode::hourOfDay, false);
    EXPECT_EQ(hours.stringForAxisValue(9.7, true), VantryUI::labelForComponent(DateComponentGroupingMode::hourOfDay, 9, false, false));
    EXPECT_EQ(hours.stringForAxisValue(9.7, false), VantryUI::labelForComponent(DateComponentGroupingMode::hourOfDay, 9, true, false));
    const DateComponentValueFormatter days(DateComponentGroupingMode::dayOfWeek, true);
    EXPECT_EQ(days.stringForAxisValue(1, true), VantryUI::labelForComponent(DateComponentGroupingMode::dayOfWeek, 1, false, true));
    EXPECT_EQ(DateComponentValueFormatter(DateComponentGroupingMode::hourOfDay).shouldUseAMPMHourFormat(),
              VantryUI::localeUsesAMPMHourFormat());
}

} // namespace
