/*
 * Makes the pie chart in the constructor, gives it its fixed look when the view loads, and passes
 * it to update functions.
 */
#include "Vantry/Dashboard/PieChartViewController.h"

#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QPieSeries>

PieChartViewController::PieChartViewController(QObject *parent) : Platform::ViewController(parent)
{
    m_pieChartView = new OverlayPieChartView;
    m_pieChartView->setAccessibleName(QStringLiteral("Pie chart"));
}

PieChartViewController::~PieChartViewController()
{
    // Made up front, so that updates can arrive before the view is shown.
    if (!isViewLoaded() && m_pieChartView && !m_pieChartView->parentWidget())
        delete m_pieChartView.data();
}

void PieChartViewController::loadView()
{
    m_pieChartView->chart()->setTitle(QString());
    m_pieChartView->chart()->legend()->hide();
    m_pieChartView->setNoDataText(VantryUI::GraphEmptyMessage::noData());
    m_pieChartView->setNoDataFont(VantryUI::Appearance::fonts.smallChartNoData());
    m_pieChartView->setNoDataTextColor(VantryUI::Appearance::colors.chartNoData());
    m_pieChartView->setHoleSize(0.42);
    setView(m_pieChartView);
}

void PieChartViewController::withPieChartView(const PieChartUpdate &update)
{
    // Loading comes first, so that loadView() cannot run after an update and overwrite what it
    // set.
    loadViewIfNeeded();
    if (update && m_pieChartView)
        update(*m_pieChartView);
}

void PieChartViewController::animateDefault()
{
    if (!m_pieChartView)
        return;
    // The animation is switched on before the redraw that notifyDataSetChanged() triggers, so that
    // this redraw can use it.
    m_pieChartView->chart()->setAnimationOptions(QChart::SeriesAnimations);
    m_pieChartView->notifyDataSetChanged();
}
