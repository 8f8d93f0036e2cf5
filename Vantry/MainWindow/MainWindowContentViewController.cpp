/*
 * Runs the content area of the main window: a timeline beside or above a slot holding the
 * dashboard, with streams that decide what each shows. Placement comes first and needs no
 * database; setUpTimeline then wires date range, records, filters and selection together, once per
 * controller. Records flow from the unfiltered list into the activity list and the timeline's data
 * source, and the timeline's selection flows back to narrow the activity list. Whether the
 * timeline shows depends on the range, the wanted orientation, the orientation the rows were
 * prepared for and the current layout. New entries take their range, anchor and project from that
 * same state.
 */
#include "Vantry/MainWindow/MainWindowContentViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/Dashboard/DashboardViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"
#include "Frameworks/VantryUI/ActivityData/ActivityMerger.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/Timeline/IntegrationEventViewModel.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/Foundation/Localization.h"

#include "Platform/Foundation/Scheduler.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimeZone>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace VantryUI;
using VantryDatabase::DateRange;
using VantryLegacy::MainAppPreferences;

namespace {
// Shown, or shown once its window is: hidden neither itself nor through an ancestor.
bool isInWindow(const QWidget *view)
{
    // isVisibleTo asks whether the view would show if its window did, so an anchor in a window
    // that is not on screen yet still counts, where isVisible would say no. Null gives false.
    return view && (view->isWindow() || (view->parentWidget() && view->isVisibleTo(view->window())));
}
} // namespace

// Wires only what follows the current layout, which needs neither views nor a database. The
// orientation starts from the stored preference. flatMapLatest drops the previous layout's stream
// on a switch, so a layout that is no longer current cannot change the dashboard's sections or the
// highlights.
MainWindowContentViewController::MainWindowContentViewController(QObject *parent)
    : Platform::ViewController(parent), m_projectListController(new GroupingListViewController),
      m_dashboardViewController(new DashboardViewController), m_timelineViewController(new TimelineViewController),
      m_timelineOrientation(MainAppPreferences::sharedInstance().timelineOrientation()),
      m_activityList(std::make_unique<ActivityListViewModel>())
{
    addChild(m_projectListController);
    addChild(m_timelineViewController);
    addChild(m_dashboardViewController);
    // The dashboard follows the current layout's sections.
    m_layoutVariable.asObservable()
        .flatMapLatest(
            [](MainWindowLayout *layout) { return layout ? layout->sections() : Rx::Observable<std::vector<DashboardSection>>::just({}); })
        .subscribe([this](const std::vector<DashboardSection> &sections) { m_dashboardViewController->setSections(sections); })
        .disposed(m_disposeBag);
    // The activities chosen in the layout are highlighted on the timeline.
    m_layoutVariable.asObservable()
        .flatMapLatest([](MainWindowLayout *layout) {
            // Having no layout yields one empty list rather than silence, so the highlights of the
            // previous layout are cleared.
            return layout ? layout->dateRangesForSelectedActivities() : Rx::Observable<std::vector<DateRange>>::just({});
        })
        .bind(m_dateRangesForSelectedActivities)
        .disposed(m_disposeBag);
    // The ranges pass through a member relay because presentAddOrStartTaskPopover also reads their
    // current value.
    m_dateRangesForSelectedActivities.asObservable()
        .subscribe([this](const std::vector<DateRange> &ranges) { m_timelineViewController->timelineView()->setHighlightRanges(ranges); })
        .disposed(m_disposeBag);
}

// Swaps the current layout; null leaves none. The old layout loses its delegate and is told it is
// inactive before the new one starts, so the two are not active together. The relay holds a plain
// pointer that the next call still uses, so a layout must stay alive for as long as it is the
// current one.
void MainWindowContentViewController::setLayout(MainWindowLayout *layout)
{
    if (MainWindowLayout *old = m_layoutVariable.value()) {
        old->setDelegate(nullptr);
        old->didBecomeInactive();
    }
    if (layout) {
        layout->setDelegate(this);
        layout->didBecomeActive();
    }
    // Published last, so subscribers take sections and ranges from a layout that is already active
    // and has its delegate.
    m_layoutVariable.accept(layout);
    if (isViewLoaded())
        updateTimelineVisibility();
}

// The order of the tests matters: a range too long for the timeline is reported as such even while
// rows from an earlier day are still held. With an active range, a wish for vertical and rows
// prepared for horizontal, the answer is switchingOrientation until vertical rows arrive.
MainWindowContentViewController::TimelineAvailability MainWindowContentViewController::timelineAvailabilityFor(
    bool timelineIsActive, TimelineOrientation orientation, std::optional<TimelineOrientation> preparedFor)
{
    if (!timelineIsActive)
        return TimelineAvailability::unsupportedDateRange;
    if (!preparedFor)
        return TimelineAvailability::noData;
    return *preparedFor == orientation ? TimelineAvailability::available : TimelineAvailability::switchingOrientation;
}

// Turns availability into what is seen. The layout has the first say: without one, or with one
// that may not show a timeline, neither the timeline nor the explainer appears.
MainWindowContentViewController::TimelinePresentation MainWindowContentViewController::timelinePresentationFor(
    const MainWindowLayout *layout, TimelineAvailability availability, bool hideHintAboutMissingTimeline)
{
    if (!layout || !layout->mayShowTimeline())
        return TimelinePresentation::nothing;
    switch (availability) {
    case TimelineAvailability::available:
        return TimelinePresentation::timeline;
    case TimelineAvailability::unsupportedDateRange:
        return hideHintAboutMissingTimeline ? TimelinePresentation::nothing : TimelinePresentation::explainer;
    // Rows are still missing or of the wrong orientation here. The explainer would mislead, as it
    // tells the user to choose a single day, which may already be chosen.
    case TimelineAvailability::notInitialized:
    case TimelineAvailability::switchingOrientation:
    case TimelineAvailability::noData:
        return TimelinePresentation::nothing;
    }
    return TimelinePresentation::nothing;
}

