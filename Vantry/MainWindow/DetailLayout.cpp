/*
 * Runs a window layout with three grouping modes: two show a single outline list in a shared
 * container card, the third shows four review lists side by side. The full setUp() wires the lists
 * to the inputs once and ends in segmentSelected(), which publishes the mode, the section and the
 * active list through relays. List activity, total duration and selected date ranges all follow
 * from those relays. Welcome and no-data sections take precedence over the mode's section on the
 * way to m_sections. With four cards, keyboard focus picks the active list.
 */
#include "Vantry/MainWindow/DetailLayout.h"

#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/FlatActivityListHolder.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"
#include "Vantry/Dashboard/ContainerController.h"
#include "Vantry/MainWindow/UnifiedGroupingSettingsController.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/SplitGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Frameworks/VantryUI/Views/HintCriteria.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace std::chrono_literals;
using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::MainAppPreferences;
using VantryUI::ActivityListHierarchyNode;
using VantryUI::ActivityType;
using VantryUI::HierarchicalGroupingMode;
using Item = DashboardSection::Item;

// A mode's position in m_groupingModes is also its segment index, its stored preference value and
// its place in groupingModeIdentifiers() and m_hierarchicalControllers. Reordering one of them
// means reordering all of them, and the values users have stored would then select another mode.
DetailLayout::DetailLayout(QObject *parent)
    : MainWindowLayoutBase(parent), m_icon(Platform::SymbolImage::named(QStringLiteral("waveform.path.ecg")).icon()),
      m_groupingModes{VantryUI::UnifiedGrouping::boundToSharedPreferences(), std::make_shared<VantryUI::SplitGrouping>(),
                      std::make_shared<VantryUI::ChronologicalGrouping>()},
      m_containerController(std::make_shared<ContainerController>())
{
    // The shared unified grouping gets its stored settings before configureHierarchicalList()
    // makes the first copy of it.
    UnifiedGroupingSettingsController::applyStoredSettings(*VantryUI::UnifiedGrouping::boundToSharedPreferences());
    // The split mode's slot stays null; segmentSelected() takes a null slot as the sign to show
    // the four cards.
    for (int i = 0; i < modeCount; ++i)
        if (!dynamic_cast<VantryUI::SplitGrouping *>(m_groupingModes[i].get()))
            m_hierarchicalControllers[i] = std::make_shared<HierarchicalActivityListController>();

    // Made without a parent, as the window that displays it takes it over later. Until then it
    // belongs to this layout, and the destructor deletes it if it still has no parent.
    auto *stack = new QWidget;
    stack->setObjectName(QStringLiteral("detailLayoutAccessoryStackView"));
    auto *stackLayout = new QHBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(8);
    stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_accessoryStackView = stack;

    m_unifiedGroupingSettingsButton = new QToolButton(stack);
    m_unifiedGroupingSettingsButton->setObjectName(QStringLiteral("unifiedGroupingSettingsButton"));
    m_unifiedGroupingSettingsButton->setIcon(Platform::SymbolImage::named(QStringLiteral("switch.2")).icon());
    m_unifiedGroupingSettingsButton->setAutoRaise(true);
    const QString settingsTitle = VTR("Grouping Settings", "Layout: Details: Accessibility title of the unified grouping settings.");
    m_unifiedGroupingSettingsButton->setAccessibleName(settingsTitle);
    m_unifiedGroupingSettingsButton->setToolTip(settingsTitle);
    m_unifiedGroupingSettingsButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stackLayout->addWidget(m_unifiedGroupingSettingsButton, 0, Qt::AlignVCenter);
    connect(m_unifiedGroupingSettingsButton, &QToolButton::clicked, this, &DetailLayout::showUnifiedGroupingSettings);

    m_modeSegment = new VantryUI::SegmentedControl(stack);
    m_modeSegment->setObjectName(QStringLiteral("modeSegment"));
    m_modeSegment->setAccessibleName(VTR("Grouping", "Layout: Details: Accessibility title of the grouping mode control."));
    m_modeSegment->setDrawBase(false);
    m_modeSegment->setFont(VantryUI::Appearance::fonts.small());
    for (const auto &mode : m_groupingModes)
        m_modeSegment->addTab(mode->title());
    stackLayout->addWidget(m_modeSegment, 0, Qt::AlignVCenter);

    // Sets the index only. The mode relay and the sections learn of it at the first
    // segmentSelected(), which setUp() calls once the lists exist.
    m_activeGroupingMode = selectedSegmentForStoredValue(MainAppPreferences::sharedInstance().getInt(selectedSectionKey));
    m_modeSegment->setCurrentIndex(m_activeGroupingMode);
    // A click, a key or an assistive press is the user's choice; setting the index from code is
    // not, until segmentSelected.
    connect(m_modeSegment, &VantryUI::SegmentedControl::segmentChosen, this, [this] { segmentSelected(m_modeSegment); });

    m_containerController->setTitle(VTR("Details", "Layout: Details: Title for the Details section."));
}

