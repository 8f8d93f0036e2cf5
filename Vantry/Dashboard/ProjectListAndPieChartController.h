#pragma once

#include "Vantry/ActivityLists/PerProjectHierarchicalActivityListController.h"
#include "Vantry/Dashboard/DashboardSection.h"
#include "Vantry/Dashboard/DashboardStackView.h"
#include "Vantry/Dashboard/PieChartViewController.h"
#include "Vantry/Dashboard/ProjectListDurations.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"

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
    using ChartSharer = std::function<void(PieChartView &chart, const QString &kind, const QString &message, QWidget *anchor)>;

    explicit ProjectListAndPieChartController(QObject *parent = nullptr);
    ~ProjectListAndPieChartController() override;

    Rx::DisposeBag &disposeBag() { return m_disposeBag; }
    DashboardStackView *stackView() const { return m_stackView; }
    PieChartViewController &pieChartController() { return *m_pieChartController; }
    const std::shared_ptr<Platform::ViewController> &projectListController() const { return m_projectListController; }
    // The per-project outline the card is made with; none once another list replaced it.
    PerProjectHierarchicalActivityListController *perProjectListController() const { return m_perProjectList.get(); }
    // The outline beside the pie, and how to ask it whether a row is open.
    void setProjectListController(std::shared_ptr<Platform::ViewController> controller, ProjectListDurations::IsExpanded isExpanded);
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

    // The overview's inputs of the per-project list. The timeline data's observables stand for
    // the objects the layout keeps them in.
    struct Inputs {
        Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> projects;
        Rx::Observable<VantryDatabase::DateRange> dateRange;
        Rx::Observable<VantryUI::AppActivityList> filteredAppActivities;
        Rx::Observable<VantryUI::TaskActivityList> filteredTaskActivities;
        Rx::Observable<VantryUI::TaskActivityList> unfilteredTaskActivities;
        Rx::Observable<VantryUI::ProjectSelection> selectedProjects;
        Rx::Observable<std::chrono::milliseconds> durationThreshold;
        Rx::Observable<bool> active;
    };
    // Run once by the overview after making the card: prepares the list's holder and wires the
    // list's tree and open rows into the pie, the share button and the map of closed projects.
    void configure(VantryDatabase::PotentiallyMutableDatabase &db, Inputs inputs, Platform::DispatchQueue &queue);
    // The same with the projects given in inputs and no database (what tests run).
    void configure(VantryDatabase::PotentiallyMutableDatabase *db, Inputs inputs, Platform::DispatchQueue &queue);
    const std::shared_ptr<VantryUI::HierarchicalActivityHolder> &activityHolder() const { return m_holder; }

    void animateDefault() override { m_pieChartController->animateDefault(); }

protected:
    void loadView() override;

private:
    Rx::DisposeBag m_disposeBag;
    QPointer<DashboardStackView> m_stackView;
    std::unique_ptr<PieChartViewController> m_pieChartController;
    std::shared_ptr<Platform::ViewController> m_projectListController;
    std::shared_ptr<PerProjectHierarchicalActivityListController> m_perProjectList;
    std::shared_ptr<VantryUI::HierarchicalActivityHolder> m_holder;
    ProjectListDurations::IsExpanded m_isExpanded;
    Rx::BehaviorRelay<CollapsedProjectsMap> m_collapsedProjectsMap;
    QPointer<QPushButton> m_shareButton;
    ChartSharer m_chartSharer;
};