MainWindowContentViewController::TimelinePresentation MainWindowContentViewController::timelinePresentation() const
{
    // The preference is read on each call, so hiding the hint takes effect at the next
    // updateTimelineVisibility.
    return timelinePresentationFor(m_layoutVariable.value(), m_timelineAvailability,
                                   MainAppPreferences::sharedInstance().shouldHideHintAboutMissingTimeline());
}

void MainWindowContentViewController::setTimelineAvailability(TimelineAvailability availability)
{
    // Availability is worked out again for each prepared state, and new rows often leave it
    // unchanged; without this test each of them would refresh the visibility and the toolbar.
    if (availability == m_timelineAvailability)
        return;
    m_timelineAvailability = availability;
    updateTimelineVisibility();
}

// Adds up the size across the time axis: height for a horizontal timeline, width for a vertical
// one. Rows of 30 and 50 with a 15 scroller give the base plus 95; no rows at all also give the
// base plus 95, since 80 then takes the place of the rows.
double MainWindowContentViewController::recommendedTimelineDimension(TimelineOrientation orientation,
                                                                     const std::vector<TimelineDimensionConfiguration> &rows,
                                                                     double scrollerDimension)
{
    double sum = 0;
    for (const TimelineDimensionConfiguration &row : rows)
        sum += row.dimension();
    return TimelineGeometry::baseDimension(orientation) + sum + (rows.empty() ? 80 : 0) + scrollerDimension;
}

TimelineEventAligner::WidthRecommendation MainWindowContentViewController::recommendedTimelineWidth(double width)
{
    // Read once: hidden settings for trying other proportions.
    static const double minimum =
        MainAppPreferences::sharedInstance().getDouble(minTimelineWidthFractionKey).value_or(1.0 / (Appearance::goldenRatio + 1.0));
    static const double maximum = MainAppPreferences::sharedInstance().getDouble(maxTimelineWidthFractionKey).value_or(0.5);
    // Rounded down to whole pixels. With the default fractions and a golden ratio of about 1.618,
    // a width of 1000 gives a minimum of 381 and a maximum of 500. As the fractions are static, a
    // changed setting counts from the next launch.
    return {std::floor(minimum * width), std::floor(maximum * width)};
}

// The pointer is not owned and may be null; the methods here that use it test it first.
void MainWindowContentViewController::setMainWindowController(MainWindowController *controller)
{
    m_mainWindowController = controller;
}

void MainWindowContentViewController::layoutScreenNameDidChange()
{
    if (m_mainWindowController)
        m_mainWindowController->updateScreenDurationTracking();
}

MainWindowContentViewController::~MainWindowContentViewController() = default;

// The signal goes out first and in any case, even without a database or when the entry cannot be
// read; the editor opens only when both are there.
void MainWindowContentViewController::editTaskActivity(qint64 id, QWidget *anchor)
{
    Q_EMIT editTaskActivityRequested(id);
    if (!m_db)
        return;
    std::optional<VantryDatabase::TaskActivity> entry;
    try {
        entry = VantryDatabase::TaskActivity::fetch(*m_db, VantryDatabase::Identifier<VantryDatabase::TaskActivity>(id), false);
    } catch (...) {
        // A failed read is as good as no such entry.
    }
    if (!entry)
        return;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowContentViewController.editTaskActivity"), {}, false);
    TaskActivityDescriptor::AnalyticsAttributes attributes;
    attributes.isEditing = true;
    auto *editor = new AddOrEditTaskActivityController(*m_db, attributes);
    editor->configure(*entry);
    // An anchor that is hidden or gone from its window has no useful position, so the whole
    // content view takes its place.
    QWidget *of = anchor && isInWindow(anchor) ? anchor : view();
    QWidget *window = PopoverSubstituteWindow::presentBeside(editor, of->rect(), of, PopoverEdge::maxY);
    // The editor learns its host window afterwards because presentBeside is what creates that
    // window.
    editor->setHostWindow(window, true);
}

// A selection on the timeline wins over activities chosen in the layout. Otherwise the result is
// the span around all chosen activities, gaps included: 9:00–9:30 and 11:00–11:10 give 9:00–11:10.
// With neither there is no range, and newTaskRange picks one.
std::optional<DateRange> MainWindowContentViewController::rangeForNewTaskActivity(const std::optional<DateRange> &timelineSelection,
                                                                                  const std::vector<DateRange> &selectedActivities)
{
    if (timelineSelection)
        return timelineSelection;
    if (selectedActivities.empty())
        return std::nullopt;
    QDateTime start = selectedActivities.front().start();
    QDateTime end = selectedActivities.front().end();
    // Both ends are compared for each range, because the list need not be sorted and the range
    // that starts last need not end last.
    for (const DateRange &range : selectedActivities) {
        start = std::min(start, range.start());
        end = std::max(end, range.end());
    }
    return DateRange(start, end);
}

// The flag in the result says whether the entry ends right now, and is handed on to the editor.
// Without a chosen range the result has no length. At 10:00 today, a window showing today gives
// 10:00–10:00 with true, while a window showing yesterday gives yesterday's start twice with
// false. A moment equal to either end of the window's range counts as inside it.
MainWindowContentViewController::NewTaskRange MainWindowContentViewController::newTaskRange(const std::optional<DateRange> &chosen,
                                                                                            const std::optional<DateRange> &windowRange,
                                                                                            const QDateTime &now)
{
    if (chosen)
        return {*chosen, false};
    if (!windowRange)
        return {DateRange(now, now), true};
    // A range in the past or the future: the entry starts where it starts.
    if (now < windowRange->start() || windowRange->end() < now)
        return {DateRange(windowRange->start(), windowRange->start()), false};
    return {DateRange(now, now), true};
}

