#include "Vantry/MainWindow/MainWindowContentViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityMerger.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Timeline/IntegrationEventViewModel.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"

#include "Platform/Foundation/Scheduler.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTimeZone>
#include <QBoxLayout>
#include <QEvent>

#include <cmath>

using namespace VantryUI;
using VantryDatabase::DateRange;
using VantryLegacy::MainAppPreferences;

MainWindowContentViewController::MainWindowContentViewController(QObject *parent)
    : Platform::ViewController(parent), m_projectListController(new GroupingListViewController),
      m_timelineViewController(new TimelineViewController),
      m_timelineOrientation(MainAppPreferences::sharedInstance().timelineOrientation())
{
    addChild(m_projectListController);
    addChild(m_timelineViewController);
}

MainWindowContentViewController::~MainWindowContentViewController() = default;

void MainWindowContentViewController::editTaskActivity(qint64 id)
{
    Q_EMIT editTaskActivityRequested(id);
}

void MainWindowContentViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_projectListController->view());
    auto *content = new QWidget(splitter);
    content->setObjectName(QStringLiteral("layoutContent"));
    splitter->addWidget(content);
    splitter->setStretchFactor(1, 1);
    setView(splitter);
    placeTimeline(content);
}

void MainWindowContentViewController::placeTimeline(QWidget *content)
{
    // The timeline runs across the top of the content (horizontal) or down its right side
    // (vertical); the layout's own view takes the rest.
    m_contentLayout = new QBoxLayout(QBoxLayout::TopToBottom, content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_layoutSlot = new QWidget(content);
    m_layoutSlot->setObjectName(QStringLiteral("layoutSlot"));
    m_timelineViewController->setDelegate(this);
    m_timelineViewController->setEventResponder(this);
    TimelineView *timeline = m_timelineViewController->timelineView();
    timeline->hide();
    content->installEventFilter(this);
    applyTimelineOrientation();
    m_timelineOrientation.asObservable()
        .distinctUntilChanged()
        .subscribe([this](TimelineOrientation orientation) {
            if (orientation != MainAppPreferences::sharedInstance().timelineOrientation())
                MainAppPreferences::sharedInstance().setTimelineOrientation(orientation);
            // The visible stretch survives the switch; the timeline stays hidden until rows
            // for the new orientation arrive.
            m_timelineViewController->setLastVisibleTimelineDateRange(
                m_timelineViewController->timelineView()->timelineContainer()->currentlyVisibleDateRange());
            applyTimelineOrientation();
            updateTimelineVisibility();
        })
        .disposed(m_disposeBag);
}

void MainWindowContentViewController::applyTimelineOrientation()
{
    const TimelineOrientation orientation = m_timelineOrientation.value();
    if (m_appliedOrientation == orientation)
        return;
    m_appliedOrientation = orientation;
    TimelineView *timeline = m_timelineViewController->timelineView();
    m_contentLayout->removeWidget(timeline);
    m_contentLayout->removeWidget(m_layoutSlot);
    m_timelineViewController->setOrientation(orientation);
    if (orientation == TimelineOrientation::horizontal) {
        m_contentLayout->setDirection(QBoxLayout::TopToBottom);
        m_contentLayout->addWidget(timeline);
        m_contentLayout->addWidget(m_layoutSlot, 1);
    } else {
        m_contentLayout->setDirection(QBoxLayout::LeftToRight);
        m_contentLayout->addWidget(m_layoutSlot, 1);
        m_contentLayout->addWidget(timeline);
    }
    updateTimelineDimensionConstraint();
}

bool MainWindowContentViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_contentLayout && watched == m_contentLayout->parentWidget()) {
        const double width = static_cast<QWidget *>(watched)->width();
        if (width > 0) {
            const auto recommendation = recommendedTimelineWidth(width);
            if (!(recommendation == m_widthRecommendation.value()))
                m_widthRecommendation.accept(recommendation);
        }
    }
    return Platform::ViewController::eventFilter(watched, event);
}

TimelineEventAligner::WidthRecommendation MainWindowContentViewController::recommendedTimelineWidth(double w)
{
    static const double goldenRatio = (1 + std::sqrt(5.0)) / 2;
    static const double minimumFraction = MainAppPreferences::sharedInstance()
                                              .getDouble(recommendedMinTimelineWidthFractionKey)
                                              .value_or(1 / (goldenRatio + 1));
    static const double maximumFraction =
        MainAppPreferences::sharedInstance().getDouble(recommendedMaxTimelineWidthFractionKey).value_or(0.5);
    return {std::floor(minimumFraction * w), std::floor(maximumFraction * w)};
}

