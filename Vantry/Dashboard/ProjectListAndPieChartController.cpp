#include "Vantry/Dashboard/ProjectListAndPieChartController.h"

#include "Vantry/Dashboard/ChartSharing.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QChart>
#include <QLegend>

ProjectListAndPieChartController::ProjectListAndPieChartController(QObject *parent)
    : Platform::ViewController(parent),
      m_pieChartController(std::make_unique<PieChartViewController>()),
      m_collapsedProjectsMap(CollapsedProjectsMap{})
{
    m_stackView = new DashboardStackView(Qt::Horizontal);
    m_shareButton = new QPushButton;
    m_shareButton->setEnabled(false);
    m_shareButton->setFlat(true);
    m_shareButton->setIcon(Platform::SymbolImage::named(QStringLiteral("square.and.arrow.up")).icon());
    connect(m_shareButton, &QPushButton::clicked, this, &ProjectListAndPieChartController::shareButtonClicked);
}

ProjectListAndPieChartController::~ProjectListAndPieChartController()
{
    // The outline's view belongs to its shared controller, not to this card's widgets.
    if (m_projectListController && m_projectListController->isViewLoaded() && m_stackView)
        m_stackView->removeArrangedView(m_projectListController->view());
    if (m_shareButton && !m_shareButton->parentWidget())
        delete m_shareButton.data();
    if (m_stackView && !m_stackView->parentWidget() && !isViewLoaded())
        delete m_stackView.data();
}

void ProjectListAndPieChartController::loadView()
{
    m_stackView->setDistribution(DashboardStackView::Distribution::fill);
    QWidget *pie = m_pieChartController->view();
    pie->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stackView->addArrangedView(pie);
    if (m_projectListController)
        m_stackView->addArrangedView(m_projectListController->view());
    setView(m_stackView);
}

void ProjectListAndPieChartController::setProjectListController(std::shared_ptr<Platform::ViewController> controller,
                                                                ProjectListDurations::IsExpanded isExpanded)
{
    if (m_projectListController && m_projectListController->isViewLoaded())
        m_stackView->removeArrangedView(m_projectListController->view());
    m_projectListController = std::move(controller);
    m_isExpanded = std::move(isExpanded);
    if (m_projectListController && isViewLoaded())
        m_stackView->addArrangedView(m_projectListController->view());
}

std::optional<VantryDatabase::ItemDurations> ProjectListAndPieChartController::durations(const Node *root) const
{
    return ProjectListDurations::visibleDurations(root, m_isExpanded);
}

PieChartUpdate ProjectListAndPieChartController::pieData(
    const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
    const std::optional<VantryDatabase::ItemDurations> &durations)
{
    return PieChartSlices::fromProjects(projects, durations, 50, 0.005);
}

void ProjectListAndPieChartController::updateShareEnabled(const Node *root)
{
    m_shareButton->setEnabled(ProjectListDurations::shareEnabled(root));
}

ProjectListAndPieChartController::CollapsedProjectsMap
ProjectListAndPieChartController::collapsedProjects(const Node *root) const
{
    return ProjectListDurations::collapsedProjectsMap(root, m_isExpanded);
}

void ProjectListAndPieChartController::setCollapsedProjectsMap(const CollapsedProjectsMap &map)
{
    if (map != m_collapsedProjectsMap.value())
        m_collapsedProjectsMap.accept(map);
}

void ProjectListAndPieChartController::shareButtonClicked()
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ProjectListAndPieChartController.shareButtonPressed"), {},
                                             false);
    OverlayPieChartView *chart = m_pieChartController->pieChartView();
    if (!chart)
        return;
    // The shared image names the slices in a column at its top right; the card itself has
    // no legend.
    QLegend *legend = chart->chart()->legend();
    legend->setAlignment(Qt::AlignRight);
    legend->setMarkerShape(QLegend::MarkerShapeCircle);
    legend->show();
    const QString kind = QStringLiteral("ProjectListAndPieChartController.shareButtonClicked");
    const QString title =
        VTR("My most important projects:", "Charts: Project Chart: Message shown when sharing the most used projects chart");
    if (m_chartSharer)
        m_chartSharer(*chart, kind, title, m_shareButton);
    else
        ChartSharing::shared().share(*chart, kind, title, m_shareButton);
    legend->hide();
    chart->notifyDataSetChanged();
    chart->overlayHandler().closePopover();
}