// Works out, in the container's coordinates, which rectangle a popover points at, at which edge,
// and whether a wider stretch must be scrolled into view first. It touches no widget, so all
// geometry has to be passed in.
MainWindowContentViewController::TimelineAnchor MainWindowContentViewController::timelineAnchor(TimelineOrientation orientation,
                                                                                                const QRectF &r, const QRectF &bounds,
                                                                                                const QRectF &visible,
                                                                                                const QRectF &notObscured,
                                                                                                const QMarginsF &insets)
{
    TimelineAnchor anchor;
    if (orientation == TimelineOrientation::horizontal) {
        // The target spans the timeline's full height, and a range without length, such as now to
        // now, still gets a width of 1 to point at.
        anchor.target = QRectF(r.x(), 0, std::max(1.0, r.width()), bounds.height());
        anchor.edge = PopoverEdge::maxY;
        // Only a target lying wholly outside the unobscured area gets a first scroll; merely
        // touching its edge counts as outside. A target that is partly in view leaves scrollFirst
        // empty.
        if (anchor.target.x() + anchor.target.width() <= notObscured.x() || notObscured.x() + notObscured.width() <= anchor.target.x()) {
            // Puts the target's start in the middle of the visible stretch, kept within the
            // content. With bounds of 2000, 400 visible and no insets, a target at 1000 gives 800
            // to 1200. One at 100 is held at 0 and gives 0 to 400; one at 1900 is cut at the end
            // and gives 1700 to 2000.
            const double x = std::max(-insets.left(), anchor.target.x() - visible.width() * 0.5 - insets.left() * 0.5);
            const double right = std::min(bounds.width(), visible.width() + x);
            anchor.scrollFirst = QRectF(std::floor(x), 0, std::floor(right - x), anchor.target.height());
        }
    } else {
        anchor.target = QRectF(0, r.y(), bounds.width(), std::max(1.0, r.height()));
        // A vertical timeline stands at the right side of the content, so the popover is tied to
        // its left edge, towards the rest of the content.
        anchor.edge = PopoverEdge::minX;
        if (anchor.target.y() + anchor.target.height() <= notObscured.y() || notObscured.y() + notObscured.height() <= anchor.target.y()) {
            // The same centring as for the horizontal case, along y and with the top inset.
            const double y = std::max(-insets.top(), anchor.target.y() - visible.height() * 0.5 - insets.top() * 0.5);
            const double bottom = std::min(bounds.height(), visible.height() + y);
            anchor.scrollFirst = QRectF(0, std::floor(y), anchor.target.width(), std::floor(bottom - y));
        }
    }
    return anchor;
}

// Tries three places in turn: the range on the timeline, the caller's anchor, then the top strip
// of the content. Only adding may point at the timeline. The call has side effects: it marks the
// timeline as scrolled by hand even when the popover ends up elsewhere, and it may scroll it.
MainWindowContentViewController::PopoverAnchor MainWindowContentViewController::anchorForNewTaskActivity(bool adding, QWidget *anchor,
                                                                                                         const DateRange &range)
{
    TimelineView *timeline = m_timelineViewController->timelineView();
    // isInWindow accepts a widget that is a window of its own, so a timeline that was never placed
    // in the content has to be ruled out separately.
    const bool onTimeline = adding && !timeline->isWindow() && isInWindow(timeline);
    timeline->setUserHasScrolledManually(true);
    if (onTimeline) {
        TimelineContainerView *container = timeline->timelineContainer();
        // No rectangle for the range means falling through to the other anchors. The container's
        // own rect hides the one from QWidget, which is why its bounds are asked for by the
        // qualified name below.
        if (const auto r = container->rect(range, std::nullopt)) {
            // Nothing lies over the timeline's content here, so its insets are zero.
            const TimelineAnchor placed = timelineAnchor(timeline->orientation(), *r, QRectF(container->QWidget::rect()),
                                                         QRectF(container->visibleRect()), QRectF(container->notObscuredArea()),
                                                         QMarginsF());
            // Two steps: first the wide stretch, so the target arrives with surroundings on both
            // sides, then the target itself. The second also covers a target that was partly
            // visible and got no first stretch.
            if (placed.scrollFirst)
                container->scrollRectToVisible(*placed.scrollFirst);
            container->scrollRectToVisible(placed.target);
            // toAlignedRect rounds outwards, so the whole-pixel rectangle covers all of the
            // fractional one and a target of width 1 does not vanish.
            const QRect target = placed.target.toAlignedRect();
            // Mapped only after both scrolls, since mapTo goes by the container's position at the
            // time of the call.
            return {timeline, QRect(container->mapTo(timeline, target.topLeft()), target.size()), placed.edge};
        }
    }
    if (anchor && isInWindow(anchor))
        return {anchor, anchor->rect(), PopoverEdge::maxY};
    // The top strip of the content.
    QWidget *content = view();
    return {content, QRect(0, 0, content->width(), 1), PopoverEdge::maxY};
}