bool MainWindowContentViewController::timelineHoverEnabled(bool usingSampleData)
{
    return !usingSampleData || MainAppPreferences::sharedInstance().getBool(alwaysEnableTimelineHoverKey).value_or(false);
}

void MainWindowContentViewController::viewDidAppear()
{
    if (!m_timelineSetUp)
        setUpTimelineFromWindow();
}

void MainWindowContentViewController::setUpTimelineFromWindow()
{
    const auto wrapper = DatabaseWrapper::sharedInstance();
    QWidget *window = view()->window();
    auto *picker = window ? window->findChild<CustomizedDateRangePickerView *>() : nullptr;
    if (!wrapper || !picker)
        return;
    const auto resolve = [](const DateRangePicker::PickedDateRange &picked) {
        const auto [start, end] = picked.bounds(Platform::Scheduler::shared().now(), QTimeZone::systemTimeZone());
        return DateRange(start, end);
    };
    m_windowDateRange = std::make_unique<Rx::BehaviorRelay<DateRange>>(resolve(picker->dateRange()));
    connect(picker, &CustomizedDateRangePickerView::dateRangeChanged, this,
            [this, resolve](const DateRangePicker::PickedDateRange &picked) { m_windowDateRange->accept(resolve(picked)); });
    m_ownQueue = std::make_unique<Platform::DispatchQueue>(QStringLiteral("Data processing queue"),
                                                           Platform::QualityOfService::UserInitiated);
    setUpTimeline(wrapper->db(), m_windowDateRange->asObservable().distinctUntilChanged(), *m_ownQueue);
}

bool MainWindowContentViewController::timelineIsActive(const DateRange &range, const QTimeZone &zone)
{
    if (!range.isValid())
        return false;
    return range.start().toTimeZone(zone).date().daysTo(range.end().toTimeZone(zone).date()) < 2;
}

void MainWindowContentViewController::setUpTimeline(VantryDatabase::PotentiallyMutableDatabase &db,
                                                    Rx::Observable<DateRange> dateRange,
                                                    Platform::DispatchQueue &queueForLongRunningTasks)
{
    if (m_timelineSetUp)
        return;
    m_timelineSetUp = true;
    m_db = &db;
    loadViewIfNeeded();
    m_unfilteredActivities = std::make_unique<UnfilteredActivityListViewModel>(
        db, dateRange, Rx::Observable<UnfilteredActivityListViewModel::DeviceFilter>::just(std::nullopt),
        queueForLongRunningTasks);
    dateRange.map([](const DateRange &range) { return timelineIsActive(range); }).bind(m_timelineIsActive).disposed(m_disposeBag);
    auto always = Rx::Observable<bool>::just(true);
    m_integrationEvents = std::make_unique<IntegrationEventViewModel>(&db, dateRange, m_timelineIsActive.asObservable(),
                                                                      queueForLongRunningTasks);
    m_timelineDataSource.prepare(
        &CalendarEventSource::sharedInstance(), dateRange,
        m_unfilteredActivities->normalAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
        m_unfilteredActivities->normalTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
        m_integrationEvents->integrationEvents(), m_timelineOrientation.asObservable(),
        m_timelineIsActive.asObservable(), always, always, always, always,
        db.combinedProjectsHolderRelay().asObservable(), Rx::Observable<std::optional<QString>>::just(std::nullopt),
        Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt),
        Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt),
        m_timelineViewController->timelineView()->effectivePrimaryDimensionHasChanged(),
        m_widthRecommendation.asObservable(), queueForLongRunningTasks);
    m_timelineViewController->prepare(&db, m_timelineDataSource, dateRange);
    m_timelineViewController->setTimelineHoverEnabled(timelineHoverEnabled(DatabaseWrapper::usingSampleData()));
    m_timelineDataSource.preparedTimelineState()
        .asObservable()
        .subscribe([this](const auto &) {
            updateTimelineDimensionConstraint();
            updateTimelineVisibility();
        })
        .disposed(m_disposeBag);
}