DetailLayout::~DetailLayout()
{
    // Lists that go take the focus with them; the layout is no longer there to follow it.
    disconnect(m_focusConnection);
    // Assigning an empty bag ends the subscriptions now, so none of them runs while the lists and
    // relays they use are being torn down.
    m_disposeBag = Rx::DisposeBag();
    // The popover is a child of the button's window, not of this layout, so it would otherwise
    // stay open with a controller for a layout that is gone.
    if (m_settingsPopover)
        delete m_settingsPopover.data();
    // The container may hold a list's view; it lets go of it before the lists go.
    m_containerController->setViewController(nullptr);
    // With a parent, the accessory view is deleted by that parent; deleting it here as well would
    // take it out of a window that still shows it.
    if (m_accessoryStackView && !m_accessoryStackView->parent())
        delete m_accessoryStackView.data();
}

QString DetailLayout::title() const
{
    return VTR("Activities", "Layout: Details: Title for the Details section.");
}

QString DetailLayout::screenName() const
{
    // The control is asked first, with the last chosen mode as the fallback when there is no
    // control. Index 1 gives DetailLayout.SplitGrouping; an index outside the list gives an empty
    // mode name, since value() then returns a default string.
    const int index = m_modeSegment ? m_modeSegment->currentIndex() : m_activeGroupingMode;
    QString mode = groupingModeIdentifiers().value(index);
    mode.remove(QStringLiteral("VantryUI."));
    return QStringLiteral("DetailLayout.") + mode;
}

QStringList DetailLayout::groupingModeIdentifiers()
{
    return {QStringLiteral("UnifiedGrouping"), QStringLiteral("SplitGrouping"), QStringLiteral("ChronologicalGrouping")};
}

// MARK: Rules

int DetailLayout::selectedSegmentForStoredValue(std::optional<qint64> stored)
{
    // The stored number becomes an array index, so just the known values pass. A missing value or
    // an unknown one such as 7 gives the unified mode.
    return stored && (*stored == splitMode || *stored == chronologicalMode) ? int(*stored) : unifiedMode;
}

std::vector<DashboardSection> DetailLayout::sectionsToShow(const OptionalSections &welcome, const OptionalSections &noData,
                                                           const std::optional<DashboardSection> &current)
{
    // Welcome wins over no-data, and both win over the mode's own section. A present but empty
    // list counts as absent, so it cannot blank the dashboard while a later choice has something
    // to show.
    if (welcome && !welcome->empty())
        return *welcome;
    if (noData && !noData->empty())
        return *noData;
    if (current)
        return {*current};
    return {};
}

DashboardSection DetailLayout::makeSingleCardSection(ViewControllerRef container, std::shared_ptr<QWidget> header)
{
    DashboardSection section;
    section.header = std::move(header);
    // The width has no upper bound and the height is the container's full height, so the one card
    // takes up the whole dashboard.
    section.items.push_back(Item{Item::Kind::viewController(std::move(container)),
                                 Item::WidthSizingMode::fill(1, std::numeric_limits<double>::max(), 1),
                                 Item::HeightSizingMode::fractionOfContainer(1.0, 0), true});
    return section;
}

DashboardSection DetailLayout::makeFourCardSection(const std::vector<ViewControllerRef> &cards, std::shared_ptr<QWidget> header)
{
    DashboardSection section;
    section.header = std::move(header);
    // The two shares of a row add up to 1: with a ratio of about 1.618, cards 0 and 2 get about
    // 0.618 and cards 1 and 3 about 0.382. Two rows of half the container's height then fill it.
    const double major = 1.0 / VantryUI::Appearance::goldenRatio;
    for (size_t i = 0; i < cards.size(); ++i) {
        // The first and third card take the larger share of their row.
        const double fraction = i % 2 == 0 ? major : 1.0 - major;
        section.items.push_back(Item{Item::Kind::viewController(cards[i]),
                                     Item::WidthSizingMode::conditionalFractions({{fraction, 0, 500}, {1.0, 0, 0}}),
                                     Item::HeightSizingMode::fractionOfContainer(0.5, 0), false});
    }
    return section;
}

