/*
 * Assembles the report settings column, wires the two reports to the window's data, and publishes
 * the sections, the total duration, the selected date ranges and the billing filter state. The
 * mode relay is the hub: the selector writes it, and the stored preference, the visible settings,
 * the export button and the shown list follow it. Both reports are wired up once, whatever the
 * mode, so a mode change only switches between streams that already exist. Advanced data runs from
 * the report settings through the hierarchical holder to its list, Easy data through the
 * coordinator's flat holder. The total is a constant if it is asked for before setUp has run.
 */
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"
#include "Vantry/MainWindow/ReportCoordinator.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/Reports/ExportSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Frameworks/VantryUI/Reports/ReportSettingsController.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/SegmentedControl.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using VantryLegacy::MainAppPreferences;
using VantryLegacy::ReportMode;
using VantryUI::ActivityTree;
using VantryUI::FlatActivityHolder;

namespace {

// The settings column: its rows stacked from the top without gaps.
class SettingsStackController final : public Platform::ViewController {
public:
    // Null until loadView has run. The view owns the layout, so this pointer is valid only as long
    // as the view is.
    QVBoxLayout *stack = nullptr;

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("reportsSettingsColumn"));
        view->setAccessibleName(VTR("Report Settings", "Layout: Reports: Accessibility title of the settings column."));
        // Constructing the layout with the view installs it there and makes the view its owner.
        stack = new QVBoxLayout(view);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        setView(view);
    }
};

} // namespace

// The selector and the two settings widgets start without a parent. setUp places them in the
// column, which then owns them; until that happens the destructor has to delete them. The timeline
// preference is read once, here.
ReportsLayout::ReportsLayout(QObject *parent)
    : MainWindowLayoutBase(parent), m_title(VTR("Reports", "Layout: Reports: Title for the Reports section.")),
      m_icon(Platform::SymbolImage::named(QStringLiteral("doc.plaintext")).icon()),
      m_mayShowTimeline(MainAppPreferences::sharedInstance().getBool(mayShowTimelineKey).value_or(false)),
      m_reportModeSelector(new VantryUI::SegmentedControl), m_settingsStackController(std::make_unique<SettingsStackController>()),
      m_reportSettingsController(new VantryUI::ReportSettingsController),
      m_exportSettingsController(new VantryUI::ExportSettingsController),
      m_reportContentsController(std::make_shared<HierarchicalActivityListController>()),
      m_reportCoordinator(std::make_unique<ReportCoordinator>())
{
    m_reportContentsController->setTitle(VTR("Report", "Layout: Reports: Title for the Reports section."));
    // Nothing to export until a report has rows.
    m_exportSettingsController->exportButton()->setEnabled(false);
}

// The widget members are QPointers and turn null when a parent has deleted the widget. The loop at
// the end therefore skips dead widgets, and leaves those with a living parent to that parent, so
// none is deleted twice.
ReportsLayout::~ReportsLayout()
{
    // The bag is declared before the relays, holders and controllers and would be destroyed after
    // them. Emptying it first ends the subscriptions while everything they touch still exists.
    m_disposeBag = Rx::DisposeBag();
    // Once placed in the column, this widget lives until the column's view goes, which is after
    // this body has ended. Without the reset it would keep a delegate pointer to a layout already
    // being torn down.
    if (m_exportSettingsController)
        m_exportSettingsController->setDelegate(nullptr);
    // The widgets not yet placed in the settings column are still the layout's.
    for (QWidget *widget : {static_cast<QWidget *>(m_reportModeSelector.data()), static_cast<QWidget *>(m_reportSettingsController.data()),
                            static_cast<QWidget *>(m_exportSettingsController.data())})
        if (widget && !widget->parentWidget())
            delete widget;
}

QString ReportsLayout::screenName() const
{
    return QStringLiteral("ReportsLayout.") + VantryLegacy::caseName(m_reportMode.value());
}

