#pragma once

#include "Vantry/Dashboard/ChartOverlay.h"
#include "Vantry/Dashboard/PieChartData.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"

#include "Platform/AppKit/ViewController.h"

// Owns the dashboard's pie chart view and its fixed look.
class PieChartViewController : public Platform::ViewController, public DefaultAnimatable {
    Q_OBJECT
public:
    explicit PieChartViewController(QObject *parent = nullptr);
    ~PieChartViewController() override;

    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    OverlayPieChartView *pieChartView() const { return m_pieChartView; }

    // Applies an update to the chart; the owner subscribes this to its stream of updates.
    void withPieChartView(const PieChartUpdate &update);

    void animateDefault() override;

protected:
    void loadView() override;

private:
    Rx::DisposeBag m_disposeBag;
    QPointer<OverlayPieChartView> m_pieChartView;
};