void MainWindowContentViewController::updateTimelineVisibility()
{
    const auto state = m_timelineDataSource.preparedTimelineState().value();
    const bool show = m_timelineIsActive.value() && state && state->orientation == m_timelineOrientation.value();
    TimelineView *timeline = m_timelineViewController->timelineView();
    const bool wasHidden = timeline->isHidden();
    timeline->setVisible(show);
    if (!show)
        timeline->setSelectionRange(std::nullopt);
    else if (wasHidden)
        timeline->hasBecomeVisible();
}

double MainWindowContentViewController::recommendedTimelineDimension() const
{
    const auto orientation = m_timelineOrientation.value();
    const int n = m_timelineDataSource.numberOfTimelines();
    double rows = 0;
    for (int i = 0; i < n; ++i)
        rows += m_timelineDataSource.timelineView(nullptr, i).dimension();
    TimelineView *timeline = m_timelineViewController->timelineView();
    const double scroller = timeline->needsPrimaryScroller()
                                ? (orientation == TimelineOrientation::horizontal ? timeline->horizontalScrollBar()->sizeHint().height()
                                                                                   : timeline->verticalScrollBar()->sizeHint().width())
                                : 0;
    return TimelineGeometry::baseDimension(orientation) + rows + (n == 0 ? 80 : 0) + scroller;
}

void MainWindowContentViewController::updateTimelineDimensionConstraint()
{
    TimelineView *timeline = m_timelineViewController->timelineView();
    const int d = int(std::ceil(recommendedTimelineDimension()));
    if (m_timelineOrientation.value() == TimelineOrientation::horizontal) {
        timeline->setMinimumWidth(0);
        timeline->setMaximumWidth(QWIDGETSIZE_MAX);
        timeline->setFixedHeight(d);
    } else {
        timeline->setMinimumHeight(0);
        timeline->setMaximumHeight(QWIDGETSIZE_MAX);
        timeline->setFixedWidth(d);
    }
}

std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> MainWindowContentViewController::guessProjectForRange(
    const DateRange &range, const TimelineDataSource &dataSource)
{
    std::vector<VantryDatabase::AppActivityWithStrings> activities;
    if (const auto merged = dataSource.allAppActivitiesMergedTimeline(); merged && merged->first)
        for (const auto &element : merged->first->elements)
            if (range.contains(element.element.asDateRangeHolder()))
                if (const auto *app = element.element.appActivity())
                    activities.push_back(*app);
    const double seconds = double(range.endMs() - range.startMs()) / 1000.0;
    return ActivityMerger::guessAppropriateProject(activities, seconds);
}

std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> MainWindowContentViewController::guessProject(
    const DateRange &range, const TimelineDataSource &dataSource)
{
    return guessProjectForRange(range, dataSource);
}

void MainWindowContentViewController::timelineViewControllerRevealActivity(const QDateTime &)
{
    // No layout of the window lists activities to reveal yet.
}

void MainWindowContentViewController::timelineViewControllerNeedsSizeUpdate()
{
    updateTimelineDimensionConstraint();
}

void MainWindowContentViewController::timelineViewControllerEditTaskActivity(
    VantryDatabase::Identifier<VantryDatabase::TaskActivity> id)
{
    editTaskActivity(id.rawValue);
}

void MainWindowContentViewController::addTaskActivity(QObject *)
{
    if (!m_db)
        return;
    TimelineView *timeline = m_timelineViewController->timelineView();
    const auto selection = timeline->selectionRange();
    const QDateTime now = Platform::Scheduler::shared().now();
    const DateRange range = selection.value_or(DateRange(now, now));
    TaskActivityDescriptor::AnalyticsAttributes attributes;
    attributes.isEditing = false;
    attributes.origin = 3;
    auto *editor = new AddOrEditTaskActivityController(*m_db, attributes);
    QRect anchor = timeline->rect();
    if (const auto r = timeline->timelineContainer()->rect(range, std::optional<int>(0)))
        anchor = QRect(timeline->timelineContainer()->mapTo(timeline, r->topLeft().toPoint()),
                       QSize(std::max(1, int(r->width())), std::max(1, int(r->height()))));
    QWidget *window = PopoverSubstituteWindow::presentBeside(editor, anchor, timeline, PopoverEdge::maxY);
    editor->setHostWindow(window, true);
    editor->setStartDate(range.start());
    editor->setEndDate(range.end());
    editor->configureForAddingTaskActivity(!selection.has_value());
    editor->setSelectedProjectID(guessProjectForRange(range, m_timelineDataSource));
    m_timelineViewController->setNewTaskActivityEditor(editor);
}
