// The metric card's figure: hidden until shown, first in its row, wrapping at the card's width.
#include "Vantry/Dashboard/MetricViewController.h"

#include <gtest/gtest.h>

namespace {

TEST(MetricViewControllerTest, FigureStartsHiddenFirstInAHorizontalRow)
{
    MetricViewController card;
    card.loadViewIfNeeded();
    EXPECT_EQ(card.view(), card.stackView());
    EXPECT_EQ(card.stackView()->orientation(), Qt::Horizontal);
    EXPECT_EQ(card.stackView()->spacing(), 16);
    ASSERT_FALSE(card.stackView()->arrangedViews().isEmpty());
    EXPECT_EQ(card.stackView()->arrangedViews().first(), card.textField());
    EXPECT_TRUE(card.textField()->isHidden());
    EXPECT_TRUE(card.textField()->wordWrap());
    EXPECT_TRUE(card.textField()->openExternalLinks());
}

TEST(MetricViewControllerTest, OnlyATextWithoutCharactersIsEmpty)
{
    EXPECT_TRUE(MetricViewController::isEmptyText(QString()));
    EXPECT_TRUE(MetricViewController::isEmptyText(""));
    EXPECT_FALSE(MetricViewController::isEmptyText(" "));
}

} // namespace