Platform::ViewController *ReportsLayout::settingsViewController() const
{
    return m_settingsStackController.get();
}

// The web mode leaves the switch and takes the last return, which also gives a title to a value
// outside the enum. With no default label, a compiler that warns about incomplete switches can
// point out a mode added later.
QString ReportsLayout::segmentTitle(ReportMode mode)
{
    switch (mode) {
    case ReportMode::new_:
        return VTR("Easy", "Layout: Reports: Title for the new multi-column report mode, which is easier to use than the 'Advanced' mode.");
    case ReportMode::legacy:
        return VTR("Advanced", "Layout: Reports: Title for the legacy report mode.");
    case ReportMode::newWeb:
        break;
    }
    return VTR("Web", "Layout: Reports: Title for the new multi-column report mode, served via the web app.");
}

// The index is taken as a mode's raw value, not looked up among the offered modes. setUp selects
// the stored mode by the same number, so the tabs have to stand in raw-value order, starting at 0.
ReportMode ReportsLayout::modeForSelectorIndex(int index)
{
    if (const auto mode = VantryLegacy::reportModeFromRawValue(index))
        return *mode;
    return MainAppPreferences::sharedInstance().lastReportMode();
}

// False for each of three states: no tree yet, a tree without a root, and a root without children.
// The root itself does not count as a row.
bool ReportsLayout::exportEnabled(const std::optional<ActivityTree> &tree)
{
    return tree && tree->root && !tree->root->children().empty();
}

bool ReportsLayout::exportEnabled(const std::optional<FlatActivityHolder::ActivityList> &list)
{
    return list && !list->empty();
}

TotalVisibleDuration ReportsLayout::totalOfList(const std::optional<FlatActivityHolder::ActivityList> &list)
{
    if (!list)
        return {0.0, {}};
    // The duration is optional and has to hold 0.0 before the loop adds to it through the
    // dereference. Items of 600 and 300 give 900; a list without items stays at 0.0.
    TotalVisibleDuration total{0.0, {}};
    for (const FlatActivityHolder::Item &item : *list->items)
        *total.duration += item->duration();
    // A list without a context still gets its sum, but its set of activity types stays empty.
    if (list->context)
        total.includedActivityTypes = list->context->grouping().settings().includedActivityTypes();
    return total;
}

// The activity types come from the settings, not from the rows: with both flags on, the total
// names both types even when the tree holds no row of one of them.
TotalVisibleDuration ReportsLayout::totalOfTree(const std::optional<ActivityTree> &tree, const VantryUI::ReportSettings &settings)
{
    TotalVisibleDuration total{summedChildDuration(tree), {}};
    if (settings.includesAppActivities)
        total.includedActivityTypes.insert(VantryUI::ActivityType::AppActivity);
    if (settings.includesTaskActivities)
        total.includedActivityTypes.insert(VantryUI::ActivityType::TaskActivity);
    return total;
}

// Every mode but legacy uses the coordinator's list, the web mode included. The streams below
// divide the modes the same way, so a new mode counts as Easy unless both this and those tests
// change.
std::shared_ptr<Platform::ViewController> ReportsLayout::currentListController(ReportMode mode) const
{
    if (mode == ReportMode::legacy)
        return m_reportContentsController;
    return m_reportCoordinator->activityListController();
}