std::array<DetailLayout::ReviewCard, 4> DetailLayout::reviewCards(bool applyDurationThresholdToApplicationList)
{
    using Mode = VantryUI::FlatAppActivityGroupingMode;
    // The order is the order of the cards on the dashboard, so titles and paths, at positions 0
    // and 2, get the wider share. The application list follows the duration threshold only if the
    // caller asks for it; the other three always do.
    return {{{Mode::byTitle, true, false, false},
             {Mode::byApplication, applyDurationThresholdToApplicationList, false, false},
             {Mode::byPath, true, true, false},
             {Mode::byKeyword, true, false, true}}};
}

TotalVisibleDuration DetailLayout::totalVisibleDuration(const std::optional<VantryUI::ActivityTree> &tree)
{
    TotalVisibleDuration total;
    total.duration = summedChildDuration(tree);
    // Task activities are left out of the included types in one case: a unified grouping that does
    // not wrap rows in task activity groups. Other modes, and an absent tree, report both types.
    const auto *unified = tree ? dynamic_cast<const VantryUI::UnifiedGrouping *>(tree->groupingMode.get()) : nullptr;
    if (unified && !unified->wrapInTaskActivityGroup())
        total.includedActivityTypes = {ActivityType::AppActivity};
    else
        total.includedActivityTypes = {ActivityType::AppActivity, ActivityType::TaskActivity};
    return total;
}

TotalVisibleDuration DetailLayout::totalVisibleDuration(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list)
{
    TotalVisibleDuration total;
    // An absent list leaves the duration at its default, while a list without items sets it to 0.
    if (list) {
        double sum = 0;
        for (const auto &item : *list->items)
            sum += item->duration();
        total.duration = sum;
    }
    total.includedActivityTypes = {ActivityType::AppActivity};
    return total;
}

const ActivityListHierarchyNode *DetailLayout::revealTarget(const ActivityListHierarchyNode *root, const QDateTime &at, double limitSeconds,
                                                            qint64 nowMs)
{
    if (!root)
        return nullptr;
    const auto closest = root->closestItem(at, false, nowMs);
    if (!closest || !closest->node)
        return nullptr;
    // The distance is in milliseconds and the limit in seconds, and the limit itself is already
    // too far: with 60 s, 59,999 ms passes and 60,000 ms does not. A limit of 0 refuses even an
    // exact hit. Written as a negated comparison, the test also refuses a limit that is not a
    // number.
    if (!(double(closest->distanceMs) < limitSeconds * 1000.0))
        return nullptr;
    return closest->node;
}

VantryUI::ProjectSelection DetailLayout::projectSelection(const std::vector<VantryUI::GroupingListElement> &selection)
{
    // No value means no restriction to particular projects, which is different from an empty set
    // of IDs.
    if (selection.empty())
        return std::nullopt;
    QSet<qint64> ids;
    for (const auto &element : selection) {
        // One element that is not a project, or has no project, drops the whole selection rather
        // than leaving a set that covers just part of it.
        if (element.kind() != VantryUI::GroupingListElement::Kind::project || !element.projectWrapper())
            return std::nullopt;
        // A selected project brings in the elements shown below it. Where a parent and its child
        // are both selected, the set keeps each ID once. Elements without a backing entity add no
        // ID, so a selection made up of such elements gives an empty set, not an absent one.
        for (const auto &shown : element.displayableChildrenSubtree(true))
            if (shown.projectWrapper() && shown.projectWrapper()->backingEntity())
                ids.insert(shown.projectWrapper()->backingEntity()->id.rawValue);
    }
    return ids;
}

// MARK: Set-up

void DetailLayout::setUp(const Rx::Observable<std::vector<DashboardSection>> &noDataSections)
{
    // Replacing the bag ends any earlier binding, so m_sections has one source at a time.
    // m_isSetUp stays unset here, which lets the full setUp() follow and take over from this
    // binding.
    m_disposeBag = Rx::DisposeBag();
    noDataSections.distinctUntilChanged(sectionsEqual).bind(m_sections).disposed(m_disposeBag);
}

Rx::Observable<bool> DetailLayout::activeWhileModeIs(const std::function<bool(const HierarchicalGroupingMode *)> &test) const
{
    // True while the layout is active and the current mode passes the test. Repeated values are
    // dropped: going from the unified to the chronological mode leaves the split test false both
    // times, and the review lists hear nothing.
    return Rx::combineLatest(active().asObservable(), m_activeGroupingModeVariable.asObservable(), false,
                             [test](bool isActive, HierarchicalGroupingMode *mode) { return isActive && test(mode); })
        .distinctUntilChanged();
}

