/*
 * Connects two pop-ups, two relays and a provider's stream of chart updates. A choice in a pop-up
 * goes through select() into its relay, and whatever the provider then emits is applied to the
 * chart view. Changes of the time grouping also flow back from the relay into its pop-up. Enum
 * values and pop-up indices are converted into each other by casts, so both must follow the same
 * order, starting at 0.
 */
#pragma once

#include "Vantry/Dashboard/BarChartData.h"
#include "Vantry/Dashboard/DashboardAppearance.h"
#include "Vantry/Dashboard/DashboardSection.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingMode.h"

#include "Platform/Foundation/Localization.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

#include <concepts>
#include <optional>
#include <vector>

// A value with a user-visible name: title(value), found next to the value's type.
template <class T>
concept Titleable = requires(const T &value)
{
    {
        title(value)
        } -> std::convertible_to<QString>;
};

namespace VantryUI {
// The time groupings as the chart card's pop-up names them.
QString title(TimeGroupingMode mode);
} // namespace VantryUI

// The choices of a customizable chart card: every case in a fixed order, each case's raw value
// its position in that order.
template <class E>
concept ChartChoice = Titleable<E> && std::equality_comparable<E> && std::is_enum_v<E>;

// The data source of a customizable chart card.
template <class P>
concept CustomizableChartProvider = ChartChoice<typename P::ChartType> && ChartChoice<typename P::TimeMode> && requires(const P &provider)
{
    {
        P::allChartTypes()
        } -> std::convertible_to<std::vector<typename P::ChartType>>;
    {
        P::allTimeModes()
        } -> std::convertible_to<std::vector<typename P::TimeMode>>;
    {
        provider.chartData()
        } -> std::convertible_to<Rx::Observable<BarLineChartUpdate>>;
};

QString customizableChartSeparatorText();

// A chart card whose title row offers the chart type and the time grouping in two pop-ups
// joined by "per"; it keeps the choices in relays that the provider reads and draws whatever
// the provider emits.
template <CustomizableChartProvider Provider, class ChartView>
class CustomizableChartController : public ChartController<ChartView>, public DashboardElement {
public:
    using ChartType = typename Provider::ChartType;
    using TimeMode = typename Provider::TimeMode;

    // Both lists of choices must have at least one entry, since the first becomes the initial
    // value. The pop-ups are created here without a parent, so they can be reached before the view
    // is loaded; loadView() later places them in the title row.
    explicit CustomizableChartController(QObject *parent = nullptr)
        : ChartController<ChartView>(parent), m_chartType(Provider::allChartTypes().front()),
          m_timeGroupingMode(Provider::allTimeModes().front()), m_chartTypeSelector(new QComboBox),
          m_timeGroupingModeSelector(new QComboBox)
    {
    }
    ~CustomizableChartController() override
    {
        // Deletes only what no widget owns. Before loadView() the pop-ups have no parent and are
        // deleted one by one. Afterwards the row owns them, and it is deleted here unless a card
        // has adopted it. If the card has already deleted the row, all these pointers are null and
        // the deletes do nothing.
        if (!m_titleView) {
            delete m_chartTypeSelector.data();
            delete m_timeGroupingModeSelector.data();
        } else if (!m_titleView->parentWidget()) {
            delete m_titleView.data();
        }
    }

    Rx::DisposeBag &customizationDisposeBag() { return m_disposeBag; }
    const Rx::BehaviorRelay<ChartType> &chartType() const { return m_chartType; }
    const Rx::BehaviorRelay<TimeMode> &timeGroupingMode() const { return m_timeGroupingMode; }
    QComboBox *chartTypeSelector() const { return m_chartTypeSelector; }
    QComboBox *timeGroupingModeSelector() const { return m_timeGroupingModeSelector; }
    QWidget *titleView() const override { return m_titleView; }

    const std::optional<Provider> &chartProvider() const { return m_chartProvider; }
    // Stores the provider, makes sure the view exists and then subscribes. The view has to be
    // loaded first because the chart and the filled pop-ups are needed below.
    void setChartProvider(Provider provider)
    {
        m_chartProvider = std::move(provider);
        this->loadViewIfNeeded();
        // The subscriptions capture guarded pointers, since the widgets belong to other parents
        // and can be deleted while a subscription is still active.
        QPointer<QComboBox> selector = m_timeGroupingModeSelector;
        m_disposeBag.insert(m_timeGroupingMode.asObservable().subscribe([selector](const TimeMode &mode) {
            // Setting the index from code does not emit activated, so this does not come back
            // through updateTimeGroupingMode() and form a loop.
            if (selector && selector->currentIndex() != int(mode))
                selector->setCurrentIndex(int(mode)); // programmatic: no activation
        }));
        QPointer<ChartView> chart = this->chartView();
        // An update is a function applied to the chart; an empty one is skipped and leaves the
        // chart as it was.
        this->disposeBag().insert(m_chartProvider->chartData().subscribe([chart](const BarLineChartUpdate &update) {
            if (chart && update)
                update(*chart);
        }));
    }