// The order of the steps matters. Step 10 creates the settings stream that step 11 dereferences,
// and step 11 creates the hierarchical holder that step 12 reads. The relays replay their current
// value to a new subscriber, so each mode subscription takes effect during this call and not just
// at the next change.
void ReportsLayout::setUp(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                          Rx::Observable<DateRangePicker::PickedDateRange> presentedDateRange,
                          VantryUI::ActivityListViewModel &activityList,
                          Rx::Observable<VantryUI::TaskActivityList> unfilteredTaskActivities,
                          Rx::Observable<std::chrono::milliseconds> durationThreshold,
                          Rx::Observable<std::vector<VantryUI::GroupingListElement>> selectedProjects, std::shared_ptr<QWidget> headerView,
                          Rx::Observable<std::vector<DashboardSection>> noDataSections, Platform::DispatchQueue &queueForLongRunningTasks)
{
    // Closures that need the layout take this guarded pointer instead of a bare one, so a call
    // after the layout's end finds null and does nothing.
    QPointer<ReportsLayout> weak(this);
    // 1.
    m_activityList = &activityList;
    // sections() takes a missing value here as the sign that the layout was never set up.
    m_noDataLayoutObservable = noDataSections;
    presentedDateRange.bind(m_presentedDateRange).disposed(m_disposeBag);
    selectedProjects.bind(m_selectedProjects).disposed(m_disposeBag);

    // 2. The column.
    auto *column = static_cast<SettingsStackController *>(m_settingsStackController.get());
    // Loading the view is what creates the stack; read any earlier, the pointer would be null.
    column->loadViewIfNeeded();
    QVBoxLayout *stack = column->stack;
    m_settingsStack = stack;

    // 3. The mode selector, one segment per offered mode.
    QTabBar *selector = m_reportModeSelector;
    selector->setObjectName(QStringLiteral("reportModeSelector"));
    selector->setAccessibleName(VTR("Report Mode", "Layout: Reports: Accessibility title of the report mode selector."));
    selector->setFont(VantryUI::Appearance::fonts.small());
    selector->setExpanding(true);
    selector->setDrawBase(false);
    for (ReportMode mode : VantryLegacy::offeredReportModes())
        selector->addTab(segmentTitle(mode));
    // Adding the first tab already makes it current, so the stored mode has to be selected after
    // the loop. An index without a tab is ignored by QTabBar and leaves the first one current. No
    // slot is connected yet, which is why step 4 reads the index itself.
    selector->setCurrentIndex(int(MainAppPreferences::sharedInstance().lastReportMode()));
    auto *selectorContainer = new QWidget;
    auto *selectorLayout = new QVBoxLayout(selectorContainer);
    selectorLayout->setContentsMargins(16, 16, 16, 0);
    selectorLayout->addWidget(selector);

    // 4. Selector to mode, the current segment at once.
    m_reportMode.accept(modeForSelectorIndex(selector->currentIndex()));
    connect(selector, &QTabBar::currentChanged, this, [weak](int index) {
        if (weak)
            weak->m_reportMode.accept(modeForSelectorIndex(index));
    });
    // 5. Mode to storage.
    m_reportMode.asObservable()
        .subscribe([](ReportMode mode) { MainAppPreferences::sharedInstance().setLastReportMode(mode); })
        .disposed(m_disposeBag);

    // 6. and 8. The rows.
    QWidget *columnSettings = &m_reportCoordinator->reportColumnSettingsController();
    // Adding a widget to the stack hands it to the column's view, which deletes it from then on.
    stack->addWidget(selectorContainer);
    stack->addWidget(columnSettings);
    stack->addWidget(m_reportSettingsController);
    auto *separator = new VantryUI::SolidBackgroundView([] { return QPalette().color(QPalette::Mid); });
    separator->setFixedHeight(1);
    auto *separatorRow = new QWidget;
    auto *separatorLayout = new QVBoxLayout(separatorRow);
    separatorLayout->setContentsMargins(16, 8, 16, 8);
    separatorLayout->addWidget(separator);
    stack->addWidget(separatorRow);
    stack->addWidget(m_exportSettingsController);
    // The stretch takes the spare height, so the rows keep their own heights at the top of the
    // column.
    stack->addStretch(1);

    // 7. and 14. What each mode shows of the settings.
    QPointer<QWidget> columnSettingsView(columnSettings);
    QPointer<VantryUI::ReportSettingsController> reportSettings(m_reportSettingsController);
    QPointer<VantryUI::ExportSettingsController> exportSettings(m_exportSettingsController);
    m_reportMode.asObservable()
        .subscribe([columnSettingsView, reportSettings, exportSettings](ReportMode mode) {
            // The web mode counts as not legacy: it shows the column settings and hides the report
            // settings and both export switches.
            const bool legacy = mode == ReportMode::legacy;
            if (columnSettingsView)
                columnSettingsView->setVisible(!legacy);
            if (reportSettings)
                reportSettings->setVisible(legacy);
            if (exportSettings) {
                exportSettings->shouldGroupSwitch()->setHidden(!legacy);
                exportSettings->includeShortEntriesSwitch()->setHidden(!legacy);
            }
        })
        .disposed(m_disposeBag);

    // 9. Export settings; short entries only matter while the report groups.
    m_exportSettingsController->exportButton()->setEnabled(false);
    m_exportSettingsController->setDelegate(this);
    // Enabling is kept apart from hiding: this sets only whether the switch can be used, while the
    // mode decides whether it is seen. A grouping change made in one mode therefore still holds
    // when the mode comes back.
    const auto followGrouping = [reportSettings, exportSettings] {
        if (reportSettings && exportSettings)
            exportSettings->includeShortEntriesSwitch()->setEnabled(reportSettings->notGroupingByRawData());
    };
    connect(m_reportSettingsController, &VantryUI::ReportSettingsController::notGroupingByRawDataChanged, this, followGrouping);
    // The connection covers later changes only, so the starting state needs this direct call.
    followGrouping();

    // 10. The report settings.
    m_reportSettingsObservable =
        m_reportSettingsController->reportSettingsBuilder()->reportSettingsObservable().shareReplay(1).withoutDependencies();

    // 11. The Advanced list.
    setUpAdvancedList(db, dateRange, activityList, unfilteredTaskActivities, durationThreshold, queueForLongRunningTasks);

    // 12. The export button follows the shown report's rows.
    const auto treeEnabled = m_hierarchicalHolder->tree().asObservable().map(
        [](const std::optional<ActivityTree> &tree) { return exportEnabled(tree); });
    // Read before step 13 sets the coordinator up, so its holder has to exist from construction
    // and stay the same object afterwards.
    const auto listEnabled = m_reportCoordinator->activityHolder()->data().map(
        [](const std::optional<FlatActivityHolder::ActivityList> &list) { return exportEnabled(list); });
    // Modes are reduced to Easy or not before switching, so a change from new_ to newWeb gives
    // true twice and does not resubscribe. flatMapLatest drops the stream of the report left
    // behind, so rows arriving in the hidden report cannot change the button.
    m_reportMode.asObservable()
        .map([](ReportMode mode) { return mode != ReportMode::legacy; })
        .distinctUntilChanged()
        .flatMapLatest([treeEnabled, listEnabled](bool easy) { return easy ? listEnabled : treeEnabled; })
        .subscribe([exportSettings](bool enabled) {
            if (exportSettings)
                exportSettings->exportButton()->setEnabled(enabled);
        })
        .disposed(m_disposeBag);

    // 13. The Easy report.
    m_reportCoordinator->setUp(db, m_reportMode.asObservable(), dateRange, activityList, active().asObservable(), queueForLongRunningTasks);

    // 15. The content section.
    m_reportMode.asObservable()
        .map([weak, headerView](ReportMode mode) -> std::optional<DashboardSection> {
            // The filter below drops this empty value, so the last section stays in the relay.
            if (!weak)
                return std::nullopt;
            DashboardSection section;
            // The captured shared pointer keeps the header alive as long as the subscription. Each
            // mode change builds a new section around the same header widget.
            section.header = headerView;
            section.items.push_back(
                DashboardSection::Item{DashboardSection::Item::Kind::viewController(weak->currentListController(mode)),
                                       DashboardSection::Item::WidthSizingMode::fill(1, std::numeric_limits<double>::max(), 1),
                                       DashboardSection::Item::HeightSizingMode::fractionOfContainer(1, 0), true});
            return section;
        })
        .filter([](const std::optional<DashboardSection> &section) { return section.has_value(); })
        .bind(m_currentSection)
        .disposed(m_disposeBag);
}