void DetailLayout::setUp(const Inputs &inputs)
{
    // Runs once. A call with a required input missing returns before the flag is set, so a later
    // call with complete inputs still works.
    if (m_isSetUp || !inputs.db || !inputs.activityList || !inputs.unfilteredActivityList || !inputs.queueForLongRunningTasks)
        return;
    m_isSetUp = true;
    m_disposeBag = Rx::DisposeBag();
    m_timelineDataSource = inputs.timelineDataSource;

    // The lists get their holders here, and the hint below depends on that: it looks up the
    // unified list's holder and is not wired if there is none.
    for (int mode = 0; mode < modeCount; ++mode)
        if (m_hierarchicalControllers[mode])
            configureHierarchicalList(mode, inputs);

    // The hint about dragging rows onto projects, once the unified list has rows to drag.
    if (const auto &unified = m_hierarchicalControllers[unifiedMode])
        if (const auto holder = std::dynamic_pointer_cast<HierarchicalActivityListHolder>(unified->activityHolder());
            holder && holder->holder()) {
            // The list owns its holder, and the holder owns the tree this subscription hangs on. A
            // shared pointer captured here would close that circle and keep the list alive for as
            // long as the subscription lasts.
            std::weak_ptr<HierarchicalActivityListController> weakList = unified;
            holder->holder()
                ->tree()
                .asObservable()
                .filter(
                    [](const std::optional<VantryUI::ActivityTree> &tree) { return tree && tree->root && !tree->root->children().empty(); })
                .subscribe([this, weakList](const auto &) {
                    if (const auto list = weakList.lock())
                        showHint(*list);
                })
                .disposed(m_disposeBag);
        }

    // The settings belong to the unified grouping, so the button is hidden in the other two modes.
    m_activeGroupingModeVariable.asObservable()
        .subscribe([button = m_unifiedGroupingSettingsButton](HierarchicalGroupingMode *mode) {
            if (button)
                button->setVisible(dynamic_cast<VantryUI::UnifiedGrouping *>(mode) != nullptr);
        })
        .disposed(m_disposeBag);

    // The section holds the container, not a list. Going between the two outline modes therefore
    // publishes the same section again and changes just the container's content.
    m_singleCardSection = makeSingleCardSection(m_containerController, inputs.header);

    const auto reviewActive = activeWhileModeIs(
        [](const HierarchicalGroupingMode *mode) { return dynamic_cast<const VantryUI::SplitGrouping *>(mode) != nullptr; });
    // Read once, at set-up; the application list is then configured with that answer.
    const bool thresholdForApplications =
        MainAppPreferences::sharedInstance().getBool(applyDurationThresholdToApplicationListKey).value_or(false);
    // Each call appends one list to m_reviewControllers, so the cards below come out in the order
    // of reviewCards().
    for (const ReviewCard &card : reviewCards(thresholdForApplications))
        configureReviewList(card, inputs, reviewActive);
    std::vector<ViewControllerRef> cards(m_reviewControllers.begin(), m_reviewControllers.end());
    m_fourCardSection = makeFourCardSection(cards, inputs.header);

    // combineLatest gives nothing until each of its sources has given a value. An input that was
    // not supplied is replaced by one that gives an empty value at once; otherwise m_sections
    // would wait for ever.
    const auto noSections = Rx::Observable<OptionalSections>::just(std::nullopt);
    Rx::combineLatest(inputs.welcomeSections.value_or(noSections), inputs.noDataSections.value_or(noSections),
                      m_currentSectionVariable.asObservable(), false, &DetailLayout::sectionsToShow)
        .distinctUntilChanged(sectionsEqual)
        .bind(m_sections)
        .disposed(m_disposeBag);

    // windowFirstResponderChanged() compares against this window to tell focus moving within it
    // from focus leaving it, so it is set before the focus signal is connected.
    m_containingWindow = inputs.window;
    if (qApp)
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                    [this](QWidget *, QWidget *now) { windowFirstResponderChanged(now); });

    // Has to come last: it publishes the mode chosen in the constructor, and both sections, the
    // lists and m_isSetUp must be in place for it to fill the current section and the container.
    segmentSelected(nullptr);
}