// Adding opens an editor filled with a range and a project; starting opens the start popover with
// at most a suggested project. Without a database nothing happens. When adding, the offered range
// is drawn as a selection only if its overlap with the shown range has some length, so an offer of
// now to now draws none.
void MainWindowContentViewController::presentAddOrStartTaskPopover(bool adding, QWidget *anchor)
{
    if (!m_db)
        return;
    TimelineView *timeline = m_timelineViewController->timelineView();
    // Read once, so that the offered range and the choice between past, present and future rest on
    // the same moment.
    const QDateTime now = Platform::Scheduler::shared().now();
    const NewTaskRange offered = newTaskRange(
        rangeForNewTaskActivity(timeline->selectionRange(), m_dateRangesForSelectedActivities.value()), m_currentDateRange.value(), now);
    // Settled before any editor opens, because finding the anchor may scroll the timeline.
    const PopoverAnchor at = anchorForNewTaskActivity(adding, anchor, offered.range);
    const auto selected = singleSelectedProject();
    const std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> selectedID = selected ? std::optional(selected->id)
                                                                                                   : std::nullopt;

    if (!adding) {
        // The project selected in the list comes first. Only without one, and only if the
        // preference allows it, does the latest entry that started in the past supply its project.
        // A failed read leaves the suggestion empty and the popover still opens.
        auto suggested = selectedID;
        if (!suggested && VantryLegacy::HelperPreferences::sharedInstance().ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault()) {
            try {
                if (const auto latest = VantryDatabase::TaskActivity::fetchLatestWithStartDateInPast(*m_db, false))
                    suggested = latest->projectID;
            } catch (...) {
                // No previous entry to take the project from.
            }
        }
        m_taskActivityEditorPopover = StartTaskActivityController::presentForSendingNotification(*m_db, at.rect, at.view, at.edge,
                                                                                                 suggested, std::nullopt);
        return;
    }

    TaskActivityDescriptor::AnalyticsAttributes attributes;
    attributes.isEditing = false;
    attributes.origin = 3;
    auto *editor = new AddOrEditTaskActivityController(*m_db, attributes);
    QWidget *window = PopoverSubstituteWindow::presentBeside(editor, at.rect, at.view, at.edge);
    editor->setHostWindow(window, true);
    editor->setStartDate(offered.range.start());
    editor->setEndDate(offered.range.end());
    // True when nothing was chosen and the window's range contains the present moment or is not
    // known yet.
    editor->configureForAddingTaskActivity(offered.endingRightNow);
    // The project guessed from the activities inside the range takes precedence over the one
    // selected in the list, the reverse of what the start popover does, which makes no guess from
    // activities.
    const auto guessed = guessProjectForRange(offered.range, m_timelineDataSource);
    editor->setSelectedProjectID(guessed ? guessed : selectedID);
    m_taskActivityEditorPopover = window;
    m_timelineViewController->setNewTaskActivityEditor(editor);
    // The new range is drawn as the selection where the timeline shows it.
    if (const auto shown = timeline->representedRange())
        if (const auto overlap = shown->intersectionWith(offered.range); overlap && overlap->duration().count() > 0)
            timeline->setSelectionRange(offered.range);
}

// Needs no database: this only builds and places the widgets. setUpTimeline loads the view itself
// before it connects the data, so either may be asked for first.
void MainWindowContentViewController::loadView()
{
    // The project list is shown by the sidebar; loaded here so it is ready whatever shows it.
    m_projectListController->loadViewIfNeeded();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("layoutContent"));
    setView(content);
    placeTimeline(content);
}

// Builds the widgets once. What changes with the orientation is left to applyTimelineOrientation,
// so that the first placement and later switches take the same path.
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
    // The explainer belongs to the slot and not to the content layout, so it moves with the
    // dashboard on a switch and stays clear of the reordering.
    auto *explainer = new QWidget(content);
    explainer->setObjectName(QStringLiteral("emptyTimelineExplainer"));
    auto *explainerLayout = new QHBoxLayout(explainer);
    auto *explanation = new QLabel(VTR("The timeline shows one day at a time. Choose a single day in the toolbar to see it.",
                                       "Main Window: Timeline: Explanation shown in place of the timeline for ranges longer than a day."),
                                   explainer);
    explanation->setWordWrap(true);
    explainerLayout->addWidget(explanation, 1);
    auto *hide = new QPushButton(
        VTR("Don’t Show Again", "Main Window: Timeline: Button that hides the explanation of the missing timeline."), explainer);
    hide->setObjectName(QStringLiteral("hideEmptyTimelineExplainer"));
    connect(hide, &QPushButton::clicked, this, [this] {
        // Stored before the refresh, because timelinePresentation reads the preference to decide
        // whether the explainer may stay.
        MainAppPreferences::sharedInstance().setShouldHideHintAboutMissingTimeline(true);
        updateTimelineVisibility();
    });
    explainerLayout->addWidget(hide);
    explainer->hide();
    m_explainer = explainer;
    // The layout's own part: the explainer that stands in for a timeline too long to show, then
    // the dashboard.
    auto *slotLayout = new QVBoxLayout(m_layoutSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(0);
    slotLayout->addWidget(explainer);
    slotLayout->addWidget(m_dashboardViewController->view(), 1);
    // Hidden explicitly, so that the first updateTimelineVisibility that shows it sees a change
    // from hidden to shown and calls hasBecomeVisible.
    timeline->hide();
    // The filter watches the content's resizes, from which the recommended width of a vertical
    // timeline is taken.
    content->installEventFilter(this);
    // The timeline and the slot enter the content layout only inside this method; up to here they
    // are mere children of the content.
    applyTimelineOrientation();
    m_timelineOrientation.asObservable()
        .distinctUntilChanged()
        .subscribe([this](TimelineOrientation orientation) {
            // The relay leads and the preference follows. The comparison avoids writing back the
            // value that was just read from the preference at the start.
            if (orientation != MainAppPreferences::sharedInstance().timelineOrientation())
                MainAppPreferences::sharedInstance().setTimelineOrientation(orientation);
            // The visible stretch survives the switch; the timeline stays hidden until rows
            // for the new orientation arrive.
            m_timelineViewController->setLastVisibleTimelineDateRange(
                m_timelineViewController->timelineView()->timelineContainer()->currentlyVisibleDateRange());
            // Comes after the visible range was noted, since this is what turns the timeline;
            // noted later, the range would be that of the turned view.
            applyTimelineOrientation();
            updateTimelineVisibility();
        })
        .disposed(m_disposeBag);
}

