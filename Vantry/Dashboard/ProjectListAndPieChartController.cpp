/*
 * Combines a pie chart and a project list in one card and feeds both from the same activity trees.
 * configure() does the wiring: the holder supplies the trees, the list shows them, and a new tree
 * or a change in expansion gives new durations, which pieData() turns into a chart update. The
 * trees also enable the share button and, together with the expansion state, refresh the collapsed
 * projects map. setProjectListController() can put another list in place; configure() then stops
 * early and leaves the wiring of that list to the caller.
 */
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"

#include "Vantry/Dashboard/ChartSharing.h"

#include "Vantry/ActivityLists/ActivityListOutlineView.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QChart>
#include <QLegend>

ProjectListAndPieChartController::ProjectListAndPieChartController(QObject *parent)
    : Platform::ViewController(parent), m_pieChartController(std::make_unique<PieChartViewController>()),
      m_collapsedProjectsMap(CollapsedProjectsMap{})
{
    m_stackView = new DashboardStackView(Qt::Horizontal);
    // loadView() does not add this button to the stack, so it has no parent until someone places
    // it; the destructor deletes it if that never happened. It stays disabled until
    // updateShareEnabled() has seen a tree.
    m_shareButton = new QPushButton;
    m_shareButton->setEnabled(false);
    m_shareButton->setFlat(true);
    m_shareButton->setIcon(Platform::SymbolImage::named(QStringLiteral("square.and.arrow.up")).icon());
    m_shareButton->setAccessibleName(VTR("Share", "Charts: Project Chart: Accessible name of the share button."));
    connect(m_shareButton, &QPushButton::clicked, this, &ProjectListAndPieChartController::shareButtonClicked);

    m_perProjectList = std::make_shared<PerProjectHierarchicalActivityListController>();
    // The callback holds the list weakly, so that m_isExpanded does not keep it alive after it is
    // replaced. Once the list is gone, every node is reported as collapsed.
    std::weak_ptr<PerProjectHierarchicalActivityListController> list = m_perProjectList;
    m_projectListController = m_perProjectList;
    m_isExpanded = [list](const Node &node) {
        const auto strong = list.lock();
        return strong && strong->isNodeExpanded(node);
    };
}

ProjectListAndPieChartController::~ProjectListAndPieChartController()
{
    // The outline's view belongs to its shared controller, not to this card's widgets.
    if (m_projectListController && m_projectListController->isViewLoaded() && m_stackView)
        m_stackView->removeArrangedView(m_projectListController->view());
    if (m_shareButton && !m_shareButton->parentWidget())
        delete m_shareButton.data();
    // After loadView() the stack has been handed over through setView(). Before that, a stack
    // without a parent has no other owner and is deleted here.
    if (m_stackView && !m_stackView->parentWidget() && !isViewLoaded())
        delete m_stackView.data();
}

// The pie goes in first and the list second. setProjectListController() appends its view as well,
// so a replacement list also ends up after the pie.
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
    // The old view has to leave the stack while m_projectListController still points to its
    // controller.
    if (m_projectListController && m_projectListController->isViewLoaded())
        m_stackView->removeArrangedView(m_projectListController->view());
    m_projectListController = std::move(controller);
    // Dropping the built-in list is what makes configure() return early for a list of another
    // kind. Passing the built-in list back in keeps it configurable.
    if (m_projectListController != m_perProjectList)
        m_perProjectList.reset();
    m_isExpanded = std::move(isExpanded);
    // Before the card is loaded nothing is added here, because loadView() adds whichever list is
    // set by then. A null controller leaves the pie on its own.
    if (m_projectListController && isViewLoaded())
        m_stackView->addArrangedView(m_projectListController->view());
}

// The result depends on which rows are expanded as well as on the tree, so it has to be computed
// again after either changes.
std::optional<VantryDatabase::ItemDurations> ProjectListAndPieChartController::durations(const Node *root) const
{
    return ProjectListDurations::visibleDurations(root, m_isExpanded);
}

PieChartUpdate ProjectListAndPieChartController::pieData(const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
                                                         const std::optional<VantryDatabase::ItemDurations> &durations)
{
    // Allows up to 50 slices and sets the minimum share to 0.005, which is 180 seconds of a
    // 10-hour total.
    return PieChartSlices::fromProjects(projects, durations, 50, 0.005);
}

void ProjectListAndPieChartController::updateShareEnabled(const Node *root)
{
    m_shareButton->setEnabled(ProjectListDurations::shareEnabled(root));
}

ProjectListAndPieChartController::CollapsedProjectsMap ProjectListAndPieChartController::collapsedProjects(const Node *root) const
{
    return ProjectListDurations::collapsedProjectsMap(root, m_isExpanded);
}

// An equal map is not sent again, so a listener that hands back the map it just received does not
// start a loop.
void ProjectListAndPieChartController::setCollapsedProjectsMap(const CollapsedProjectsMap &map)
{
    if (map != m_collapsedProjectsMap.value())
        m_collapsedProjectsMap.accept(map);
}

void ProjectListAndPieChartController::shareButtonClicked()
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ProjectListAndPieChartController.shareButtonPressed"), {}, false);
    OverlayPieChartView *chart = m_pieChartController->pieChartView();
    if (!chart)
        return;
    // The shared image names the slices in a column at its top right; the card itself has
    // no legend.
    QLegend *legend = chart->chart()->legend();
    legend->setAlignment(Qt::AlignRight);
    legend->setMarkerShape(QLegend::MarkerShapeCircle);
    legend->show();
    // The legend is visible only until the sharing call returns, so a sharer installed in
    // m_chartSharer must take its picture of the chart before returning.
    const QString kind = QStringLiteral("ProjectListAndPieChartController.shareButtonClicked");
    const QString title = VTR("My most important projects:",
                              "Charts: Project Chart: Message shown when sharing the most used projects chart");
    if (m_chartSharer)
        m_chartSharer(*chart, kind, title, m_shareButton);
    else
        ChartSharing::shared().share(*chart, kind, title, m_shareButton);
    // The legend took up room beside the slices, so the chart is redrawn once it is hidden, and a
    // popover anchored to the earlier layout is closed.
    legend->hide();
    chart->notifyDataSetChanged();
    chart->overlayHandler().closePopover();
}

