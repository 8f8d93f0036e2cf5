// The customizable chart card's pop-ups and relays, and the metric card with its chart.
#include "Vantry/Dashboard/CustomizableChartController.h"
#include "Vantry/Dashboard/LargeChartProvider.h"
#include "Vantry/Dashboard/MetricAndChartController.h"

#include "Frameworks/Packages/Rx/PublishSubject.h"

#include <QLayout>
#include <QSpacerItem>

#include <gtest/gtest.h>

namespace {

using VantryUI::TimeGroupingMode;

// A provider whose updates the test sends.
struct FakeProvider {
    using ChartType = LargeChartProvider::ChartType;
    using TimeMode = TimeGroupingMode;
    static std::vector<ChartType> allChartTypes() { return LargeChartProvider::allChartTypes(); }
    static std::vector<TimeMode> allTimeModes() { return LargeChartProvider::allTimeModes(); }
    Rx::PublishSubject<BarLineChartUpdate> updates;
    Rx::Observable<BarLineChartUpdate> chartData() const { return updates.asObservable(); }
};
static_assert(CustomizableChartProvider<FakeProvider>);
static_assert(CustomizableChartProvider<LargeChartProvider>);

using Card = CustomizableChartController<FakeProvider, FrameObservingBarChartView>;

struct Emissions {
    std::vector<int> chartTypes, timeModes;
    Rx::DisposeBag bag;
    explicit Emissions(Card &card)
    {
        bag.insert(card.chartType().asObservable().subscribe([this](auto v) { chartTypes.push_back(int(v)); }));
        bag.insert(card.timeGroupingMode().asObservable().subscribe([this](auto v) { timeModes.push_back(int(v)); }));
    }
};

void choose(QComboBox *selector, int index)
{
    selector->setCurrentIndex(index);
    Q_EMIT selector->activated(index);
}

TEST(CustomizableChartControllerTest, ANewCardShowsTheFirstChoicesAndEmitsOnlyOnChange)
{
    Card card;
    card.loadViewIfNeeded();
    ASSERT_TRUE(card.titleView());
    EXPECT_EQ(card.chartTypeSelector()->currentText(), QStringLiteral("Time per Project"));
    EXPECT_EQ(card.timeGroupingModeSelector()->currentText(), QStringLiteral("Hour"));
    QStringList modes;
    for (int i = 0; i < card.timeGroupingModeSelector()->count(); ++i)
        modes << card.timeGroupingModeSelector()->itemText(i);
    EXPECT_EQ(modes, (QStringList{"Hour", "Day", "Week", "Month", "Year"}));

    Emissions emissions(card);
    EXPECT_EQ(emissions.chartTypes, std::vector<int>{0}); // the current value, nothing more
    choose(card.chartTypeSelector(), 0);
    EXPECT_EQ(emissions.chartTypes, std::vector<int>{0});
    choose(card.chartTypeSelector(), 2);
    EXPECT_EQ(emissions.chartTypes, (std::vector<int>{0, 2}));
    choose(card.timeGroupingModeSelector(), 3);
    EXPECT_EQ(emissions.timeModes, (std::vector<int>{0, 3}));
}

TEST(CustomizableChartControllerTest, TheTimeGroupingPopUpFollowsTheOwnerWithoutFiring)
{
    Card card;
    card.setChartProvider(FakeProvider{});
    int activations = 0;
    QObject::connect(card.timeGroupingModeSelector(), &QComboBox::activated, [&] { ++activations; });
    card.timeGroupingMode().accept(TimeGroupingMode::week);
    EXPECT_EQ(card.timeGroupingModeSelector()->currentText(), QStringLiteral("Week"));
    EXPECT_EQ(activations, 0);
}

TEST(CustomizableChartControllerTest, TheTitleRowJoinsThePopUpsWithPer)
{
    Card card;
    card.loadViewIfNeeded();
    QLayout *row = card.titleView()->layout();
    ASSERT_TRUE(row);
    ASSERT_GE(row->count(), 5);
    EXPECT_EQ(row->itemAt(0)->widget(), card.chartTypeSelector());
    // 6 points after the chart type, 4 after "per".
    ASSERT_TRUE(row->itemAt(1)->spacerItem());
    EXPECT_EQ(row->itemAt(1)->sizeHint().width(), 6);
    auto *per = qobject_cast<QLabel *>(row->itemAt(2)->widget());
    ASSERT_TRUE(per);
    EXPECT_EQ(per->text(), QStringLiteral("per"));
    EXPECT_TRUE(per->graphicsEffect());
    ASSERT_TRUE(row->itemAt(3)->spacerItem());
    EXPECT_EQ(row->itemAt(3)->sizeHint().width(), 4);
    EXPECT_EQ(row->itemAt(4)->widget(), card.timeGroupingModeSelector());
    EXPECT_FALSE(card.chartTypeSelector()->accessibleName().isEmpty());
    EXPECT_FALSE(card.timeGroupingModeSelector()->accessibleName().isEmpty());
}

TEST(CustomizableChartControllerTest, TheProvidersUpdatesDrawTheChart)
{
    Card card;
    FakeProvider provider;
    card.setChartProvider(provider);
    provider.updates.onNext([](BarLineChartViewBase &chart) {
        chart.setData(makeBarChartData({makeBarChartDataSet({makeBarChartDataEntry(0, 5)}, std::nullopt)}));
    });
    ASSERT_TRUE(card.chartView()->data());
    provider.updates.onNext(noDataChartUpdate(QStringLiteral("No time tracked")));
    EXPECT_EQ(card.chartView()->data(), nullptr);
    EXPECT_EQ(card.chartView()->noDataText(), QStringLiteral("No time tracked"));
    EXPECT_FALSE(card.chartView()->noDataLabel()->isHidden());
}

using MetricCard = MetricAndChartController<BarChartView>;

TEST(CustomizableChartControllerTest, AMetricCardHidesAnEmptyFigureAndFeedsItsChart)
{
    MetricCard card;
    Rx::PublishSubject<QString> text;
    Rx::PublishSubject<BarLineChartUpdate> chart;
    card.configure(text.asObservable(), chart.asObservable());
    card.view()->resize(400, 120);
    ASSERT_EQ(card.stackView()->arrangedViews().size(), 2);
    EXPECT_EQ(card.stackView()->arrangedViews()[1], card.chartController().view());
    EXPECT_TRUE(card.textField()->isHidden()); // hidden until the owner sets a figure

    struct Case {
        QString figure;
        bool shown;
        int leftInset;
    };
    const Case cases[] = {{"<b>5h 20m</b>", true, 8}, {"", false, 0}, {" ", true, 8}};
    for (const Case &c : cases) {
        text.onNext(c.figure);
        EXPECT_EQ(!card.textField()->isHidden(), c.shown) << c.figure.toStdString();
        EXPECT_EQ(card.stackView()->edgeInsets(), QMargins(c.leftInset, 0, 0, 0)) << c.figure.toStdString();
    }
    chart.onNext(
        barChartDataForDateComponentGroups(VantryUI::GraphDataHolder<VantryUI::DateComponentGrouper>{VantryUI::DateComponentGrouper()},
                                           {ChartStyle::ContentType::time, ChartStyle::Size::small}));
    EXPECT_EQ(card.chartController().chartView()->noDataText(), VantryUI::GraphEmptyMessage::noData());
}

TEST(CustomizableChartControllerTest, AMetricCardWithoutChartCentresItsFigure)
{
    MetricCard card;
    card.configure(Rx::Observable<QString>::just("12"), std::nullopt);
    EXPECT_TRUE(card.chartController().view()->isHidden());
    EXPECT_EQ(card.stackView()->distribution(), DashboardStackView::Distribution::gravityAreas);
    EXPECT_EQ(card.stackView()->gravityOf(card.textField()), DashboardStackView::Gravity::center);
    EXPECT_EQ(card.textField()->text(), QStringLiteral("12"));
}

} // namespace