// Puts the timeline and the slot in the order the orientation needs. The applied orientation is
// remembered, so a repeated call for the same one leaves the layout alone.
void MainWindowContentViewController::applyTimelineOrientation()
{
    const TimelineOrientation orientation = m_timelineOrientation.value();
    if (m_appliedOrientation == orientation)
        return;
    m_appliedOrientation = orientation;
    TimelineView *timeline = m_timelineViewController->timelineView();
    // A box layout orders widgets as they were added, so both are taken out and added again in the
    // new order. removeWidget neither deletes nor hides them, and does nothing on the first call,
    // when neither is in the layout.
    m_contentLayout->removeWidget(timeline);
    m_contentLayout->removeWidget(m_layoutSlot);
    m_timelineViewController->setOrientation(orientation);
    if (orientation == TimelineOrientation::horizontal) {
        m_contentLayout->setDirection(QBoxLayout::TopToBottom);
        m_contentLayout->addWidget(timeline);
        // The slot has the stretch in both orientations and takes what remains beside the
        // timeline's fixed size.
        m_contentLayout->addWidget(m_layoutSlot, 1);
    } else {
        m_contentLayout->setDirection(QBoxLayout::LeftToRight);
        m_contentLayout->addWidget(m_layoutSlot, 1);
        m_contentLayout->addWidget(timeline);
    }
    // The fixed side changes with the orientation, from height to width or back; until this runs
    // the timeline would keep the old limit.
    updateTimelineDimensionConstraint();
}

// Only looks at the event and always passes it on to the base class, so the content still handles
// its resize itself.
bool MainWindowContentViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_contentLayout && watched == m_contentLayout->parentWidget()) {
        const double width = static_cast<QWidget *>(watched)->width();
        // A content without width has no meaningful recommendation; the last one stays.
        if (width > 0) {
            const auto recommendation = recommendedTimelineWidth(width);
            // Rounding makes neighbouring widths share a recommendation: with the default
            // fractions, 1004 and 1005 both give 383 and 502. Passing on only real changes spares
            // the timeline's preparation needless work during a resize.
            if (!(recommendation == m_widthRecommendation.value()))
                m_widthRecommendation.accept(recommendation);
        }
    }
    return Platform::ViewController::eventFilter(watched, event);
}

// Real data always has hover. Sample data has it only if the hidden setting turns it on; an unset
// one counts as off.
bool MainWindowContentViewController::timelineHoverEnabled(bool usingSampleData)
{
    return !usingSampleData || MainAppPreferences::sharedInstance().getBool(alwaysEnableTimelineHoverKey).value_or(false);
}

// An attempt that found no database or no date picker leaves the flag unset, so the next
// appearance tries again. After a successful one, further appearances do nothing.
void MainWindowContentViewController::viewDidAppear()
{
    if (!m_timelineSetUp)
        setUpTimelineFromWindow();
}

// Gathers what setUpTimeline needs from the surrounding window. It has to wait until the view is
// in that window, because the date picker is searched for among the window's children.
void MainWindowContentViewController::setUpTimelineFromWindow()
{
    const auto wrapper = DatabaseWrapper::sharedInstance();
    QWidget *window = view()->window();
    auto *picker = window ? window->findChild<CustomizedDateRangePickerView *>() : nullptr;
    if (!wrapper || !picker)
        return;
    // A picked range becomes two fixed moments by the current clock and the system's time zone,
    // once for the picker's present range and again whenever the picker reports a change.
    const auto resolve = [](const DateRangePicker::PickedDateRange &picked) {
        const auto [start, end] = picked.bounds(Platform::Scheduler::shared().now(), QTimeZone::systemTimeZone());
        return DateRange(start, end);
    };
    // Created before the connection below, whose handler uses the relay without testing it.
    m_windowDateRange = std::make_unique<Rx::BehaviorRelay<DateRange>>(resolve(picker->dateRange()));
    connect(picker, &CustomizedDateRangePickerView::dateRangeChanged, this,
            [this, resolve](const DateRangePicker::PickedDateRange &picked) { m_windowDateRange->accept(resolve(picked)); });
    // Kept in a member because setUpTimeline stores only a pointer to the queue, and the streams
    // go on using it after this method returns.
    m_ownQueue = std::make_unique<Platform::DispatchQueue>(QStringLiteral("Data processing queue"),
                                                           Platform::QualityOfService::UserInitiated);
    setUpTimeline(wrapper->db(), m_windowDateRange->asObservable().distinctUntilChanged(), *m_ownQueue);
}

// Counts calendar days between the ends in the given zone, not hours. Monday 0:00 to Tuesday 0:00
// is 1 and active; Monday to Wednesday 0:00 is 2 and not. Counting dates keeps a day of 23 or 25
// hours, at a clock change, a single day. An invalid range is inactive.
bool MainWindowContentViewController::timelineIsActive(const DateRange &range, const QTimeZone &zone)
{
    if (!range.isValid())
        return false;
    return range.start().toTimeZone(zone).date().daysTo(range.end().toTimeZone(zone).date()) < 2;
}

// For callers without an unfiltered list of their own: makes one here, keeps it, and goes on with
// the other overload.
void MainWindowContentViewController::setUpTimeline(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<DateRange> dateRange,
                                                    Platform::DispatchQueue &queueForLongRunningTasks,
                                                    Rx::Observable<DeviceFilter> deviceFilter)
{
    // Tested here as well as in the other overload: a second call would otherwise replace the
    // owned list and destroy the one that the streams already read from.
    if (m_timelineSetUp)
        return;
    m_ownUnfilteredActivities = std::make_unique<UnfilteredActivityListViewModel>(db, dateRange, deviceFilter, queueForLongRunningTasks);
    setUpTimeline(db, dateRange, *m_ownUnfilteredActivities, queueForLongRunningTasks, deviceFilter);
}