// Wires the Advanced report: the settings become a grouping mode, the holder builds a tree from it
// and the time-filtered activities, and an adapter hands that tree to the list. Activity lists
// that test false are held back before they reach the holder. Requires the settings stream, and
// leaves m_hierarchicalHolder set for the export button and the total.
void ReportsLayout::setUpAdvancedList(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                                      VantryUI::ActivityListViewModel &activityList, Rx::Observable<VantryUI::TaskActivityList>,
                                      Rx::Observable<std::chrono::milliseconds> durationThreshold,
                                      Platform::DispatchQueue &queueForLongRunningTasks)
{
    HierarchicalActivityListController &list = *m_reportContentsController;
    list.loadViewIfNeeded();
    if (list.outlineView())
        list.outlineView()->setAccessibleName(VTR("Report", "Layout: Reports: Accessibility title of the report's list."));
    // The database and the queue are borrowed by address, so both have to outlive the list's use
    // of them.
    list.db = &db;
    list.queueForLongRunningTasks = &queueForLongRunningTasks;
    list.contentIdentifier = QStringLiteral("Reports");
    m_hierarchicalHolder = std::make_shared<VantryUI::HierarchicalActivityHolder>();
    list.seedSortDescriptor();

    // Prepared only while the layout is current and shows the Advanced report.
    const auto preparing = Rx::combineLatest(active().asObservable(), m_reportMode.asObservable(), false, [](bool active, ReportMode mode) {
                               // Leaving the layout or leaving Advanced both give false. A switch
                               // from new_ to newWeb keeps it false, and distinctUntilChanged then
                               // passes nothing on.
                               return active && mode == ReportMode::legacy;
                           }).distinctUntilChanged();
    // Each settings value is copied into a constant object of its own, so a tree being built keeps
    // the settings it started with while the user edits them.
    const auto groupingMode = m_reportSettingsObservable->map([](const VantryUI::ReportSettings &settings) {
        return std::shared_ptr<const VantryUI::GroupingMode>(std::make_shared<VantryUI::ReportSettings>(settings));
    });
    // The report's own order: longest first; its header does not sort. It reports what the
    // timeline's selection holds, when there is one; recorded activity inside a time entry is
    // left out unless the settings count it twice.
    m_hierarchicalHolder->prepare(
        db.combinedProjectsHolderRelay().asObservable(), activityList.timeFilteredDateRange(dateRange),
        activityList.timeFilteredAppActivities().asObservable().filter([](const VantryUI::AppActivityList &l) { return bool(l); }),
        activityList.timeFilteredTaskActivities().asObservable().filter([](const VantryUI::TaskActivityList &l) { return bool(l); }),
        activityList.coveringTaskActivities().asObservable(), Rx::Observable<VantryUI::ProjectSelection>::just(std::nullopt), groupingMode,
        durationThreshold, Rx::Observable<VantryUI::ActivitySortDescriptor>::just(VantryUI::ActivitySortDescriptor::byDurationDescending()),
        preparing, queueForLongRunningTasks);
    if (NoGridInEmptyRowsOutlineView *outline = list.outlineView()) {
        outline->header()->setSectionsClickable(false);
        outline->header()->setSortIndicatorShown(false);
    }
    // Auto expansion and the list share this one adapter, so both work on the same tree.
    auto listHolder = std::make_shared<HierarchicalActivityListHolder>(m_hierarchicalHolder);
    // These subscriptions go into the list's own bag, not the layout's. Sections hold the list
    // controller by shared pointer, so it can live longer than the layout, and its subscriptions
    // end with it.
    list.reloadOnProjectsChange(db.combinedProjectsHolderRelay().asObservable()).disposed(list.disposeBag);
    list.updateDateRangeColumnVisibility(groupingMode).disposed(list.disposeBag);
    list.applyAutoExpansion(listHolder).disposed(list.disposeBag);
    list.setActivityHolder(listHolder);
    list.configureAsCompactList();
}