void DetailLayout::configureHierarchicalList(int mode, const Inputs &inputs)
{
    // Wires the outline list of one mode: its database and queue, a holder fed by the timeline's
    // filtered activities, and the subscriptions that keep its rows and columns up to date. The
    // caller passes only modes that have such a list.
    const auto &list = m_hierarchicalControllers[mode];
    const std::shared_ptr<HierarchicalGroupingMode> groupingMode = m_groupingModes[mode];
    list->loadViewIfNeeded();
    if (list->outlineView())
        list->outlineView()->setAccessibleName(groupingMode->title());

    HierarchicalGroupingMode *self = groupingMode.get();
    // Modes are told apart by address. The relay carries the pointers kept in m_groupingModes, so
    // the comparison works for the unified grouping too, although its holder groups with copies.
    const auto listActive = activeWhileModeIs([self](const HierarchicalGroupingMode *current) { return current == self; });

    // The unified grouping's settings change on the main thread; the holder groups with a copy
    // made at each change, so its queue never reads a grouping that is being changed.
    Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>> modeObservable;
    // startWith supplies a first copy without waiting for a settings change. shareReplay(1) lets
    // the holder and the date range column work from the same copy, and a later subscriber gets
    // the latest one at once. The other grouping is handed over as it is, in a single value.
    if (const auto unified = std::dynamic_pointer_cast<VantryUI::UnifiedGrouping>(groupingMode))
        modeObservable = UnifiedGroupingSettingsController::updates()
                             .startWith(Rx::Unit())
                             .map([unified](const Rx::Unit &) -> std::shared_ptr<const VantryUI::GroupingMode> {
                                 return std::make_shared<const VantryUI::UnifiedGrouping>(*unified);
                             })
                             .shareReplay(1);
    else
        modeObservable = Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>>::just(groupingMode);

    list->db = inputs.db;
    list->queueForLongRunningTasks = inputs.queueForLongRunningTasks;
    list->contentIdentifier = QStringLiteral("Details.") + groupingMode->identifier();

    auto holder = std::make_shared<VantryUI::HierarchicalActivityHolder>();
    auto listHolder = std::make_shared<HierarchicalActivityListHolder>(holder);
    // Seeded before prepare() receives the sort descriptor, so the holder's first sorting can
    // already use the seeded order.
    list->seedSortDescriptor();
    const auto projects = inputs.db->combinedProjectsHolderRelay().asObservable();
    // The lists show what the timeline's selection holds, and count only the selected span.
    const VantryUI::ActivityListViewModel &activityList = *inputs.activityList;
    holder->prepare(projects, activityList.timeFilteredDateRange(inputs.dateRange), activityList.timeFilteredAppActivities().asObservable(),
                    activityList.timeFilteredTaskActivities().asObservable(), activityList.coveringTaskActivities().asObservable(),
                    inputs.selectedProjects, modeObservable, inputs.durationThreshold, list->sortDescriptor.asObservable(), listActive,
                    *inputs.queueForLongRunningTasks);

    // These subscriptions go into the list's own bag, not the layout's: they end with the list and
    // are untouched when the layout replaces its bag.
    list->reloadOnProjectsChange(projects).disposed(list->disposeBag);
    list->updateDateRangeColumnVisibility(modeObservable).disposed(list->disposeBag);
    list->applyAutoExpansion(listHolder).disposed(list->disposeBag);
    list->setActivityHolder(listHolder);

    // Comes after the column visibility has been subscribed, since that decides whether the column
    // is hidden. A negative index means there is no such column, and the list keeps its normal
    // form.
    if (list->outlineView() && list->dateRangeColumn() >= 0 && list->outlineView()->isColumnHidden(list->dateRangeColumn()))
        list->configureAsCompactList();
    connectList(*list);
}