    // The pop-ups' actions.
    void updateChartType() { select(m_chartTypeSelector, m_chartType); }
    void updateTimeGroupingMode() { select(m_timeGroupingModeSelector, m_timeGroupingMode); }

protected:
    // Lets the base class build the chart's view, then assembles the title row separately. The row
    // is not added to that view but offered through titleView().
    void loadView() override
    {
        ChartController<ChartView>::loadView();
        auto *row = new QWidget;
        row->setAccessibleName(QStringLiteral("Chart options"));
        auto *stack = new QHBoxLayout(row);
        stack->setContentsMargins(0, 0, 0, 0);
        // Spacing 4, with 6 after the chart type: spelled out as fixed spaces.
        stack->setSpacing(0);

        setUpSelector(m_chartTypeSelector, Provider::allChartTypes(),
                      VTR("Chart type", "Charts: Accessible name of the chart type pop-up."));
        // activated is emitted for choices made by the user, unlike currentIndexChanged, which
        // would also report the index changes made in setChartProvider().
        QObject::connect(m_chartTypeSelector, &QComboBox::activated, this, [this] { updateChartType(); });
        stack->addWidget(m_chartTypeSelector);
        stack->addSpacing(6);

        auto *per = new QLabel(customizableChartSeparatorText());
        per->setFont(DashboardAppearance::dashboardItemTitle());
        DashboardAppearance::setTextColor(*per, DashboardAppearance::label());
        // Dims the word on top of its colour, so the colour itself stays the common label colour.
        // The label takes ownership of the effect.
        auto *dimmed = new QGraphicsOpacityEffect(per);
        dimmed->setOpacity(0.8);
        per->setGraphicsEffect(dimmed);
        stack->addWidget(per);
        stack->addSpacing(4);

        setUpSelector(m_timeGroupingModeSelector, Provider::allTimeModes(),
                      VTR("Time grouping", "Charts: Accessible name of the time grouping pop-up."));
        QObject::connect(m_timeGroupingModeSelector, &QComboBox::activated, this, [this] { updateTimeGroupingMode(); });
        stack->addWidget(m_timeGroupingModeSelector);
        // Takes up the remaining width, so that the pop-ups stay together at the start of the row.
        stack->addStretch(1);
        // The dashboard card puts the row into its title row.
        m_titleView = row;
    }

private:
    template <class E>
    static void setUpSelector(QComboBox *selector, const std::vector<E> &cases, const QString &accessibleName)
    {
        selector->setFont(DashboardAppearance::dashboardItemTitleOption());
        selector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        selector->setAccessibleName(accessibleName);
        // Items are added in the order of the cases, so an item's index equals the raw value of
        // its case; select() relies on this.
        for (const E &value : cases)
            selector->addItem(title(value));
    }

    // Copies the pop-up's current choice into its relay.
    template <class E>
    static void select(QComboBox *selector, const Rx::BehaviorRelay<E> &relay)
    {
        // The index is -1 while the pop-up has no items, and no case corresponds to that.
        if (!selector || selector->currentIndex() < 0)
            return;
        const E value = E(selector->currentIndex());
        // activated is also emitted when the user picks the current item again; the comparison
        // keeps that from setting off another update.
        if (value != relay.value())
            relay.accept(value);
    }

    // Holds the subscription that keeps the time grouping pop-up in step, apart from the base
    // class's bag, which holds the one for chart data.
    Rx::DisposeBag m_disposeBag;
    Rx::BehaviorRelay<ChartType> m_chartType;
    Rx::BehaviorRelay<TimeMode> m_timeGroupingMode;
    QPointer<QComboBox> m_chartTypeSelector;
    QPointer<QComboBox> m_timeGroupingModeSelector;
    // Null until loadView() has run and again once the row is deleted; the destructor uses this to
    // decide who owns the pop-ups.
    QPointer<QWidget> m_titleView;
    std::optional<Provider> m_chartProvider;
};
