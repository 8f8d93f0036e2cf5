#pragma once

#include "Vantry/Dashboard/BarLineChartView.h"
#include "Vantry/Dashboard/PieChartData.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/ActivityData/DateComponentGrouper.h"
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"

#include "Platform/AppKit/ViewController.h"

#include <QPointer>

#include <functional>

// What a chart shows and where: durations or productivity scores, in a small chart beside a
// metric (no value labels) or a large card chart (value labels).
struct ChartStyle {
    enum class ContentType { time, productivityScore };
    enum class Size { small, large };

    ContentType contentType = ContentType::time;
    Size size = Size::small;

    bool operator==(const ChartStyle &) const = default;
};
size_t qHash(const ChartStyle &style, size_t seed = 0) noexcept;

// Offered by the dashboard's chart controllers; nothing calls it through this interface.
class DefaultAnimatable {
public:
    virtual ~DefaultAnimatable() = default;
    // Animates the next drawing of the controller's charts.
    virtual void animateDefault() = 0;
};

// A bar chart that tells when its frame changed, so that its drawing follows at once.
class FrameObservingBarChartView : public BarChartView {
    Q_OBJECT
public:
    explicit FrameObservingBarChartView(QWidget *parent = nullptr);
    void frameDidChange();
};

class FrameObservingPieChartView : public PieChartView {
    Q_OBJECT
public:
    explicit FrameObservingPieChartView(QWidget *parent = nullptr);
    void frameDidChange();

Q_SIGNALS:
    void frameChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The dashboard's chart look: no legend or description, no zooming or highlighting by click,
// quiet axes, the dashboard's no-data text.
void configureDashboardChart(BarLineChartViewBase &chart);
// The colours of that look, set again when the palette changes.
void applyDashboardChartColors(BarLineChartViewBase &chart);

// Styles for charts whose positions are time groups, and for hours of a day or days of a week.
void applyTimeChartStyle(BarLineChartViewBase &chart, BarChartData &data, const VantryUI::TimeGrouper &grouper,
                         const ChartAxisFormatter &formatter, ChartStyle style);
void applyDateComponentChartStyle(BarLineChartViewBase &chart, BarChartData &data, const VantryUI::DateComponentGrouper &grouper,
                                  const ChartAxisFormatter &formatter, ChartStyle style);

class ChartControllerBase : public Platform::ViewController, public DefaultAnimatable {
    Q_OBJECT
public:
    explicit ChartControllerBase(QObject *parent = nullptr) : Platform::ViewController(parent) { }

    // Holds the subscriptions that feed this chart.
    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    virtual BarLineChartViewBase *barLineChartView() const = 0;
    void animateDefault() override;

private:
    Rx::DisposeBag m_disposeBag;
};

// A view controller whose view is one bar chart with the dashboard's look, set up once when
// the view loads; chart updates set data and style later.
template <class ChartView>
class ChartController : public ChartControllerBase {
public:
    explicit ChartController(QObject *parent = nullptr) : ChartControllerBase(parent), m_chartView(new ChartView)
    {
        m_chartView->setAccessibleName(QStringLiteral("Chart"));
    }
    ~ChartController() override
    {
        // Made up front, so that updates can arrive before the view is shown.
        if (!isViewLoaded() && m_chartView && !m_chartView->parentWidget())
            delete m_chartView.data();
    }

    ChartView *chartView() const { return m_chartView; }
    BarLineChartViewBase *barLineChartView() const override { return m_chartView; }

protected:
    void loadView() override
    {
        configureDashboardChart(*m_chartView);
        setView(m_chartView);
    }

private:
    QPointer<ChartView> m_chartView;
};
