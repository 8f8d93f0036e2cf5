/*
 * Keeps the report's sort order in one relay, m_sortDescriptors, and connects it to the list's
 * header, the column settings and the preferences. Header clicks and settings updates enter
 * through acceptNormalized(); the relay then drives the rows, the header's indicator and the
 * stored copy. setUp() also joins the projects, the grouping and the activity lists into the rows
 * that m_activityHolder keeps and the list shows. Its steps depend on their order, because a relay
 * hands over its current value as soon as it is subscribed to.
 */
#include "Vantry/MainWindow/ReportCoordinator.h"

#include "Vantry/ActivityLists/FlatActivityListHolder.h"
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/BillingStatusVisibility.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Platform/Foundation/Localization.h"

#include <QHeaderView>

#include <algorithm>

using VantryLegacy::MainAppPreferences;
using VantryLegacy::ReportMode;
using VantryUI::ReportColumnGrouping;
using VantryUI::ReportColumnType;

namespace {

// Where the list's column widths and order are kept between launches.
QString columnsAutosaveKey()
{
    return QStringLiteral("NSTableView Columns ") + ReportCoordinator::outlineAutosaveName;
}

} // namespace

// The stored order is loaded here, so the relay's first value is the last one saved. The settings
// controller is made without a parent, which leaves it to the destructor unless a widget has
// adopted it by then.
ReportCoordinator::ReportCoordinator(QObject *parent)
    : QObject(parent), m_sortDescriptors(lastSortDescriptors()), m_settingsController(new VantryUI::ReportColumnSettingsController),
      m_activityListController(std::make_shared<MultiColumnActivityListController>()),
      m_activityHolder(std::make_shared<VantryUI::FlatActivityHolder>())
{
    m_activityListController->setTitle(VTR("Report", "Layout: Reports: Title for the Reports section."));
}

ReportCoordinator::~ReportCoordinator()
{
    // Ends the subscriptions first, so none of their callbacks runs during the rest of the
    // teardown.
    m_disposeBag = Rx::DisposeBag();
    if (m_settingsController) {
        // A controller owned by its widgets can outlive this object, so it must not keep a pointer
        // back to it.
        m_settingsController->setDelegate(nullptr);
        // Placed in the settings column, the column's widgets own it.
        if (!m_settingsController->parentWidget())
            delete m_settingsController.data();
    }
}

// Missing data and data that does not decode both give the default order.
std::vector<ReportCoordinator::Prototype> ReportCoordinator::lastSortDescriptors()
{
    if (const auto data = MainAppPreferences::sharedInstance().getData(lastSortDescriptorsKey))
        if (auto decoded = Prototype::decode(*data))
            return *decoded;
    return Prototype::defaultOrder();
}

// Called from step 10 of setUp(), which follows steps 7 to 9 so that the first order written has
// already been normalized.
void ReportCoordinator::storeLastSortDescriptors(const std::vector<Prototype> &prototypes)
{
    MainAppPreferences::sharedInstance().set(Prototype::encode(prototypes), lastSortDescriptorsKey);
}

// Duration is in every result: when restricted() leaves none, it is appended as the last key, and
// otherwise it keeps its place. When nothing at all is left, the order is duration alone.
std::vector<ReportCoordinator::Prototype> ReportCoordinator::normalized(const std::vector<Prototype> &prototypes,
                                                                        const std::set<ReportColumnType> &included)
{
    std::vector<Prototype> result = VantryUI::restricted(prototypes, included);
    if (std::none_of(result.begin(), result.end(), [](const Prototype &p) { return p.column == ReportColumnType::duration; }))
        result.push_back({ReportColumnType::duration, true});
    return result;
}

// Descriptors with an empty key, or with one that gives no prototype, are dropped, so the result
// can be shorter than the input.
std::vector<ReportCoordinator::Prototype> ReportCoordinator::prototypes(const std::vector<TableSortDescriptor> &descriptors)
{
    std::vector<Prototype> result;
    for (const TableSortDescriptor &descriptor : descriptors)
        if (!descriptor.key.isEmpty())
            if (const auto prototype = Prototype::fromTableSortDescriptor(descriptor))
                result.push_back(*prototype);
    return result;
}