void ProjectListAndPieChartController::configure(VantryDatabase::PotentiallyMutableDatabase &db, Inputs inputs,
                                                 Platform::DispatchQueue &queue)
{
    // Replaces any projects stream the caller put into the inputs with the one from this database.
    inputs.projects = db.combinedProjectsHolderRelay().asObservable();
    configure(&db, std::move(inputs), queue);
}

// The order matters: the view and the list are loaded first, the list gets its database, queue and
// identifier before its holder, and the holder is prepared before the streams below are derived
// from its tree.
void ProjectListAndPieChartController::configure(VantryDatabase::PotentiallyMutableDatabase *db, Inputs inputs,
                                                 Platform::DispatchQueue &queue)
{
    using VantryUI::ActivityTree;
    loadViewIfNeeded();
    PerProjectHierarchicalActivityListController *list = m_perProjectList.get();
    if (!list)
        return; // a list of another kind is configured by whoever set it
    // A stream with a single fixed value, since this card always groups by project while the
    // holder expects a stream.
    const Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>> groupingMode =
        Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>>::just(VantryUI::OverviewActivityGroupingByProject::sharedInstance());

    list->loadViewIfNeeded();
    list->db = db;
    list->queueForLongRunningTasks = &queue;
    list->contentIdentifier = QStringLiteral("Overview.projectList");

    m_holder = std::make_shared<VantryUI::HierarchicalActivityHolder>();
    // Seeded before prepare() receives the sort descriptor's stream, so that the holder is set up
    // with the seeded order.
    list->seedSortDescriptor();
    m_holder->prepare(inputs.projects, inputs.dateRange, inputs.filteredAppActivities, inputs.filteredTaskActivities,
                      inputs.unfilteredTaskActivities, inputs.selectedProjects, groupingMode, inputs.durationThreshold,
                      list->sortDescriptor.asObservable(), inputs.active, queue);

    auto listHolder = std::make_shared<HierarchicalActivityListHolder>(m_holder);
    list->disposeBag.insert(list->reloadOnProjectsChange(inputs.projects));
    list->disposeBag.insert(list->updateDateRangeColumnVisibility(groupingMode));
    list->disposeBag.insert(list->applyAutoExpansion(listHolder));
    list->setActivityHolder(listHolder);

    // Drops the empty values, so the subscribers below run only when there is a tree.
    const auto trees = m_holder->tree().asObservable().compactMap([](const std::optional<ActivityTree> &tree) { return tree; });
    // combineLatest() emits only after both sides have a value. Without this first unit, the chart
    // would stay empty until a row was expanded or collapsed.
    const auto expansion = list->expansionStateChanged.asObservable().startWith(Rx::Unit{});
    // The callbacks below hold this guarded pointer and check it, because a stream may still
    // deliver after the controller is gone.
    QPointer<ProjectListAndPieChartController> self = this;

    // Equal durations in a row are dropped, so expanding a row that leaves the visible durations
    // unchanged does not redraw the chart.
    const auto durations = Rx::combineLatest(
                               trees, expansion, true,
                               [self](const ActivityTree &tree, const Rx::Unit &) -> std::optional<VantryDatabase::ItemDurations> {
                                   return self ? self->durations(tree.root.get()) : std::nullopt;
                               })
                               .distinctUntilChanged()
                               .shareReplay(1);

    QPointer<PieChartViewController> pie = m_pieChartController.get();
    // The subscription lives in the pie controller's own bag and ends with it. A change in the
    // projects alone also rebuilds the chart, even when the durations stay the same.
    m_pieChartController->disposeBag().insert(
        Rx::combineLatest(inputs.projects, durations, true, &ProjectListAndPieChartController::pieData)
            .subscribe([pie](const PieChartUpdate &update) {
                if (pie)
                    pie->withPieChartView(update);
            }));

    list->configureAsCompactList();
    list->activityInfoLineBreakMode = Qt::ElideRight;
    list->durationRightAligned = true;
    // Durations stand at the end of each row's details instead.
    if (list->outlineView() && list->durationColumn() >= 0)
        list->outlineView()->setColumnHidden(list->durationColumn(), true);

    // Follows the trees alone, as the share state is computed without the expansion state.
    m_disposeBag.insert(trees.subscribe([self](const ActivityTree &tree) {
        if (self)
            self->updateShareEnabled(tree.root.get());
    }));

    // An absent map means only that the controller is gone, and compactMap() filters it out. An
    // empty map still passes, so expanding the last collapsed project clears the stored one.
    m_disposeBag.insert(Rx::combineLatest(trees, expansion, true,
                                          [self](const ActivityTree &tree, const Rx::Unit &) -> std::optional<CollapsedProjectsMap> {
                                              if (!self)
                                                  return std::nullopt;
                                              return self->collapsedProjects(tree.root.get());
                                          })
                            .compactMap([](const std::optional<CollapsedProjectsMap> &map) { return map; })
                            .distinctUntilChanged()
                            .subscribe([self](const CollapsedProjectsMap &map) {
                                if (self)
                                    self->setCollapsedProjectsMap(map);
                            }));
}