void DetailLayout::configureReviewList(const ReviewCard &card, const Inputs &inputs, const Rx::Observable<bool> &active)
{
    // Builds one of the four review lists from its card's flags. Unlike the outline lists, these
    // are made during set-up and take app activities alone.
    auto list = std::make_shared<FlatActivityListController>();
    list->setTitle(VantryUI::title(card.grouping));
    auto holder = std::make_shared<VantryUI::FlatActivityHolder>();

    Rx::Observable<VantryUI::AppActivityList> activities = inputs.activityList->timeFilteredAppActivities().asObservable();
    // The counter's value means nothing; it just has to change. When it goes from 0 to 1,
    // combineLatest gives the same activities again, and the holder regroups them with the new
    // keywords. The combining lambda captures the relay so that it lives as long as the stream
    // does.
    if (card.followsIgnoredKeywords) {
        // The keyword list leaves out the ignored keywords as they are when it is made: it is
        // made again whenever they change.
        auto changes = std::make_shared<Rx::BehaviorRelay<int>>(0);
        const auto token = MainAppPreferences::sharedInstance().observe(
            MainAppPreferences::ignoredAppActivityKeywordsKey, list.get(),
            [changes](const std::optional<QVariant> &) { changes->accept(changes->value() + 1); });
        Q_UNUSED(token)
        activities = Rx::combineLatest(activities, changes->asObservable(), false,
                                       [changes](const VantryUI::AppActivityList &apps, int) { return apps; });
    }
    // A card that does not follow the threshold gets a constant 0 ms, under which no activity is
    // too short to list.
    const auto threshold = card.appliesDurationThreshold ? inputs.durationThreshold : Rx::Observable<std::chrono::milliseconds>::just(0ms);
    std::optional<VantryUI::FlatActivityHolder::SortingRule> rule;
    if (card.longestFirstThenShorterRepresentation)
        rule = VantryUI::FlatActivityHolder::longestFirstThenShorterRepresentation();
    // The same selected span as in the outline lists, wrapped as an optional for the flat holder.
    const auto countedRange = inputs.activityList->timeFilteredDateRange(inputs.dateRange).map([](const VantryDatabase::DateRange &range) {
        return std::optional<VantryDatabase::DateRange>(range);
    });
    holder->prepare(*inputs.db, card.grouping, activities, threshold, active, rule, *inputs.queueForLongRunningTasks, countedRange);

    list->db = inputs.db;
    list->queueForLongRunningTasks = inputs.queueForLongRunningTasks;
    list->contentIdentifier = QStringLiteral("Review.") + VantryUI::caseName(card.grouping);
    list->updateContextAndReload(holder->data()).disposed(list->disposeBag);
    list->setActivityHolder(std::make_shared<FlatActivityListHolder>(holder));
    list->loadViewIfNeeded();
    if (list->outlineView())
        list->outlineView()->setAccessibleName(list->title());
    connectList(*list);
    // Remembered because the split mode's total is read from this list. The pointer has to be
    // taken before the line below moves the list into m_reviewControllers, which owns it.
    if (card.grouping == VantryUI::FlatAppActivityGroupingMode::byApplication)
        m_byAppController = list.get();
    m_reviewControllers.push_back(std::move(list));
}

void DetailLayout::connectList(ActivityListController &list)
{
    // Passes the list's request on as the layout's own, so a listener connects to the layout once
    // instead of to each list.
    connect(&list, &ActivityListController::createTasksFromSelectedActivitiesRequested, this,
            &DetailLayout::createTasksFromSelectedActivitiesRequested);
}

void DetailLayout::showHint(HierarchicalActivityListController &list)
{
    // Someone who has already dropped rows onto a grouping item knows the gesture and does not
    // need the hint.
    if (!list.isViewLoaded() || VantryUI::HintCriteria::numberOfDropsOntoGroupingItem != 0)
        return;
    // The hint is queued and may ask for its anchor later, when the list's view could be gone; the
    // guarded pointer then turns into no anchor instead of a dangling one.
    QPointer<QWidget> view = list.view();
    VantryUI::Hint::dragElementOntoProject().enqueue([view]() -> std::optional<VantryUI::HintAnchor> {
        if (!view)
            return std::nullopt;
        return VantryUI::HintAnchor{view, view->rect()};
    });
}

// MARK: Modes and lists

void DetailLayout::segmentSelected(QObject *)
{
    // The index comes from the control, not from the argument, so setUp() can call this with null.
    // An index outside the modes changes nothing, not even the stored preference.
    const int index = m_modeSegment ? m_modeSegment->currentIndex() : 0;
    if (index < 0 || index >= modeCount)
        return;
    MainAppPreferences::sharedInstance().set(index, selectedSectionKey);
    m_activeGroupingMode = index;
    // The mode goes out before the section and the active list. Swapping the container's content
    // can move the focus, and windowFirstResponderChanged() ignores focus changes once the relay
    // holds an outline mode, so it cannot overwrite the list set below.
    m_activeGroupingModeVariable.accept(m_groupingModes[index].get());
    AnalyticsWrapper::logEvent(QStringLiteral("DetailLayout.controllerSelected"),
                               {{QStringLiteral("contentIdentifier"), groupingModeIdentifiers().at(index)}},
                               AnalyticsWrapper::SamplingFrequency::always);
    // Before set-up there are no sections or configured lists to show; the mode is recorded and
    // published, and setUp() calls this method again for the rest.
    if (m_isSetUp) {
        if (const auto &controller = m_hierarchicalControllers[index]) {
            m_currentSectionVariable.accept(m_singleCardSection);
            m_containerController->setViewController(controller);
            m_activeControllerVariable.accept(controller.get());
        } else {
            // No review list is active until one of them takes the focus;
            // windowFirstResponderChanged() then publishes it.
            m_currentSectionVariable.accept(m_fourCardSection);
            m_activeControllerVariable.accept(nullptr);
        }
    }
    // After the dashboard has taken the new section.
    if (m_isSetUp)
        QMetaObject::invokeMethod(this, &DetailLayout::updateCardVisibility, Qt::QueuedConnection);
    Q_EMIT refreshRequested();
    // screenName() contains the mode, so the name the delegate knows is out of date after a
    // switch.
    if (MainWindowLayoutDelegate *layoutDelegate = delegate())
        layoutDelegate->layoutScreenNameDidChange();
}