Rx::Observable<std::vector<DashboardSection>> ReportsLayout::sections() const
{
    // A window without a database never sets the layout up: it shows nothing.
    if (!m_noDataLayoutObservable)
        return Rx::Observable<std::vector<DashboardSection>>::just({});
    // Listens to both sides. When the no-data sections become empty, the report returns without a
    // mode change, because the relay has kept the current section.
    return Rx::combineLatest(*m_noDataLayoutObservable, m_currentSection.asObservable(), false,
                             [](const std::vector<DashboardSection> &noData, const std::optional<DashboardSection> &current) {
                                 if (!noData.empty())
                                     return noData;
                                 return current ? std::vector<DashboardSection>{*current} : std::vector<DashboardSection>{};
                             });
}

Rx::Observable<TotalVisibleDuration> ReportsLayout::totalVisibleDurationObservable() const
{
    // The choice is made when the method is called: a caller that asks before setUp gets this one
    // default total and no later updates through that observable.
    if (!m_hierarchicalHolder || !m_reportSettingsObservable)
        return Rx::Observable<TotalVisibleDuration>::just({});
    // The settings take part because the included activity types come from them; a settings change
    // can alter the total even when the tree stays the same.
    const auto tree = Rx::combineLatest(m_hierarchicalHolder->tree().asObservable(), *m_reportSettingsObservable, true,
                                        [](const std::optional<ActivityTree> &currentTree, const VantryUI::ReportSettings &settings) {
                                            return totalOfTree(currentTree, settings);
                                        });
    const auto list = m_reportCoordinator->activityHolder()->data().map(
        [](const std::optional<FlatActivityHolder::ActivityList> &currentList) { return totalOfList(currentList); });
    return m_reportMode.asObservable()
        .map([](ReportMode mode) { return mode != ReportMode::legacy; })
        .distinctUntilChanged()
        .flatMapLatest([tree, list](bool easy) { return easy ? list : tree; });
}