// Connects everything, once; later calls are ignored, even with other arguments. The database, the
// list and the queue are kept as plain pointers, so they must outlive this controller's use of
// them. The device filter given here feeds only the explanation of missing data; narrowing the
// records by device is up to the list passed in.
void MainWindowContentViewController::setUpTimeline(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<DateRange> dateRange,
                                                    UnfilteredActivityListViewModel &unfilteredActivityList,
                                                    Platform::DispatchQueue &queueForLongRunningTasks,
                                                    Rx::Observable<DeviceFilter> deviceFilter)
{
    if (m_timelineSetUp)
        return;
    // Set before any other work, so a call that arrives while this one is still running stops at
    // the test above.
    m_timelineSetUp = true;
    m_db = &db;
    m_queue = &queueForLongRunningTasks;
    // The subscriptions below place and size the timeline, so its view and layout must exist
    // first.
    loadViewIfNeeded();
    dateRange.map([](const DateRange &range) { return std::optional<DateRange>(range); }).bind(m_currentDateRange).disposed(m_disposeBag);
    // Must be set before setUpActivityList, which takes its sources from this member.
    m_unfilteredActivities = &unfilteredActivityList;
    setUpActivityList(db, dateRange, queueForLongRunningTasks);
    dateRange.map([](const DateRange &range) { return timelineIsActive(range); }).bind(m_timelineIsActive).disposed(m_disposeBag);
    // Stands in for the switches of prepare that this controller does not vary; they stay on.
    auto always = Rx::Observable<bool>::just(true);
    m_integrationEvents = std::make_unique<IntegrationEventViewModel>(&db, dateRange, m_timelineIsActive.asObservable(),
                                                                      queueForLongRunningTasks);
    // The filters hold back lists that have not been read yet, so that a range still loading does
    // not pass for an empty one, and width recommendations whose maximum is 0, as before the first
    // resize of the content.
    m_timelineDataSource.prepare(
        &CalendarEventSource::sharedInstance(), dateRange,
        m_unfilteredActivities->normalAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
        m_unfilteredActivities->normalTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
        m_integrationEvents->integrationEvents(), m_timelineOrientation.asObservable(), m_timelineIsActive.asObservable(), always, always,
        always, always, db.combinedProjectsHolderRelay().asObservable(), m_searchQuery.asObservable().distinctUntilChanged(),
        m_filterPredicate.asObservable(), m_projectPredicate.asObservable(),
        m_timelineViewController->timelineView()->effectivePrimaryDimensionHasChanged(),
        m_widthRecommendation.asObservable().filter([](const auto &r) { return r.maximum > 0; }).distinctUntilChanged(),
        queueForLongRunningTasks);
    m_timelineViewController->prepare(&db, m_timelineDataSource, dateRange);
    m_timelineViewController->setTimelineHoverEnabled(timelineHoverEnabled(DatabaseWrapper::usingSampleData()));

    // The projects' rows count what the lists put under them: the activity's own project, else
    // the one its rules give it.
    const auto rules = db.combinedProjectsHolderRelay().asObservable().map(
        [](const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &holder) {
            // Without a projects holder an empty rule set is sent rather than nothing, so the
            // totals are still counted and do not wait for rules.
            return holder ? std::make_shared<const VantryDatabase::ProjectRuleSet>(*holder)
                          : std::make_shared<const VantryDatabase::ProjectRuleSet>();
        });
    // Shared and replayed, so several subscribers use one calculation and a late one gets the
    // latest totals at once.
    m_totalDurations =
        totalDurationsByElementObservable(
            m_unfilteredActivities->normalAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
            m_unfilteredActivities->normalTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
            queueForLongRunningTasks, rules, dateRange.map([](const DateRange &range) { return std::optional<DateRange>(range); }))
            .shareReplay(1);
    // What the lists show, counted on the queue once they have something to show, so that a
    // range still being read is never taken for an empty one.
    const auto selection = timelineSelection().shareReplay(1);
    // The latest selection is held from now on, however late the explanation is asked for.
    selection.subscribe().disposed(m_disposeBag);
    // The stretch the totals refer to: the timeline's selection if there is one, else the window's
    // whole range.
    const auto counted = Rx::combineLatest(
        selection, m_currentDateRange.asObservable(), false,
        [](const std::optional<DateRange> &selected, const std::optional<DateRange> &range) { return selected ? selected : range; });
    using Listed = std::tuple<AppActivityList, TaskActivityList, TaskActivityList, std::optional<DateRange>, qint64>;
    const auto listed = Rx::combineLatest(
        m_activityList->timeFilteredAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
        m_activityList->timeFilteredTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
        m_activityList->coveringTaskActivities().asObservable(), counted, true,
        [](const AppActivityList &apps, const TaskActivityList &tasks, const TaskActivityList &covering,
           const std::optional<DateRange> &range) {
            // The present moment is captured along with the lists, so the queue works from one
            // fixed snapshot and need not read the clock itself.
            return Listed(apps, tasks, covering, range, Platform::Scheduler::shared().now().toMSecsSinceEpoch());
        });
    m_listedTotalDuration = preparedOnQueue<double>(listed, queueForLongRunningTasks, [](const Listed &l) {
                                return ActivityListDerivedValues::totalDurationOf(std::get<0>(l), std::get<1>(l), std::get<2>(l),
                                                                                  std::get<3>(l), std::get<4>(l));
                            }).shareReplay(1);
    // The range counts as read once its records arrived, and as empty only when it holds no
    // record of any device: for a range too long for the timeline as for a day.
    const auto recordedRange = Rx::combineLatest(
        m_unfilteredActivities->prefilteredAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
        m_unfilteredActivities->normalTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
        m_unfilteredActivities->dateRangeOfActivities().asObservable(), true,
        [](const AppActivityList &apps, const TaskActivityList &tasks, const std::optional<DateRange> &range) {
            // Entries marked as deleted are no records: a range holding only those, and no app
            // activities, comes out as having no data.
            const bool anyTask = std::any_of(tasks->cbegin(), tasks->cend(), [](const auto &task) { return !task.deletedAt; });
            return range && (!apps->empty() || anyTask) ? range : std::nullopt;
        });
    // Gathers all that can leave the lists empty into one state and lets determine choose the
    // explanation. It uses the listed total assigned just above, so that has to come first.
    // Repeated equal results are dropped, and the latest is replayed to whoever asks late.
    m_noDataExplanation = Rx::combineLatest(
                              recordedRange, m_searchQuery.asObservable(), m_filterPredicate.asObservable(),
                              m_projectPredicate.asObservable(), deviceFilter, *m_listedTotalDuration, selection,
                              m_billingStatusFilter.asObservable().distinctUntilChanged(), true,
                              [](const std::optional<DateRange> &recorded, const std::optional<QString> &search,
                                 const std::optional<VantryDatabase::Predicate> &filters,
                                 const std::optional<VantryDatabase::Predicate> &projects, const DeviceFilter &devices, double listedTotal,
                                 const std::optional<DateRange> &selected, const BillingStatusFilter &billing) {
                                  NoDataExplanation::State state;
                                  state.timelineDateRange = recorded;
                                  state.searchQuery = search;
                                  state.hasFilterPredicate = filters.has_value();
                                  state.hasProjectPredicate = projects.has_value();
                                  state.hasDeviceFilter = devices.has_value();
                                  // The report narrows by billing status on its own: while it does, its list is what shows.
                                  state.totalDuration = billing.active && billing.listedTotal ? *billing.listedTotal : listedTotal;
                                  state.selectedTimeRange = selected;
                                  state.hasBillingStatusFilter = billing.active;
                                  return NoDataExplanation::determine(state);
                              })
                              .distinctUntilChanged()
                              .shareReplay(1);
    // Each prepared state may bring another number of rows or other row sizes, so the timeline's
    // fixed size is worked out again.
    m_timelineDataSource.preparedTimelineState()
        .asObservable()
        .subscribe([this](const auto &) { updateTimelineDimensionConstraint(); })
        .disposed(m_disposeBag);
    // Follows an orientation switch to its end: the wish changes first, the held rows no longer
    // match and the timeline hides; once rows for the new orientation arrive, the two agree and it
    // shows again.
    Rx::combineLatest(m_timelineIsActive.asObservable(), m_timelineOrientation.asObservable(),
                      m_timelineDataSource.preparedTimelineState().asObservable(), true,
                      [](bool active, TimelineOrientation orientation, const std::optional<TimelineDataSource::PreparedState> &state) {
                          return timelineAvailabilityFor(active, orientation, state ? std::optional(state->orientation) : std::nullopt);
                      })
        .subscribe([this](TimelineAvailability availability) { setTimelineAvailability(availability); })
        .disposed(m_disposeBag);
}