// Moves the clicked column to the front and keeps the others behind it in their order. With A, B,
// C, a click on B gives B, A, C; skipping the old entry keeps B from standing in the list twice.
std::vector<ReportCoordinator::TableSortDescriptor> ReportCoordinator::afterHeaderClick(const std::vector<TableSortDescriptor> &current,
                                                                                        const QString &key, bool ascending)
{
    std::vector<TableSortDescriptor> result{{key, ascending}};
    for (const TableSortDescriptor &descriptor : current)
        if (descriptor.key != key)
            result.push_back(descriptor);
    return result;
}

// Computed from the settings' current value at each call, so nothing here has to be refreshed when
// the columns change.
std::set<ReportColumnType> ReportCoordinator::includedColumnTypes() const
{
    return ReportColumnGrouping(m_settingsController->reportColumnGroupingSettings().value()).includedColumnTypes();
}

// An unchanged order is not accepted again: step 10 of setUp() has no distinctUntilChanged() and
// would write it to the preferences once more.
void ReportCoordinator::acceptNormalized(const std::vector<Prototype> &prototypes)
{
    const auto result = normalized(prototypes, includedColumnTypes());
    if (result != m_sortDescriptors.value())
        m_sortDescriptors.accept(result);
}

void ReportCoordinator::setOutlineSortDescriptors(std::vector<TableSortDescriptor> descriptors)
{
    // Set before the relay is touched, so that applyToOutline(), run by the relay's change,
    // compares with the new list. If a click leaves only A, the relay gets A and duration, and
    // applyToOutline() then writes that longer list back here.
    m_outlineSortDescriptors = std::move(descriptors);
    showOutlineSortIndicator();
    // As the header reports a change.
    acceptNormalized(prototypes(m_outlineSortDescriptors));
}

// The way from the relay to the header. It sets the descriptors and the indicator but accepts
// nothing into the relay, so a change ends here instead of going round again.
void ReportCoordinator::applyToOutline(const std::vector<Prototype> &prototypes)
{
    std::vector<TableSortDescriptor> descriptors;
    for (const Prototype &prototype : normalized(prototypes, includedColumnTypes()))
        descriptors.push_back(prototype.asNSSortDescriptor());
    if (descriptors == m_outlineSortDescriptors)
        return;
    m_outlineSortDescriptors = std::move(descriptors);
    showOutlineSortIndicator();
}

