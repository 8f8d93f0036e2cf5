#include "Frameworks/VantryUI/Timeline/TimelineViewController.h"

#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"

namespace VantryUI {

using namespace VantryDatabase;

TimelineViewController::TimelineViewController(QObject *parent) : Platform::ViewController(parent) { }

TimelineViewController::~TimelineViewController()
{
    *m_alive = false;
    m_tick.cancel();
}

void TimelineViewController::loadView()
{
    auto *view = new TimelineView;
    auto *container = view->timelineContainer();
    connect(container, &TimelineContainerView::selectionChanged, this,
            [this](const std::optional<DateRange> &range, bool single) { (single ? m_single : m_continuous).onNext(range); });
    connect(container, &TimelineContainerView::revealRequested, this, [this](const QDateTime &at) {
        if (m_delegate)
            m_delegate->timelineViewControllerRevealActivity(at);
    });
    connect(container, &TimelineContainerView::editRequested, this, [this](qint64 id) {
        if (m_delegate)
            m_delegate->timelineViewControllerEditTaskActivity(Identifier<TaskActivity>(id));
    });
    connect(container, &TimelineContainerView::addRequested, this, [this](const DateRange &) {
        TimelineEventResponder *responder = m_responder ? m_responder : dynamic_cast<TimelineEventResponder *>(m_delegate);
        if (responder)
            responder->addTaskActivity(this);
    });
    setView(view);
}

TimelineView *TimelineViewController::timelineView()
{
    return static_cast<TimelineView *>(view());
}

void TimelineViewController::prepare(PotentiallyMutableDatabase *db, TimelineDataSource &timelineDataSource,
                                     Rx::Observable<DateRange> dateRange)
{
    loadViewIfNeeded();
    m_db = db;
    m_dataSource = &timelineDataSource;
    m_bag.insert(dateRange.subscribe([this](const DateRange &range) {
        if (m_dateRange == range)
            return;
        // A new day starts at its own initial position and without a selection.
        m_dateRange = range;
        timelineView()->setUserHasScrolledManually(false);
        timelineView()->setSelectionRange(std::nullopt);
    }));
    m_bag.insert(timelineDataSource.preparedTimelineState().asObservable().subscribe(
        [this](const std::optional<TimelineDataSource::PreparedState> &state) { apply(state); }));
    scheduleTick();
}

void TimelineViewController::apply(const std::optional<TimelineDataSource::PreparedState> &state)
{
    TimelineView *view = timelineView();
    // Rows made for the other orientation wait for their replacement.
    if (state && state->orientation == m_orientation) {
        const bool first = !view->timelineContainer()->timeline();
        view->timelineContainer()->setTimeline(state->rows);
        if (m_lastVisibleRange) {
            view->timelineContainer()->reveal(*m_lastVisibleRange);
            m_lastVisibleRange.reset();
        } else if (first || !view->userHasScrolledManually()) {
            view->scrollToInitialPosition();
        }
    } else if (!state) {
        view->timelineContainer()->setTimeline(nullptr);
    }
    if (m_delegate)
        m_delegate->timelineViewControllerNeedsSizeUpdate();
}

void TimelineViewController::setOrientation(TimelineOrientation orientation)
{
    if (orientation == m_orientation && isViewLoaded())
        return;
    m_orientation = orientation;
    timelineView()->setOrientation(orientation);
}

void TimelineViewController::setTimelineHoverEnabled(bool enabled)
{
    m_hoverEnabled = enabled;
    timelineView()->timelineContainer()->setHoverEnabled(enabled);
}

void TimelineViewController::setLastVisibleTimelineDateRange(const std::optional<DateRange> &range)
{
    m_lastVisibleRange = range;
}

void TimelineViewController::setNewTaskActivityEditor(AddOrEditTaskActivityController *editor)
{
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    auto *container = timelineView()->timelineContainer();
    if (!editor) {
        container->setEditorRange(std::nullopt);
        return;
    }
    connect(editor, &AddOrEditTaskActivityController::finished, this, [this, container] {
        m_editor = nullptr;
        container->setEditorRange(std::nullopt);
    });
    connect(editor, &QObject::destroyed, this, [container] { container->setEditorRange(std::nullopt); });
    const auto end = editor->endDate();
    container->setEditorRange(DateRange(editor->startDate(), end.value_or(editor->startDate())));
}

void TimelineViewController::scheduleTick()
{
    m_tick.cancel();
    std::weak_ptr<bool> alive = m_alive;
    m_tick = Platform::Scheduler::shared().schedule(tickInterval, [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        if (isViewLoaded()) {
            auto *container = timelineView()->timelineContainer();
            if (m_editor) {
                const auto end = m_editor->endDate();
                container->setEditorRange(DateRange(m_editor->startDate(), end.value_or(m_editor->startDate())));
            }
            container->update();
        }
        scheduleTick();
    });
}

} // namespace VantryUI
