#pragma once

#include "Vantry/Dashboard/BarChartData.h"
#include "Vantry/Dashboard/MetricViewController.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"

#include <QTextDocumentFragment>

#include <optional>

// A metric card with a small chart to the right of its figure.
template <class ChartView>
class MetricAndChartController : public MetricViewController, public DefaultAnimatable {
public:
    explicit MetricAndChartController(QObject *parent = nullptr)
        : MetricViewController(parent), m_chartController(std::make_unique<ChartController<ChartView>>())
    {
    }

    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    ChartController<ChartView> &chartController() { return *m_chartController; }

    // Shows each figure (rich text), hidden while it is empty, and applies each chart update;
    // without chart data the figure stands alone in the middle of the card.
    void configure(std::optional<Rx::Observable<QString>> text, std::optional<Rx::Observable<BarLineChartUpdate>> chartData)
    {
        loadViewIfNeeded();
        if (text) {
            QPointer<QLabel> field = textField();
            QPointer<DashboardStackView> stack = stackView();
            m_disposeBag.insert(text->subscribe([field, stack](const QString &figure) {
                if (!field || !stack)
                    return;
                // Markup collapses white space; a figure of one space is still a figure.
                const QString plain = Qt::mightBeRichText(figure) ? QTextDocumentFragment::fromHtml(figure).toPlainText() : figure;
                const bool empty = isEmptyText(plain);
                field->setText(figure);
                field->setAccessibleName(plain);
                field->setVisible(!empty);
                stack->setEdgeInsets(QMargins(empty ? 0 : 8, 0, 0, 0));
            }));
        }
        if (!chartData) {
            m_chartController->view()->hide();
            stackView()->setDistribution(DashboardStackView::Distribution::gravityAreas);
            stackView()->removeArrangedView(textField());
            stackView()->addArrangedView(textField(), DashboardStackView::Gravity::center);
            return;
        }
        QPointer<ChartView> chart = m_chartController->chartView();
        m_disposeBag.insert(chartData->subscribe([chart](const BarLineChartUpdate &update) {
            if (chart && update)
                update(*chart);
        }));
    }

    void animateDefault() override { m_chartController->animateDefault(); }

protected:
    void loadView() override
    {
        MetricViewController::loadView();
        QWidget *chart = m_chartController->view();
        chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        stackView()->insertArrangedView(chart, 1);
    }

private:
    Rx::DisposeBag m_disposeBag;
    std::unique_ptr<ChartController<ChartView>> m_chartController;
};