void DetailLayout::updateCardVisibility()
{
    // The cards of the other mode leave the dashboard without a parent: hidden, they do not
    // float over the window as windows of their own; back on the dashboard, they show again.
    std::vector<Platform::ViewController *> cards{m_containerController.get()};
    for (const auto &list : m_reviewControllers)
        cards.push_back(list.get());
    for (Platform::ViewController *card : cards) {
        // A card whose view was not loaded yet has nothing on screen, and asking for its view here
        // could load it for no reason.
        if (!card->isViewLoaded())
            continue;
        QWidget *view = card->view();
        // Qt treats a widget without a parent as a window of its own. isHidden() looks at the
        // view's own flag, unlike a test of isVisible(): a card whose dashboard is not on screen
        // yet is invisible but not hidden, and is left as it is.
        if (view->isWindow() && view->isVisible())
            view->hide();
        else if (!view->isWindow() && view->isHidden())
            view->show();
    }
}

void DetailLayout::didBecomeActive()
{
    MainWindowLayoutBase::didBecomeActive();
    // Queued, so the cards are checked after the current event has been handled and they have had
    // the chance to get their place on the dashboard.
    QMetaObject::invokeMethod(this, &DetailLayout::updateCardVisibility, Qt::QueuedConnection);
}

void DetailLayout::windowFirstResponderChanged(QWidget *firstResponder)
{
    // In the outline modes segmentSelected() sets the active list, and focus has no say in it.
    if (!dynamic_cast<VantryUI::SplitGrouping *>(m_activeGroupingModeVariable.value()))
        return;
    // Focus that leaves for another window (a menu, a popover, another program) keeps the
    // card: the commands chosen there act on it.
    if (!firstResponder || (m_containingWindow && firstResponder->window() != m_containingWindow->window()))
        return;
    for (const auto &list : m_reviewControllers) {
        // The focus must be on the outline itself; a widget inside it, or elsewhere on the card,
        // does not make the list active.
        if (list->isViewLoaded() && list->outlineView() && firstResponder == list->outlineView()) {
            // Focus that returns to the list already active is neither published nor logged again,
            // so subscribers do not restart for it.
            if (m_activeControllerVariable.value() != list.get()) {
                m_activeControllerVariable.accept(list.get());
                AnalyticsWrapper::logEvent(
                    QStringLiteral("DetailLayout.fourCardLayout.controllerSelected"),
                    {{QStringLiteral("contentIdentifier"), list->contentIdentifier.value_or(QStringLiteral("(nil)"))}},
                    AnalyticsWrapper::SamplingFrequency::always);
            }
            return;
        }
    }
    // Focus went to something else in the same window, such as the toolbar, so no review list is
    // active any more and the selected date ranges become empty.
    m_activeControllerVariable.accept(nullptr);
}

Rx::Observable<std::vector<VantryDatabase::DateRange>> DetailLayout::dateRangesForSelectedActivities() const
{
    // Follows the active list: a new list replaces the subscription to the previous one. Without
    // an active list an empty vector is given, which clears the ranges of the list that was left.
    return m_activeControllerVariable.asObservable().flatMapLatest([](ActivityListController *controller) {
        return controller ? controller->dateRangesForSelectedActivities().asObservable()
                          : Rx::Observable<std::vector<VantryDatabase::DateRange>>::just({});
    });
}

