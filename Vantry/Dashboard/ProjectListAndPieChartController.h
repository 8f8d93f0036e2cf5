#pragma once

#include "Vantry/Dashboard/DashboardSection.h"
#include "Vantry/Dashboard/DashboardStackView.h"
#include "Vantry/Dashboard/PieChartViewController.h"
#include "Vantry/Dashboard/ProjectListDurations.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"

#include <QPushButton>

#include <functional>
#include <memory>

// The overview's per-project card: a pie of the time per project beside the project outline,
// following the outline's open and closed rows, with a share button in the card's title row.
class ProjectListAndPieChartController : public Platform::ViewController, public DashboardElement, public DefaultAnimatable {
    Q_OBJECT
public:
    using Node = ProjectListDurations::Node;
    using CollapsedProjectsMap = QHash<qint64, qint64>;
    // Shares the pie chart with a message, anchored at a view (the application's sharing).
    using ChartSharer = std::function<void(PieChartView &chart, const QString &kind, const QString &message,
                                           QWidget *anchor)>;

    explicit ProjectListAndPieChartController(QObject *parent = nullptr);
    ~ProjectListAndPieChartController() override;

    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    DashboardStackView *stackView() const { return m_stackView; }
    PieChartViewController &pieChartController() { return *m_pieChartController; }
    const std::shared_ptr<Platform::ViewController> &projectListController() const { return m_projectListController; }
    // The outline beside the pie, and how to ask it whether a row is open.
    void setProjectListController(std::shared_ptr<Platform::ViewController> controller,
                                  ProjectListDurations::IsExpanded isExpanded);
    const Rx::BehaviorRelay<CollapsedProjectsMap> &collapsedProjectsMap() const { return m_collapsedProjectsMap; }
    QPushButton *shareButton() const { return m_shareButton; }
    void setChartSharer(ChartSharer sharer) { m_chartSharer = std::move(sharer); }

    QWidget *accessoryView() const override { return m_shareButton; }

    // The visible per-project durations of a tree (absent without an outline).
    std::optional<VantryDatabase::ItemDurations> durations(const Node *root) const;
    static PieChartUpdate pieData(const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
                                  const std::optional<VantryDatabase::ItemDurations> &durations);
    void updateShareEnabled(const Node *root);
    // The closed rows' map of a tree; the configuration binds changed values into the relay.
    CollapsedProjectsMap collapsedProjects(const Node *root) const;
    void setCollapsedProjectsMap(const CollapsedProjectsMap &map);

    void shareButtonClicked();

    void animateDefault() override { m_pieChartController->animateDefault(); }

protected:
    void loadView() override;

private:
    Rx::DisposeBag m_disposeBag;
    QPointer<DashboardStackView> m_stackView;
    std::unique_ptr<PieChartViewController> m_pieChartController;
    std::shared_ptr<Platform::ViewController> m_projectListController;
    ProjectListDurations::IsExpanded m_isExpanded;
    Rx::BehaviorRelay<CollapsedProjectsMap> m_collapsedProjectsMap;
    QPointer<QPushButton> m_shareButton;
    ChartSharer m_chartSharer;
};