// Only the first sort key is shown. An empty list, or a key that matches none of the model's
// columns, gives section -1, which removes the indicator.
void ReportCoordinator::showOutlineSortIndicator()
{
    NoGridInEmptyRowsOutlineView *outline = m_activityListController->outlineView();
    // Without an outline the order is still kept in m_outlineSortDescriptors, just not shown.
    if (!outline)
        return;
    QHeaderView *header = outline->header();
    int section = -1;
    Qt::SortOrder order = Qt::DescendingOrder;
    if (!m_outlineSortDescriptors.empty()) {
        section = int(outline->itemModel().columnIdentifiers().indexOf(m_outlineSortDescriptors.front().key));
        order = m_outlineSortDescriptors.front().ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    if (header->sortIndicatorSection() == section && header->sortIndicatorOrder() == order)
        return;
    // setSortIndicator() emits sortIndicatorChanged() before it returns. The flag tells the
    // handler in setUp() that this is no click; without it, the update would be fed back as a new
    // order.
    m_updatingHeader = true;
    header->setSortIndicator(section, order);
    m_updatingHeader = false;
}

// The list and the row stream keep plain pointers to the database and the queue, so both must
// outlive them. Call it once: a second call would add every subscription and connection again.
void ReportCoordinator::setUp(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<ReportMode> reportMode,
                              Rx::Observable<VantryDatabase::DateRange> dateRange, VantryUI::ActivityListViewModel &activityList,
                              Rx::Observable<bool> active, Platform::DispatchQueue &queueForLongRunningTasks)
{
    QPointer<ReportCoordinator> weak(this);

    // 1. The sort order as the report's makers take it; not a dependency of their combine.
    const auto sortStream = m_sortDescriptors.asObservable()
                                .distinctUntilChanged()
                                .map([](const std::vector<Prototype> &prototypes) {
                                    return VantryUI::instantiate(prototypes, ReportColumnGrouping::allColumnsByType());
                                })
                                .withoutDependencies();
    // 2. The projects, for the rows' titles.
    const auto contextStream = db.combinedProjectsHolderRelay()
                                   .asObservable()
                                   .map([](const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects) {
                                       return VantryUI::ReportContext(projects);
                                   })
                                   .shareReplay(1);
    // 3. The grouping, each one logged.
    const auto groupingStream = m_settingsController->reportColumnGroupingSettings()
                                    .asObservable()
                                    .map([](const ReportColumnGrouping::Settings &settings) {
                                        return std::shared_ptr<const ReportColumnGrouping>(
                                            std::make_shared<ReportColumnGrouping>(settings));
                                    })
                                    .shareReplay(1);
    // Thanks to shareReplay(1), this subscription and the rows use the same grouping object, and
    // the rows, which subscribe later, still get the latest one.
    groupingStream
        .subscribe([](const std::shared_ptr<const ReportColumnGrouping> &grouping) {
            VantryLegacy::AnalyticsWrapper::logEvent(groupingUpdatedEvent, grouping->attributesForAnalyticsEvents(),
                                                     VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
        })
        .disposed(m_disposeBag);

    // 4. The rows of the latest mode; the legacy report does not use the holder, which keeps
    // its last list meanwhile.
    const auto apps = activityList.timeFilteredAppActivities().asObservable().filter(
        [](const VantryUI::AppActivityList &l) { return bool(l); });
    // Null lists are dropped, as for the apps above, so the report starts only from lists that
    // exist. The covering activities below pass unfiltered.
    const auto tasks = activityList.timeFilteredTaskActivities().asObservable().filter(
        [](const VantryUI::TaskActivityList &l) { return bool(l); });
    const auto covering = activityList.coveringTaskActivities().asObservable();
    const auto countedRange = activityList.timeFilteredDateRange(dateRange);
    // The lambda below runs on later mode changes, after setUp() has returned, and copies what it
    // captures; pointers let it reach the caller's own queue and database.
    Platform::DispatchQueue *queue = &queueForLongRunningTasks;
    VantryDatabase::PotentiallyMutableDatabase *database = &db;
    using ListStream = Rx::Observable<std::optional<VantryUI::FlatActivityHolder::ActivityList>>;
    // A new mode drops the stream of the one before, so a late list from the old mode cannot
    // replace the new rows. A repeated mode does not start the report again.
    const ListStream rows = reportMode.distinctUntilChanged().flatMapLatest([contextStream, groupingStream, sortStream, apps, tasks,
                                                                             covering, countedRange, active, queue, database,
                                                                             dateRange](ReportMode mode) -> ListStream {
        switch (mode) {
        case ReportMode::new_:
            return VantryUI::FlatActivityHolder::makeColumnReportObservable(contextStream, groupingStream, sortStream, apps, tasks, active,
                                                                            *queue, countedRange, covering);
        case ReportMode::newWeb:
            // The web report takes the database and the plain date range in place of the app, task
            // and covering lists, the counted range and the queue.
            return VantryUI::FlatActivityHolder::makeColumnReportWebObservable(*database, contextStream, dateRange, groupingStream,
                                                                               sortStream, active);
        case ReportMode::legacy:
            break;
        }
        // Completes without a value; a nullopt would reach the holder as one.
        return ListStream::empty();
    });
    m_activityHolder->prepare(db, rows);

    // 5. The list.
    MultiColumnActivityListController &list = *m_activityListController;
    list.db = &db;
    list.queueForLongRunningTasks = &queueForLongRunningTasks;
    list.contentIdentifier = QStringLiteral("Reports");
    list.updateContextAndReload(m_activityHolder->data()).disposed(list.disposeBag);
    list.setActivityHolder(std::make_shared<FlatActivityListHolder>(m_activityHolder));
    // The outline is fetched only after this call, and the header's saved state, its save handlers
    // and the click handler of step 8 all hang on it.
    list.loadViewIfNeeded();
    NoGridInEmptyRowsOutlineView *outline = list.outlineView();
    if (outline) {
        outline->setAccessibleName(VTR("Report", "Layout: Reports: Accessibility title of the report's list."));
        QHeaderView *header = outline->header();
        // Restored before the save handlers are connected, so sections that move or resize during
        // the restore do not write the state back.
        if (const auto state = MainAppPreferences::sharedInstance().getData(columnsAutosaveKey()))
            header->restoreState(*state);
        // The header can be captured as a plain pointer because it is also the sender: the
        // connections end when it is destroyed.
        const auto save = [header] { MainAppPreferences::sharedInstance().set(header->saveState(), columnsAutosaveKey()); };
        connect(header, &QHeaderView::sectionResized, this, save);
        connect(header, &QHeaderView::sectionMoved, this, save);
    }

    // 6. Widths follow each new list.
    m_activityHolder->data()
        .subscribe([weak](const auto &) {
            if (weak)
                weak->m_activityListController->autoResizeColumns();
        })
        .disposed(m_disposeBag);

    // 7. Sink B: the relay's order to the header.
    m_sortDescriptors.asObservable()
        .distinctUntilChanged()
        .subscribe([weak](const std::vector<Prototype> &prototypes) {
            // Runs once on subscribing, which brings the loaded order to the header before step 8
            // listens to it.
            if (weak)
                weak->applyToOutline(prototypes);
        })
        .disposed(m_disposeBag);

    // 8. Source A: a click on a header puts that column first.
    if (outline) {
        connect(outline->header(), &QHeaderView::sortIndicatorChanged, this, [weak, outline](int section, Qt::SortOrder order) {
            if (!weak || weak->m_updatingHeader)
                return;
            const QString key = outline->itemModel().columnIdentifiers().value(section);
            // Section -1 means that the header sorts by no column. The list is then emptied, and
            // normalizing turns that into duration alone.
            weak->setOutlineSortDescriptors(section < 0
                                                ? std::vector<TableSortDescriptor>()
                                                : afterHeaderClick(weak->m_outlineSortDescriptors, key, order == Qt::AscendingOrder));
        });
        // Takes the order that step 7 gave the outline back into the relay. Before step 7 the
        // outline's list would still be empty, and the stored order would be lost to duration
        // alone.
        acceptNormalized(prototypes(m_outlineSortDescriptors));
    }

    // 9. Source C: the included columns changed.
    m_settingsController->reportColumnGroupingSettings()
        .asObservable()
        .map([](const ReportColumnGrouping::Settings &settings) { return ReportColumnGrouping(settings).includedColumnTypes(); })
        .distinctUntilChanged()
        .subscribe([weak](const std::set<ReportColumnType> &) {
            // The set passed in is ignored, as acceptNormalized() reads the included columns from
            // the settings itself. Settings changes that leave the set equal do not get this far.
            if (weak)
                weak->acceptNormalized(weak->m_sortDescriptors.value());
        })
        .disposed(m_disposeBag);

    // 10. Every order is stored, the first one included.
    m_sortDescriptors.asObservable()
        .subscribe([](const std::vector<Prototype> &prototypes) { storeLastSortDescriptors(prototypes); })
        .disposed(m_disposeBag);

    // 11. The billing filter and column only while billing statuses are in use.
    QPointer<VantryUI::ReportColumnSettingsController> settingsController(m_settingsController);
    VantryUI::shouldShowBillingStatusObservable(db)
        .subscribe([settingsController](bool shows) {
            // The widgets that own the controller may delete it while this subscription lives,
            // hence the guarded pointer.
            if (settingsController)
                settingsController->setShowsBillingStatus(shows);
        })
        .disposed(m_disposeBag);

    // 12.
    m_settingsController->setDelegate(this);
}

// Brings in an order chosen in the column settings. An update without one needs nothing here,
// since grouping changes arrive through the settings relay in steps 3 and 9.
void ReportCoordinator::reportColumnSettingsControllerDidUpdate(VantryUI::ReportColumnSettingsController &,
                                                                const VantryUI::ReportColumnSettingsUpdate &update)
{
    if (update.sortDescriptors)
        acceptNormalized(*update.sortDescriptors);
}
