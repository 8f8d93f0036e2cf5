/*
 * Builds the view of a metric card: a horizontal stack holding a hidden rich-text label for one
 * large figure. Both widgets are made in loadView(), so stackView() and textField() are null until
 * the view has loaded.
 */
#include "Vantry/Dashboard/MetricViewController.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

MetricViewController::MetricViewController(QObject *parent) : Platform::ViewController(parent) { }

void MetricViewController::loadView()
{
    m_stackView = new DashboardStackView(Qt::Horizontal);
    m_stackView->setDistribution(DashboardStackView::Distribution::fill);
    m_stackView->setSpacing(16);
    m_textField = new QLabel;
    m_textField->setTextFormat(Qt::RichText);
    m_textField->setOpenExternalLinks(true);
    m_textField->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Long figures wrap at the card's width rather than widening it.
    m_textField->setWordWrap(true);
    m_textField->setFont(DashboardAppearance::overviewBigMetric());
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::WindowText, DashboardAppearance::label());
    m_textField->setPalette(palette);
    m_textField->hide();
    // The label takes index 0, so a subclass can put its own view after it, as
    // MetricAndChartController does at index 1.
    m_stackView->insertArrangedView(m_textField, 0);
    setView(m_stackView);
}