Rx::Observable<TotalVisibleDuration> DetailLayout::totalVisibleDurationObservable() const
{
    // A subscriber may keep this observable longer than the layout lives. The guarded pointer is
    // then null, and a later mode value gives a default total.
    QPointer<const DetailLayout> self(this);
    return m_activeGroupingModeVariable.asObservable().flatMapLatest([self](HierarchicalGroupingMode *mode) {
        if (!self)
            return Rx::Observable<TotalVisibleDuration>::just({});
        // The four cards group the same app activities in different ways, so adding them up would
        // count one hour up to four times. The application list stands for them all, whichever
        // card has the focus.
        if (dynamic_cast<VantryUI::SplitGrouping *>(mode)) {
            const auto holder = self->m_byAppController
                                    ? std::dynamic_pointer_cast<FlatActivityListHolder>(self->m_byAppController->activityHolder())
                                    : nullptr;
            if (!holder || !holder->holder())
                return Rx::Observable<TotalVisibleDuration>::just(totalVisibleDuration(std::optional<FlatActivityListHolder::List>()));
            return holder->holder()->data().map(
                [](const std::optional<FlatActivityListHolder::List> &list) { return totalVisibleDuration(list); });
        }
        // In the outline modes the total follows the active list and then that list's tree. While
        // no list is active, or the active one is a review list, the result is that of an absent
        // tree.
        return self->m_activeControllerVariable.asObservable().flatMapLatest([](ActivityListController *controller) {
            const auto holder = controller ? std::dynamic_pointer_cast<HierarchicalActivityListHolder>(controller->activityHolder())
                                           : nullptr;
            if (!holder || !holder->holder())
                return Rx::Observable<TotalVisibleDuration>::just(totalVisibleDuration(std::optional<VantryUI::ActivityTree>()));
            return holder->holder()->tree().asObservable().map(
                [](const std::optional<VantryUI::ActivityTree> &tree) { return totalVisibleDuration(tree); });
        });
    });
}

void DetailLayout::revealActivity(const QDateTime &at)
{
    // Works on an outline list alone: with the four cards showing, the active list is a flat one
    // or none, the cast gives null and nothing is revealed.
    auto *list = dynamic_cast<HierarchicalActivityListController *>(m_activeControllerVariable.value());
    if (!list || !list->outlineView())
        return;
    const auto holder = std::dynamic_pointer_cast<HierarchicalActivityListHolder>(list->activityHolder());
    const auto root = holder ? holder->root() : nullptr;
    if (!root)
        return;
    // Without a timeline data source the limit is 0, and revealTarget() then finds nothing.
    const double limit = m_timelineDataSource ? m_timelineDataSource->revealDistanceLimit() : 0;
    const ActivityListHierarchyNode *target = revealTarget(root.get(), at, limit, Platform::Scheduler::shared().now().toMSecsSinceEpoch());
    if (!target)
        return;
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> ancestors;
    // Collected from the target's parent outwards. The root is left out, as it stands for the
    // whole tree and has no row to open.
    for (auto parent = target->parent(); parent && parent != root; parent = parent->parent())
        ancestors.push_back(parent);
    NoGridInEmptyRowsOutlineView *outline = list->outlineView();
    // Opened from the outermost inwards, because a row exists in the outline only once its parent
    // is open. For a target in B inside A, the list holds B, A and the loop opens A first.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        outline->expandItem(HierarchicalActivityListHolder::item(*it));
    // The tree may be newer than the outline's rows: then there is nothing to select yet.
    const int row = outline->rowForItem(
        HierarchicalActivityListHolder::item(std::const_pointer_cast<ActivityListHierarchyNode>(target->shared_from_this())));
    if (row < 0)
        return;
    outline->scrollTo(outline->indexAtRow(row));
    outline->selectRowIndexes({row});
}

// MARK: Settings

void DetailLayout::showUnifiedGroupingSettings()
{
    QWidget *anchor = m_unifiedGroupingSettingsButton;
    if (!anchor)
        return;
    // One popover at a time. The pointer clears itself when a popover is closed and deleted, so
    // what is deleted here is one that still exists.
    if (m_settingsPopover)
        delete m_settingsPopover.data();
    // Transient: a popup closes on a click elsewhere.
    auto *popover = new QWidget(anchor->window(), Qt::Popup);
    popover->setObjectName(QStringLiteral("unifiedGroupingSettingsPopover"));
    // Closing deletes the popover, and its controller goes with it as its child.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAccessibleName(VTR("Grouping Settings", "Layout: Details: Accessibility title of the unified grouping settings."));
    // The controller edits the shared grouping itself; the unified list hears of a change through
    // UnifiedGroupingSettingsController::updates() and regroups with a new copy.
    auto *controller = new UnifiedGroupingSettingsController(VantryUI::UnifiedGrouping::boundToSharedPreferences(), popover);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(controller->view());
    // Sized after the content is in, since an empty popover would come out too small.
    popover->adjustSize();
    // Below the button, as a popover at its minimum Y edge hangs in flipped coordinates.
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_settingsPopover = popover;
    popover->show();
    // The focus is set after show(), so that someone using the keyboard starts at the first
    // setting inside the popup.
    if (QCheckBox *box = controller->wrapInTaskActivityGroupCheckBox())
        box->setFocus(Qt::PopupFocusReason);
}