// Only the shown report's selection passes. Rows still selected in the hidden report do not count
// until its mode returns, when the switch subscribes to that list again.
Rx::Observable<std::vector<VantryDatabase::DateRange>> ReportsLayout::dateRangesForSelectedActivities() const
{
    const auto advanced = m_reportContentsController->dateRangesForSelectedActivities().asObservable();
    const auto easy = m_reportCoordinator->activityListController()->dateRangesForSelectedActivities().asObservable();
    return m_reportMode.asObservable()
        .map([](ReportMode mode) { return mode != ReportMode::legacy; })
        .distinctUntilChanged()
        .flatMapLatest([advanced, easy](bool isEasy) { return isEasy ? easy : advanced; });
}

// Each call builds a new chain; the sharing at its end covers the subscribers of one returned
// observable, not those of separate calls.
Rx::Observable<bool> ReportsLayout::hasActiveBillingStatusFilter() const
{
    const auto advanced = m_reportSettingsController->hasBillingStatusFilter();
    const auto easy = m_reportCoordinator->reportColumnSettingsController().hasBillingStatusFilter();
    const auto filter = m_reportMode.asObservable()
                            .map([](ReportMode mode) { return mode != ReportMode::legacy; })
                            .distinctUntilChanged()
                            .flatMapLatest([advanced, easy](bool isEasy) { return isEasy ? easy : advanced; });
    // With a filter set, switching to another layout gives false and coming back gives true again,
    // though the filter itself never changed. A change that leaves the result as it was is not
    // passed on, and a late subscriber gets the latest value at once.
    return Rx::combineLatest(filter, active().asObservable(), false, [](bool filters, bool active) { return filters && active; })
        .distinctUntilChanged()
        .withoutDependencies()
        .shareReplay(1);
}