// Joins the selections of the two kinds of timeline view; whichever reported last counts. The
// leading empty value lets combined streams deliver before the user has selected anything. Nothing
// is throttled here, unlike the selection in setUpActivityList.
Rx::Observable<std::optional<DateRange>> MainWindowContentViewController::timelineSelection() const
{
    return Rx::Observable<std::optional<DateRange>>::merge(m_timelineViewController->singleEventTimelineViewSelectionRange().asObservable(),
                                                           m_timelineViewController->continuousTimelineViewSelectionRange().asObservable())
        .startWith(std::nullopt)
        .distinctUntilChanged();
}

// Chains two stages: search, filters and projects narrow the records first, then the time filter
// narrows that result to the timeline's selection. m_unfilteredActivities must already be set.
void MainWindowContentViewController::setUpActivityList(VantryDatabase::PotentiallyMutableDatabase &db,
                                                        const Rx::Observable<DateRange> &dateRange,
                                                        Platform::DispatchQueue &queueForLongRunningTasks)
{
    // Nothing is narrowed before the first read: an empty list would stand for a range without records.
    m_activityList->prepare(
        m_unfilteredActivities->normalAppActivities().asObservable().filter([](const AppActivityList &l) { return bool(l); }),
        m_unfilteredActivities->normalTaskActivities().asObservable().filter([](const TaskActivityList &l) { return bool(l); }),
        db.applicationsHolderRelay().asObservable(), m_searchQuery.asObservable().distinctUntilChanged(), m_filterPredicate.asObservable(),
        m_projectPredicate.asObservable(), queueForLongRunningTasks, db.combinedProjectsHolderRelay().asObservable());
    // The lists narrow to the timeline's selection; a dragged selection settles before they follow.
    const TimelineViewController *timeline = m_timelineViewController;
    // Only the continuous view is throttled, to one value in 200 ms, because dragging there sends
    // many. A selection in the single-event view passes at once.
    const auto selection = Rx::Observable<std::optional<DateRange>>::merge(
                               timeline->singleEventTimelineViewSelectionRange().asObservable(),
                               timeline->continuousTimelineViewSelectionRange().asObservable().throttle(std::chrono::milliseconds(200)))
                               .startWith(std::nullopt)
                               .distinctUntilChanged();
    m_activityList->prepareTimeFilter(selection, queueForLongRunningTasks);
    // Each new date range resets the flag, and a list with something in it sets it. A null or
    // empty list gives false, so true stands for activities having arrived, not merely for a
    // finished read.
    Rx::Observable<bool>::merge(
        dateRange.map([](const DateRange &) { return false; }),
        m_activityList->timeFilteredAppActivities().asObservable().map([](const AppActivityList &list) { return list && !list->empty(); }))
        .bind(m_hasFinishedLoadingActivities)
        .disposed(m_disposeBag);
    m_reapplyRulesBehavior = std::make_unique<ReapplyRulesBehavior>(db, m_activityList->timeFilteredAppActivities().asObservable(),
                                                                    queueForLongRunningTasks);
}

// Answers only when the choice is unambiguous: exactly one element, of the project kind, with a
// project behind it. Two selected projects give nothing, as does a list whose model is not there
// yet.
std::optional<VantryDatabase::Project> MainWindowContentViewController::singleSelectedProject() const
{
    const auto &model = m_projectListController->model();
    if (!model)
        return std::nullopt;
    const auto &selected = model->selectedElements().value();
    if (selected.size() != 1 || selected.front().kind() != GroupingListElement::Kind::project || !selected.front().projectWrapper())
        return std::nullopt;
    return selected.front().projectWrapper()->backingEntity();
}

void MainWindowContentViewController::createTasksFromAllActivities()
{
    const auto range = m_currentDateRange.value();
    if (!m_db || !m_queue || !range)
        return;
    // Taken when the command is given, like the range above, so a selection changed while the list
    // is on its way does not alter the result.
    const auto project = singleSelectedProject();
    // The list may arrive after this controller is gone; the weak pointer turns the handler into
    // nothing then.
    QPointer<MainWindowContentViewController> weak(this);
    // The next list, so activities still being filtered for the range are not missed.
    m_disposeBag.insert(
        m_activityList->timeFilteredAppActivities().asObservable().take(1).subscribe([weak, project, range](const AppActivityList &list) {
            if (!weak || !weak->m_db)
                return;
            std::vector<VantryDatabase::AppActivityWithStrings> activities;
            // A copy, since the sorting below must not touch the list that others share. A null
            // list leaves it empty, and createTasks is still called.
            if (list)
                activities = *list;
            // Ordered by start; activities with equal starts keep the order they had in the list.
            std::stable_sort(activities.begin(), activities.end(),
                             [](const auto &a, const auto &b) { return a.fastStartDate() < b.fastStartDate(); });
            // The state of the Alt key is asked for when the list arrives, not when the command
            // was given.
            const bool createImmediately = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
            BatchCreateTasksBehavior::createTasks(*weak->m_db, activities, *range, project, createImmediately, weak->m_queue, weak.data());
        }));
}

// Brings the explainer, the timeline and the toolbar into line with the current presentation.
// Called after a change of layout, availability, orientation or the hint preference, and can be
// repeated without harm.
void MainWindowContentViewController::updateTimelineVisibility()
{
    const TimelinePresentation presentation = timelinePresentation();
    const bool show = presentation == TimelinePresentation::timeline;
    if (m_explainer)
        m_explainer->setVisible(presentation == TimelinePresentation::explainer);
    TimelineView *timeline = m_timelineViewController->timelineView();
    // Taken before setVisible changes it. isHidden concerns the timeline's own flag and not its
    // ancestors, so hasBecomeVisible is called for a real switch from hidden to shown and not on
    // each refresh.
    const bool wasHidden = timeline->isHidden();
    timeline->setVisible(show);
    // A hidden timeline keeps no selection; a new entry would otherwise be offered a range the
    // user can no longer see.
    if (!show)
        timeline->setSelectionRange(std::nullopt);
    else if (wasHidden)
        timeline->hasBecomeVisible();
    if (m_mainWindowController)
        m_mainWindowController->validateToolbarItems();
}

// Collects the rows of the data source and passes them on to the static overload. The scroll bar
// counts by its size hint, so it needs no layout beforehand: its height for a horizontal timeline,
// its width for a vertical one.
double MainWindowContentViewController::recommendedTimelineDimension() const
{
    const auto orientation = m_timelineOrientation.value();
    const int n = m_timelineDataSource.numberOfTimelines();
    std::vector<TimelineDimensionConfiguration> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(m_timelineDataSource.timelineView(nullptr, i));
    TimelineView *timeline = m_timelineViewController->timelineView();
    const double scroller = timeline->needsPrimaryScroller()
                                ? (orientation == TimelineOrientation::horizontal ? timeline->horizontalScrollBar()->sizeHint().height()
                                                                                  : timeline->verticalScrollBar()->sizeHint().width())
                                : 0;
    return recommendedTimelineDimension(orientation, rows, scroller);
}

// Fixes the timeline's size across the time axis and leaves it free along that axis.
void MainWindowContentViewController::updateTimelineDimensionConstraint()
{
    TimelineView *timeline = m_timelineViewController->timelineView();
    // Rounded up, so a fractional sum does not cut off the last row: 120.2 becomes 121.
    const int d = int(std::ceil(recommendedTimelineDimension()));
    if (m_timelineOrientation.value() == TimelineOrientation::horizontal) {
        // Setting a fixed width earlier set both its limits. They go back to Qt's defaults here,
        // or a timeline that was vertical would stay as narrow as before after the switch.
        timeline->setMinimumWidth(0);
        timeline->setMaximumWidth(QWIDGETSIZE_MAX);
        timeline->setFixedHeight(d);
    } else {
        // The same release for the height that the horizontal orientation had fixed.
        timeline->setMinimumHeight(0);
        timeline->setMaximumHeight(QWIDGETSIZE_MAX);
        timeline->setFixedWidth(d);
    }
}

// Picks the app activities of the merged timeline that the range contains and lets ActivityMerger
// judge them. Other elements are passed over. Without a merged timeline the judgement is made on
// an empty list.
std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> MainWindowContentViewController::guessProjectForRange(
    const DateRange &range, const TimelineDataSource &dataSource)
{
    std::vector<VantryDatabase::AppActivityWithStrings> activities;
    if (const auto merged = dataSource.allAppActivitiesMergedTimeline(); merged && merged->first)
        for (const auto &element : merged->first->elements)
            if (range.contains(element.element.asDateRangeHolder()))
                if (const auto *app = element.element.appActivity())
                    activities.push_back(*app);
    // The length goes along in seconds: 90,000 ms become 90.0.
    const double seconds = double(range.endMs() - range.startMs()) / 1000.0;
    return ActivityMerger::guessAppropriateProject(activities, seconds);
}

std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> MainWindowContentViewController::guessProject(
    const DateRange &range, const TimelineDataSource &dataSource)
{
    return guessProjectForRange(range, dataSource);
}

// Passed on to the current layout; without one the request is dropped.
void MainWindowContentViewController::timelineViewControllerRevealActivity(const QDateTime &at)
{
    if (MainWindowLayout *current = m_layoutVariable.value())
        current->revealActivity(at);
}

void MainWindowContentViewController::timelineViewControllerNeedsSizeUpdate()
{
    updateTimelineDimensionConstraint();
}

void MainWindowContentViewController::timelineViewControllerEditTaskActivity(VantryDatabase::Identifier<VantryDatabase::TaskActivity> id)
{
    editTaskActivity(id.rawValue);
}

// The sender is ignored. Without an anchor the popover points at the range on the timeline if that
// is in view, else at the top strip of the content.
void MainWindowContentViewController::addTaskActivity(QObject *)
{
    presentAddOrStartTaskPopover(true, nullptr);
}
