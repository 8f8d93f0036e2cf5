/*
 * Draws a prepared timeline inside a scroll area and turns mouse, wheel, gesture and key input
 * into selection, zoom and edit signals. The inner widget holds the state, while the scroll area
 * supplies the viewport length and scroll bars it measures against. Geometry is computed afresh
 * from timeline, orientation, zoom and viewport when needed, so painting and hit tests agree, and
 * the widget's size must follow through relayout. Hits are row and index pairs into the current
 * timeline and are checked again when a new one arrives. Scrolling by code is flagged, so that it
 * doesn't count as the user's own.
 */
#include "Frameworks/VantryUI/Timeline/TimelineView.h"

#include "Frameworks/VantryUI/Timeline/TimelineAccessibility.h"
#include "Frameworks/VantryUI/Timeline/TimelinePalette.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VantryUI {

using namespace VantryDatabase;

// Mouse tracking brings move events without a pressed button, which hovering needs; strong focus
// brings the keys; the pinch grab brings the gesture events handled in event. As the widget
// declares itself opaque, paintEvent has to fill the whole exposed area.
TimelineContainerView::TimelineContainerView(TimelineView *owner) : QWidget(owner), m_owner(owner)
{
    installTimelineAccessibility();
    setObjectName(QStringLiteral("timelineContainer"));
    setAccessibleName(VTR("Timeline", "Timeline: accessible name of the timeline"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    m_addOffer = new QToolButton(this);
    m_addOffer->setObjectName(QStringLiteral("timelineAddTimeEntry"));
    m_addOffer->setText(VTR("Add Time Entry", "Timeline: button offered after dragging across an empty stretch"));
    m_addOffer->setAccessibleName(m_addOffer->text());
    m_addOffer->hide();
    // The selection may have been cleared since the button was shown, so it is checked again
    // before the request goes out.
    connect(m_addOffer, &QToolButton::clicked, this, [this] {
        m_addOffer->hide();
        if (m_selection)
            Q_EMIT addRequested(*m_selection);
    });
}

// Elements are not QObjects, so the accessible interfaces registered for them have to be deleted
// by id. An id of 0 means that none was made for that element.
TimelineContainerView::~TimelineContainerView()
{
    for (unsigned id : accessibleIds)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

// Takes over a new set of rows. The order matters: the new timeline is stored before the selected
// element is looked up, and the layout is brought up to date before the pointer's element is
// searched again.
void TimelineContainerView::setTimeline(std::shared_ptr<const PreparedTimeline> timeline)
{
    const bool newRange = !m_timeline || !timeline || !(m_timeline->dateRange == timeline->dateRange);
    m_timeline = std::move(timeline);
    m_hover.reset();
    // The element positions changed; the selection of a range stays, that of an element
    // follows it only when its place is the same.
    if (m_selectedElement) {
        // Looks up the old row and index in the new rows. If an element with another start now
        // sits there, the selection is kept as a plain range that belongs to no element.
        const auto *previous = element(*m_selectedElement);
        if (!previous || !m_selection || previous->startMs != m_selection->startMs())
            m_selectedElement.reset();
    }
    if (newRange) {
        // A button offered for a stretch of another range would sit at a meaningless place.
        m_addOffer->hide();
    }
    resetAccessibleChildren();
    relayout();
    // New rows come often while the tracker records; the pointer keeps its hovered element.
    if (underMouse())
        m_hover = elementAt(mapFromGlobal(QCursor::pos()));
    update();
}

void TimelineContainerView::setOrientation(TimelineOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    // Stored before the layout, which reads it to decide which axis is time.
    m_orientation = orientation;
    relayout();
    update();
}

void TimelineContainerView::setTimeZone(const QTimeZone &zone)
{
    // Positions count in milliseconds, so a zone changes labels and hour marks but not the layout.
    m_zone = zone;
    update();
}

// The smallest scale in use: the whole range fills the viewport less the padding at both ends. A
// day of 86400 seconds in 888 points gives (888 - 24) / 86400 = 0.01.
double TimelineContainerView::fitPixelsPerSecond() const
{
    if (!m_timeline)
        return 0.01;
    const double seconds = double(m_timeline->dateRange.endMs() - m_timeline->dateRange.startMs()) / 1000.0;
    // At least one point, so that a viewport not yet laid out doesn't give a zero or negative
    // scale, by which other methods divide.
    const double length = std::max(1.0, m_owner->viewportPrimaryLength() - 2 * TimelineGeometry().primaryPadding);
    // An empty range has no fitting scale; the maximum avoids a division by zero.
    return seconds > 0 ? length / seconds : maximumPixelsPerSecond;
}

// The zoom is kept relative to the fitting scale, so a resized window keeps its proportion. The
// outer max lets fit win over the maximum: a range so short that fitting it needs more still fills
// the view.
double TimelineContainerView::pixelsPerSecond() const
{
    const double fit = fitPixelsPerSecond();
    return std::max(fit, std::min(maximumPixelsPerSecond, fit * m_zoomScale));
}

// Without a timeline this gives a geometry with a default range and no rows, which relayout can
// still size.
TimelineGeometry TimelineContainerView::geometryNow() const
{
    std::vector<TimelineDimensionConfiguration> rows;
    DateRange range;
    if (m_timeline) {
        range = m_timeline->dateRange;
        for (const auto &row : m_timeline->rows)
            rows.push_back(row.configuration);
    }
    return TimelineGeometry::make(m_orientation, range, std::move(rows), pixelsPerSecond());
}

// Sizes the widget to its content, but at least to the viewport, so the background and the mouse
// area reach the edges. To be called after a change of timeline, orientation, zoom or viewport,
// since the scroll bars' ranges follow this size.
void TimelineContainerView::relayout()
{
    const TimelineGeometry g = geometryNow();
    const QSizeF content = g.contentSize();
    const QSizeF viewport = m_owner->viewport()->size();
    const QSize size(int(std::ceil(std::max(content.width(), viewport.width()))),
                     int(std::ceil(std::max(content.height(), viewport.height()))));
    if (size != this->size())
        resize(size);
}

std::optional<QRectF> TimelineContainerView::rect(const DateRange &range, std::optional<int> inTimelineAtIndex) const
{
    if (!m_timeline)
        return std::nullopt;
    return geometryNow().rect(range, inTimelineAtIndex);
}

// The scroll area moves this widget to negative positions, so -pos() is the viewport's corner in
// its own coordinates: scrolled by 300, pos is -300 and the visible part starts at 300.
QRect TimelineContainerView::visibleRect() const
{
    const QWidget *viewport = m_owner->viewport();
    return QRect(-pos(), viewport->size()).intersected(QRect(QPoint(0, 0), size()));
}

std::optional<DateRange> TimelineContainerView::currentlyVisibleDateRange() const
{
    if (!m_timeline)
        return std::nullopt;
    const TimelineGeometry g = geometryNow();
    const QRect visible = visibleRect();
    const QRectF pc = g.toView(QRectF(visible)); // the swap is its own inverse
    // The edge paddings and a widget wider than its content show points outside the range, so both
    // ends are clamped to it.
    const qint64 from = std::clamp(g.timeAt(pc.left()), g.startMs, g.endMs);
    const qint64 to = std::clamp(g.timeAt(pc.right()), g.startMs, g.endMs);
    return DateRange::fromMilliseconds(from, to);
}

// ensureVisible takes a point and margins, so the rectangle is given as its centre and half its
// size, plus one point for the rounding.
void TimelineContainerView::scrollRectToVisible(const QRectF &r)
{
    m_owner->m_programmaticScroll = true;
    m_owner->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 1, int(r.height() / 2) + 1);
    m_owner->m_programmaticScroll = false;
}

// Zooms so that the range fills the viewport, then scrolls to its start. With 864 usable points,
// two hours ask for 864 / 7200 = 0.12; against a fitting scale of 0.01 the zoom becomes 12. A
// range of no length keeps the present zoom.
void TimelineContainerView::reveal(const DateRange &range)
{
    if (!m_timeline)
        return;
    const double seconds = double(range.endMs() - range.startMs()) / 1000.0;
    if (seconds > 0) {
        const double wanted = (m_owner->viewportPrimaryLength() - 2 * TimelineGeometry().primaryPadding) / seconds;
        m_zoomScale = std::max(1.0, wanted / fitPixelsPerSecond());
    }
    // Comes before the scrolling, because a scroll bar clamps values to its range, which follows
    // the widget's size.
    relayout();
    const TimelineGeometry g = geometryNow();
    m_owner->m_programmaticScroll = true;
    // Stops one padding before the start, so that the range doesn't touch the viewport's edge.
    m_owner->primaryScrollBar()->setValue(int(g.position(range.startMs()) - g.primaryPadding));
    m_owner->m_programmaticScroll = false;
    Q_EMIT zoomChanged();
    update();
}

bool TimelineContainerView::zoomInAvailable() const
{
    // The thousandth of tolerance absorbs rounding in the division and multiplication by fit;
    // without it zooming could seem available at the limit.
    return m_timeline && pixelsPerSecond() < maximumPixelsPerSecond * 0.999;
}

bool TimelineContainerView::zoomOutAvailable() const
{
    return m_timeline && pixelsPerSecond() > fitPixelsPerSecond() * 1.001;
}

// Keeps the instant in the middle of the viewport in place. The unused parameter lets it be called
// with a sender.
void TimelineContainerView::zoomIn(QObject *)
{
    if (zoomInAvailable())
        zoom(zoomStep, m_owner->viewportPrimaryLength() / 2);
}

void TimelineContainerView::zoomOut(QObject *)
{
    if (zoomOutAvailable())
        zoom(1 / zoomStep, m_owner->viewportPrimaryLength() / 2);
}

// viewportPrimary is a distance along time from the viewport's edge, not from the widget's. The
// instant under it is noted at the old scale, then the bar is set so that the same instant lies
// there again at the new one. Near the ends of the range the bar's limits can keep it from getting
// there.
void TimelineContainerView::zoom(double factor, double viewportPrimary)
{
    if (!m_timeline || factor <= 0)
        return;
    const TimelineGeometry before = geometryNow();
    QScrollBar *bar = m_owner->primaryScrollBar();
    // Has to be read before m_zoomScale changes, since the geometry is derived from it.
    const qint64 anchorMs = before.timeAt(bar->value() + viewportPrimary);
    const double fit = fitPixelsPerSecond();
    // Kept inside the zoom limits, so that zooming out after a clamp starts from what is shown.
    m_zoomScale = std::clamp(pixelsPerSecond() * factor, fit, std::max(fit, maximumPixelsPerSecond)) / fit;
    relayout();
    const TimelineGeometry after = geometryNow();
    m_owner->m_programmaticScroll = true;
    bar->setValue(int(std::lround(after.position(anchorMs) - viewportPrimary)));
    m_owner->m_programmaticScroll = false;
    Q_EMIT zoomChanged();
    update();
}

// For callers that set the selection from outside. Setting the same range again does nothing and
// emits nothing, which stops two views that follow each other from going round in circles.
void TimelineContainerView::setSelectionRange(const std::optional<DateRange> &range)
{
    if (range == m_selection)
        return;
    m_selection = range;
    if (!range) {
        m_selectedElement.reset();
        m_addOffer->hide();
    } else if (m_selectedElement) {
        // An element stays selected as long as the new range begins at its start, so an end that
        // has moved on doesn't drop it.
        const auto *e = element(*m_selectedElement);
        if (!e || e->startMs != range->startMs())
            m_selectedElement.reset();
    }
    update();
    Q_EMIT selectionChanged(range, true);
}

void TimelineContainerView::setHighlightRanges(std::vector<DateRange> ranges)
{
    m_highlights = std::move(ranges);
    update();
}

void TimelineContainerView::setEditorRange(const std::optional<DateRange> &range)
{
    m_editorRange = range;
    update();
}

// The present as the application's scheduler tells it. Drawing, hit tests, tooltips and selection
// all take it from here, so that a running element has the same end in each.
qint64 TimelineContainerView::nowMs() const
{
    return Platform::Scheduler::shared().now().toMSecsSinceEpoch();
}

// Goes from a point in the widget to row, lane and time, then searches the row. The row index is
// used only once a lane was found, as both can be -1.
std::optional<TimelineContainerView::Hit> TimelineContainerView::elementAt(const QPointF &point) const
{
    if (!m_timeline)
        return std::nullopt;
    const TimelineGeometry g = geometryNow();
    const QPointF pc = g.toPrimaryCross(point);
    const int row = g.rowAt(pc.y());
    const int lane = g.laneAt(row, pc.y());
    if (lane < 0)
        return std::nullopt;
    const auto &r = m_timeline->rows[std::size_t(row)];
    const qint64 ms = g.timeAt(pc.x());
    // Elements shorter than a point are drawn a point long; take them at that size.
    const qint64 slack = qint64(std::ceil(1000.0 / g.pixelsPerSecond));
    int index = r.elementAt(ms, lane, nowMs());
    if (index < 0)
        index = r.elementAt(ms - slack, lane, nowMs());
    if (index < 0)
        return std::nullopt;
    return Hit{row, index};
}

// Both indices are checked, since a stored hit may be older than the present timeline. The pointer
// belongs to that timeline and must not be kept past a new one.
const AlignedTimelineElement *TimelineContainerView::element(const Hit &hit) const
{
    if (!m_timeline || hit.row < 0 || hit.row >= int(m_timeline->rows.size()))
        return nullptr;
    const auto &elements = m_timeline->rows[std::size_t(hit.row)].elements;
    if (hit.index < 0 || hit.index >= int(elements.size()))
        return nullptr;
    return &elements[std::size_t(hit.index)];
}

// Title, source, location and times on a line each. The source is left out when it only repeats
// the title.
QString TimelineContainerView::toolTip(const Hit &hit) const
{
    const auto *e = element(hit);
    if (!e)
        return {};
    QStringList lines{e->element.title()};
    if (const QString source = e->element.sourceName(); !source.isEmpty() && source != lines.front())
        lines << source;
    if (const QString location = e->element.location(); !location.isEmpty())
        lines << location;
    const qint64 end = e->running ? std::max(e->endMs, nowMs()) : e->endMs;
    lines << timelineTimesDescription(*e, end, m_zone);
    return lines.join(QLatin1Char('\n'));
}

int TimelineContainerView::elementCount() const
{
    int count = 0;
    if (m_timeline)
        for (const auto &row : m_timeline->rows)
            count += int(row.elements.size());
    return count;
}

// Undoes flatIndex by taking whole rows off the index. With rows of 3 and 5 elements, 4 becomes
// row 1, index 1; an index of 8 or more gives nothing.
std::optional<TimelineContainerView::Hit> TimelineContainerView::hitForFlatIndex(int index) const
{
    if (!m_timeline || index < 0)
        return std::nullopt;
    for (int row = 0; row < int(m_timeline->rows.size()); ++row) {
        const int size = int(m_timeline->rows[std::size_t(row)].elements.size());
        if (index < size)
            return Hit{row, index};
        index -= size;
    }
    return std::nullopt;
}

// Counts through the rows in order, as accessible children are numbered. The hit must belong to
// the current timeline; it isn't checked here.
int TimelineContainerView::flatIndex(const Hit &hit) const
{
    int index = 0;
    for (int row = 0; row < hit.row; ++row)
        index += int(m_timeline->rows[std::size_t(row)].elements.size());
    return index + hit.index;
}

// Times first, then the source. The title isn't part of this text.
QString TimelineContainerView::accessibleDescription(const Hit &hit) const
{
    const auto *e = element(hit);
    if (!e)
        return {};
    const qint64 end = e->running ? std::max(e->endMs, nowMs()) : e->endMs;
    QString text = timelineTimesDescription(*e, end, m_zone);
    if (const QString source = e->element.sourceName(); !source.isEmpty())
        text += QStringLiteral(", ") + source;
    return text;
}

// Drops the interfaces made for the old elements and leaves one empty slot for each new one, in
// flatIndex order. It must run after the timeline was replaced, as elementCount reads the new
// rows.
void TimelineContainerView::resetAccessibleChildren()
{
    for (unsigned id : accessibleIds)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    accessibleIds.assign(std::size_t(elementCount()), 0u);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// Paints from back to front: background, rows, highlights, hour marks, elements, then the marks
// that must stay visible above them. Work is limited to the exposed rectangle, whose time span
// picks the elements.
void TimelineContainerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TimelinePalette palette = TimelinePalette::from(this->palette());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette.background);
    if (!m_timeline)
        return;
    const TimelineGeometry g = geometryNow();
    const QRectF exposedPC = g.toView(QRectF(exposed));
    // One more millisecond on both sides makes up for the conversion to whole milliseconds at the
    // edges.
    const qint64 fromMs = g.timeAt(exposedPC.left()) - 1;
    const qint64 toMs = g.timeAt(exposedPC.right()) + 1;
    // Taken from the widget rather than from the rows, so that the lines run to the edge of a view
    // larger than its rows.
    const double crossLength = g.toView(QRectF(QPointF(0, 0), QSizeF(size()))).height();

    // Rows.
    for (int row = 0; row < int(g.rows.size()); ++row)
        if (row % 2 == 1)
            painter.fillRect(g.toView(QRectF(exposedPC.left(), g.rowOffset(row), exposedPC.width(), g.rows[std::size_t(row)].dimension())),
                             palette.rowBackground);

    // Highlighted ranges of the lists' selection.
    for (const auto &range : m_highlights)
        if (const auto r = g.rect(range))
            painter.fillRect(r->adjusted(0, 0, std::max(0.0, 1 - r->width()), 0), palette.highlight);

    // Hour marks with their labels in the header.
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
    painter.setFont(small);
    const QFontMetrics metrics(small);
    // An hour more on both sides, because a label is centred on its mark and can reach into the
    // exposed part from a mark outside it.
    for (const auto &mark : g.hourMarks(m_zone, fromMs - 3600 * 1000, toMs + 3600 * 1000)) {
        const double p = g.position(mark.ms);
        painter.setPen(palette.grid);
        // Both corners come from rectangles passed through toView, which swaps the axes for a
        // vertical timeline. Their sizes don't matter, since only the corners are used.
        painter.drawLine(g.toView(QRectF(p, g.header - 4, 0, crossLength)).topLeft(), g.toView(QRectF(p, crossLength, 0, 0)).topLeft());
        painter.setPen(palette.secondaryText);
        const int textWidth = metrics.horizontalAdvance(mark.label);
        // Centred on their mark, but kept inside the view at both ends.
        if (m_orientation == TimelineOrientation::horizontal) {
            // The inner max keeps the upper limit from falling below zero in a very narrow view,
            // which std::clamp doesn't allow.
            const double x = std::clamp(p - textWidth / 2.0 - 2, 0.0, std::max(0.0, width() - textWidth - 4.0));
            painter.drawText(QRectF(x, 2, textWidth + 4, g.header - 6), Qt::AlignCenter, mark.label);
        } else {
            const double y = std::clamp(p - metrics.height() / 2.0, 0.0, std::max(0.0, height() - double(metrics.height())));
            painter.drawText(QRectF(0, y, g.header - 2, metrics.height()), Qt::AlignRight | Qt::AlignVCenter, mark.label);
        }
    }

    // Elements of the exposed stretch, snapped to whole points. What falls under points already
    // painted in its lane is skipped, and neighbours of one colour that meet are drawn as one
    // rectangle, so a day of short samples costs no more than the points it covers.
    const qint64 now = nowMs();
    // Elements come by start, so within a lane the painting moves forward. Each lane holds back
    // one rectangle, which grows while neighbours of the same colour meet it and is painted when
    // another colour, a gap or the end of the row comes.
    for (int row = 0; row < int(m_timeline->rows.size()); ++row) {
        const auto &r = m_timeline->rows[std::size_t(row)];
        const auto [first, last] = r.overlapping(fromMs, toMs);
        const auto &c = r.configuration;
        struct Pending {
            int from = 0, to = 0; // [from, to) in points along the time axis
            QColor color;
            bool active = false;
            int paintedTo = std::numeric_limits<int>::min();
        };
        std::vector<Pending> pending(std::size_t(std::max(1, c.laneCount)));
        const auto flush = [&](int lane) {
            auto &p = pending[std::size_t(lane)];
            if (!p.active)
                return;
            // The same arithmetic as the row's dimension: the inset, then one lane size and one
            // spacing for each lane before this one.
            const double cross = g.rowOffset(row) + c.inset + lane * (c.laneSize + c.laneSpacing);
            painter.fillRect(g.toView(QRectF(p.from, cross, p.to - p.from, c.laneSize)), p.color);
            p.paintedTo = p.to;
            p.active = false;
        };
        for (std::size_t i = first; i < last; ++i) {
            const auto &e = r.elements[i];
            const qint64 end = e.running ? std::max(e.endMs, now) : e.endMs;
            // Clipped to the shown range, so an entry that began the day before starts at the
            // range's edge.
            const double p0 = g.position(std::max(e.startMs, g.startMs));
            const double p1 = g.position(std::min(end, g.endMs));
            const int from = int(std::floor(p0));
            // At least one point. An element from 10.2 to 10.6 covers point 10, as from is 10 and
            // to is 11; the next one in its lane, from 10.7 to 10.9, gives the same two numbers
            // and is skipped below.
            const int to = std::max(from + 1, int(std::lround(p1)));
            auto &p = pending[std::size_t(e.lane)];
            if (to <= std::max(p.active ? p.to : p.paintedTo, p.paintedTo))
                continue;
            const QColor color = palette.fill(e);
            // Meeting is enough for joining, as from may equal the pending end. Colours must be
            // equal including alpha, so a faded element doesn't join an unfaded one.
            if (p.active && p.color == color && from <= p.to) {
                p.to = to;
                continue;
            }
            flush(e.lane);
            // Starts behind what is already painted. Translucent colours would otherwise add up to
            // a darker point where two rectangles share one.
            p.from = std::max(from, p.paintedTo);
            p.to = to;
            p.color = color;
            p.active = true;
            // Titles need more than 48 points and run along time only in a horizontal timeline.
            const bool titled = to - from > 48 && m_orientation == TimelineOrientation::horizontal;
            const bool preview = e.element.kind() == TimelineElement::Kind::batchTaskPreview;
            if (!titled && !preview)
                continue;
            // The fill has to be on screen before a title or dashed frame is drawn on it. Later
            // elements of the lane begin at paintedTo, so they don't cover it.
            flush(e.lane);
            const QRectF box = g.elementRect(row, e, end);
            if (titled) {
                // Titles inside elements long enough to hold some.
                painter.setPen(color.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white));
                const QRectF textBox = box.adjusted(4, 0, -4, 0).intersected(QRectF(exposed));
                painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(e.element.title(), Qt::ElideRight, int(textBox.width())));
            }
            if (preview) {
                painter.setPen(QPen(palette.text, 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                // Moved in by half a point, so that a line one point wide lies inside the box and
                // on whole points.
                painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
        // The last rectangle of a lane has no later element to push it out.
        for (int lane = 0; lane < int(pending.size()); ++lane)
            flush(lane);
    }

    // The new time entry being edited, the selection, the hovered element.
    if (m_editorRange)
        if (const auto r = g.rect(*m_editorRange, std::optional<int>(0))) {
            // Row 0 is the time entries' row when there is one. The width is filled up to a point,
            // so a range without length still shows.
            painter.setPen(QPen(palette.selectionBorder, 1, Qt::DashLine));
            painter.setBrush(palette.selection);
            painter.drawRect(r->adjusted(0, 0, std::max(0.0, 1 - r->width()), 0));
        }
    if (m_selection)
        if (const auto r = g.rect(*m_selection)) {
            // The selection covers all rows, as no row is given, unlike the range being edited.
            const QRectF box = r->adjusted(0, 0, std::max(0.0, 1 - r->width()), std::max(0.0, 1 - r->height()));
            painter.fillRect(box, palette.selection);
            painter.setPen(QPen(palette.selectionBorder, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    if (m_hover && m_hoverEnabled)
        if (const auto *e = element(*m_hover)) {
            painter.setPen(QPen(palette.hover, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(
                g.elementRect(m_hover->row, *e, e->running ? std::max(e->endMs, now) : e->endMs).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    // Drawn last, so that the line of the present lies over elements and selection, and only when
    // the present falls within the range.
    if (now >= g.startMs && now <= g.endMs) {
        const double p = g.position(now);
        painter.setPen(QPen(palette.currentTime, 1.5));
        painter.drawLine(g.toView(QRectF(p, g.header - 4, 0, 0)).topLeft(), g.toView(QRectF(p, crossLength, 0, 0)).topLeft());
    }
}

// The way by which clicks, keys and the context menu select. Nothing, or a hit that no longer
// exists, clears the selection and tells listeners so. Otherwise the element's range becomes the
// selection and is scrolled into view.
void TimelineContainerView::selectElement(const std::optional<Hit> &hit)
{
    const auto *e = hit ? element(*hit) : nullptr;
    if (!e) {
        m_selectedElement.reset();
        m_selection.reset();
        m_addOffer->hide();
        update();
        Q_EMIT selectionChanged(std::nullopt, true);
        return;
    }
    m_selectedElement = hit;
    const qint64 end = e->running ? std::max(e->endMs, nowMs()) : e->endMs;
    // The selection starts at the element's own start even when that lies before the shown range;
    // setTimeline and setSelectionRange compare with it to recognise the element.
    m_selection = DateRange::fromMilliseconds(e->startMs, end);
    m_addOffer->hide();
    if (const auto r = rect(*m_selection, hit->row))
        scrollRectToVisible(*r);
    update();
    // Emitted once the state is complete, so that listeners reading the selection find the new
    // one.
    Q_EMIT selectionChanged(m_selection, true);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(flatIndex(*hit));
        QAccessible::updateAccessibility(&event);
    }
}

// Moves along time by step or across rows by rowStep; rowStep goes first when both are given. Ends
// and edge rows are clamped, so a key pressed there selects again instead of wrapping round.
void TimelineContainerView::moveSelection(int step, int rowStep)
{
    if (!m_timeline || m_timeline->rows.empty())
        return;
    // Without a selected element it begins in row 0 with index -1, which the last step reads as
    // "none yet".
    Hit hit = m_selectedElement.value_or(Hit{0, -1});
    if (rowStep != 0) {
        // To the element of the next row nearest to the current selection's start.
        const int row = std::clamp(hit.row + rowStep, 0, int(m_timeline->rows.size()) - 1);
        const auto &elements = m_timeline->rows[std::size_t(row)].elements;
        if (elements.empty())
            return;
        const qint64 at = m_selection ? m_selection->startMs() : elements.front().startMs;
        auto it = std::lower_bound(elements.begin(), elements.end(), at,
                                   [](const AlignedTimelineElement &e, qint64 ms) { return e.startMs < ms; });
        // When all elements start earlier, the search ends past the last one, so it steps back to
        // it. The row isn't empty here.
        if (it == elements.end())
            --it;
        selectElement(Hit{row, int(it - elements.begin())});
        return;
    }
    const auto &elements = m_timeline->rows[std::size_t(hit.row)].elements;
    if (elements.empty())
        return;
    // With nothing selected, forward takes the first element and backward the last. Otherwise, of
    // five elements, index 4 and step 1 stay at 4.
    const int index = hit.index < 0 ? (step > 0 ? 0 : int(elements.size()) - 1) : std::clamp(hit.index + step, 0, int(elements.size()) - 1);
    selectElement(Hit{hit.row, index});
}

// Puts the button just after the selection in row 0: to its right in a horizontal timeline, below
// it in a vertical one.
void TimelineContainerView::showAddOffer()
{
    if (!m_selection)
        return;
    const auto r = rect(*m_selection, std::optional<int>(0));
    if (!r)
        return;
    // The size must be settled before the place, which is clamped by it.
    m_addOffer->adjustSize();
    const QSize hint = m_addOffer->size();
    QPoint at = m_orientation == TimelineOrientation::horizontal ? QPoint(int(r->right()) + 4, int(r->top()))
                                                                 : QPoint(int(r->left()), int(r->bottom()) + 4);
    // Keeps the button inside the widget when the selection ends at its edge; the inner max covers
    // a widget smaller than the button.
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - hint.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, height() - hint.height())));
    m_addOffer->move(at);
    m_addOffer->show();
    m_addOffer->raise();
}

// Only notes where the press happened. Whether it becomes a click or a drag is settled by the
// following moves and the release, so nothing is selected yet.
void TimelineContainerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_timeline) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const TimelineGeometry g = geometryNow();
    m_pressPoint = event->position();
    // The time is stored rather than the point, so that the range stays anchored to it if the view
    // scrolls during the drag.
    m_pressMs = std::clamp(g.timeAt(g.primaryOf(event->position())), g.startMs, g.endMs);
    m_pressHit = elementAt(event->position());
    m_dragging = false;
    m_addOffer->hide();
}

void TimelineContainerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressPoint && (event->buttons() & Qt::LeftButton)) {
        // Small movements still count as a click: 2 points across and 1 down add up to 3, below 4.
        // Once a drag has begun the test is skipped, so it can shrink back to nothing.
        if (!m_dragging && (event->position() - *m_pressPoint).manhattanLength() < 4)
            return;
        m_dragging = true;
        const TimelineGeometry g = geometryNow();
        const qint64 ms = std::clamp(g.timeAt(g.primaryOf(event->position())), g.startMs, g.endMs);
        // Ordered by min and max, since a drag may go back before the press.
        m_selection = DateRange::fromMilliseconds(std::min(ms, m_pressMs), std::max(ms, m_pressMs));
        m_selectedElement.reset();
        update();
        // Sends false while the drag goes on; changes made in one step send true.
        Q_EMIT selectionChanged(m_selection, false);
        return;
    }
    const auto hit = elementAt(event->position());
    // Moves arrive for each small step of the pointer, so a repaint is asked for only when another
    // element is under it.
    const bool changed = hit.has_value() != m_hover.has_value() || (hit && (hit->row != m_hover->row || hit->index != m_hover->index));
    if (changed) {
        m_hover = hit;
        if (!hit)
            QToolTip::hideText();
        update();
    }
}

// Ends what the press began. A drag that started on empty ground offers the button; a click
// selects what was pressed, or clears the selection when nothing was.
void TimelineContainerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressPoint) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool dragged = m_dragging;
    const auto pressHit = m_pressHit;
    // Cleared before signals go out, so that a listener that reacts with further events doesn't
    // meet a half-finished press.
    m_pressPoint.reset();
    m_pressHit.reset();
    m_dragging = false;
    if (dragged) {
        if (!pressHit && m_selection && !m_selection->isEmpty())
            showAddOffer();
        return;
    }
    // Uses the element under the press, not the one under the release, which may lie up to a few
    // points away.
    selectElement(pressHit);
    if (pressHit)
        if (const auto *e = element(*pressHit); e && e->element.kind() == TimelineElement::Kind::appActivity)
            Q_EMIT revealRequested(QDateTime::fromMSecsSinceEpoch(m_pressMs, Qt::UTC));
}

void TimelineContainerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Elements other than time entries fall through to the base class, which treats a double click
    // as a press.
    const auto hit = elementAt(event->position());
    if (const auto *e = hit ? element(*hit) : nullptr)
        if (const auto *task = e->element.taskActivity()) {
            // The entry being edited is the selected one, however the clicks arrived.
            m_pressPoint.reset();
            selectElement(hit);
            Q_EMIT editRequested(task->id.rawValue);
            return;
        }
    QWidget::mouseDoubleClickEvent(event);
}

// Offers a menu for recorded time entries; other places, previews included, have none.
void TimelineContainerView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto hit = elementAt(event->pos());
    const auto *e = hit ? element(*hit) : nullptr;
    const auto *task = e ? e->element.taskActivity() : nullptr;
    if (!task)
        return;
    selectElement(hit);
    // Copied before the menu opens. exec runs its own event loop, in which a new timeline may
    // replace the elements and leave task dangling.
    const qint64 id = task->id.rawValue;
    QMenu menu(this);
    menu.setAccessibleName(VTR("Time Entry", "Timeline: accessible name of a time entry's context menu"));
    QAction *edit = menu.addAction(VTR("Edit Time Entry…", "Timeline: context menu item of a time entry"));
    if (menu.exec(event->globalPos()) == edit)
        Q_EMIT editRequested(id);
}

// With Control the wheel zooms around the pointer, otherwise it scrolls along time. The larger of
// the two deltas counts, so a sideways wheel works as well.
void TimelineContainerView::wheelEvent(QWheelEvent *event)
{
    const QPointF delta = event->angleDelta();
    const double amount = std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    if (event->modifiers() & Qt::ControlModifier) {
        // The event's position is in the widget, so the scrolled distance is taken off to get the
        // distance from the viewport's edge that zoom expects.
        const double viewportPrimary = geometryNow().primaryOf(event->position()) - m_owner->primaryScrollBar()->value();
        // A usual wheel notch is 120, which gives the exponent 0.5: two notches make one zoomStep,
        // and turning back undoes them exactly.
        zoom(std::pow(zoomStep, amount / 240.0), viewportPrimary);
        event->accept();
        return;
    }
    // The wheel moves along time in either orientation.
    QScrollBar *bar = m_owner->primaryScrollBar();
    bar->setValue(bar->value() - int(amount));
    // Set here as well as by the scroll bar's signal, which doesn't come when the bar is already
    // at its end.
    m_owner->m_userHasScrolledManually = true;
    Q_EMIT userScrolled();
    event->accept();
}

// Arrow keys follow the screen: the pair along the time axis steps through elements and the other
// pair changes rows, so their meanings swap with the orientation. Keys without a use here go to
// the base class, which lets a parent handle them.
void TimelineContainerView::keyPressEvent(QKeyEvent *event)
{
    const bool horizontal = m_orientation == TimelineOrientation::horizontal;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Taken only when there is something to clear, so that Escape can otherwise still close a
        // surrounding window.
        if (m_selection) {
            setSelectionRange(std::nullopt);
            return;
        }
        break;
    case Qt::Key_Left:
        horizontal ? moveSelection(-1, 0) : moveSelection(0, -1);
        return;
    case Qt::Key_Right:
        horizontal ? moveSelection(1, 0) : moveSelection(0, 1);
        return;
    case Qt::Key_Up:
        horizontal ? moveSelection(0, -1) : moveSelection(-1, 0);
        return;
    case Qt::Key_Down:
        horizontal ? moveSelection(0, 1) : moveSelection(1, 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto *e = m_selectedElement ? element(*m_selectedElement) : nullptr)
            if (const auto *task = e->element.taskActivity()) {
                Q_EMIT editRequested(task->id.rawValue);
                return;
            }
        break;
    case Qt::Key_Plus:
    // Plus often shares a key with the equals sign, so Control works there without Shift.
    case Qt::Key_Equal:
        if (event->modifiers() & Qt::ControlModifier) {
            zoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (event->modifiers() & Qt::ControlModifier) {
            zoomOut();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TimelineContainerView::leaveEvent(QEvent *event)
{
    if (m_hover) {
        m_hover.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

// Handles the events that have no handler of their own: tooltips, touch pinches and a touchpad's
// native zoom. The rest goes to QWidget, which sends it on to the handlers above.
bool TimelineContainerView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto hit = m_hoverEnabled ? elementAt(help->pos()) : std::nullopt;
        if (hit)
            QToolTip::showText(help->globalPos(), toolTip(*hit), this);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
                const QPointF local = mapFromGlobal(pinch->centerPoint().toPoint());
                // scaleFactor is the change since the last event, so multiplying the present zoom
                // by it for each event adds up to the whole pinch.
                zoom(pinch->scaleFactor(), geometryNow().primaryOf(local) - m_owner->primaryScrollBar()->value());
            }
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const double viewportPrimary = geometryNow().primaryOf(gesture->position()) - m_owner->primaryScrollBar()->value();
            // The value is a change relative to 1: 0.1 enlarges by a tenth. At -1 or less the
            // factor isn't positive and zoom ignores it.
            zoom(1 + gesture->value(), viewportPrimary);
            return true;
        }
    }
    return QWidget::event(event);
}

// --- TimelineView

TimelineView::TimelineView(QWidget *parent) : QScrollArea(parent), m_container(new TimelineContainerView(this))
{
    setObjectName(QStringLiteral("timelineView"));
    setAccessibleName(VTR("Timeline", "Timeline: accessible name of the timeline"));
    setFrameShape(QFrame::NoFrame);
    // The container sizes itself in relayout; a resizable widget would have its size set by the
    // scroll area instead.
    setWidgetResizable(false);
    setWidget(m_container);
    // Focus given to the scroll area goes to the container, which handles the keys.
    setFocusProxy(m_container);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Changes while the view is hidden come from layout and not from the user, so they
            // must not stop the initial positioning.
            if (!m_programmaticScroll && isVisible())
                m_userHasScrolledManually = true;
        });
    setOrientation(TimelineOrientation::horizontal);
}

// Allows a scroll bar along time only. The policies are set even when the container finds its
// orientation unchanged, which is what the constructor's call relies on.
void TimelineView::setOrientation(TimelineOrientation orientation)
{
    const bool horizontal = orientation == TimelineOrientation::horizontal;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_container->setOrientation(orientation);
}

std::optional<DateRange> TimelineView::representedRange() const
{
    const auto &timeline = m_container->timeline();
    return timeline ? std::optional<DateRange>(timeline->dateRange) : std::nullopt;
}

// Half a point of tolerance, because a range fitted exactly to the viewport may come out a
// fraction longer through rounding.
bool TimelineView::needsPrimaryScroller() const
{
    return m_container->timeline() && m_container->geometryNow().primaryLength() > viewportPrimaryLength() + 0.5;
}

QScrollBar *TimelineView::primaryScrollBar() const
{
    return orientation() == TimelineOrientation::horizontal ? horizontalScrollBar() : verticalScrollBar();
}

double TimelineView::viewportPrimaryLength() const
{
    return orientation() == TimelineOrientation::horizontal ? viewport()->width() : viewport()->height();
}

double TimelineView::viewportCrossLength() const
{
    return orientation() == TimelineOrientation::horizontal ? viewport()->height() : viewport()->width();
}

// Lays out first, since the viewport may have changed while hidden and the scroll position depends
// on the scale fitted to it.
void TimelineView::hasBecomeVisible()
{
    m_container->relayout();
    scrollToInitialPosition();
}

// Centres the present when the range contains it, else the first element of the first row that has
// one, else the range's start. Once the user has scrolled it does nothing.
void TimelineView::scrollToInitialPosition()
{
    if (m_userHasScrolledManually || !m_container->timeline())
        return;
    const TimelineGeometry g = m_container->geometryNow();
    const qint64 now = m_container->nowMs();
    qint64 target = g.startMs;
    if (now >= g.startMs && now <= g.endMs)
        target = now;
    else
        for (const auto &row : m_container->timeline()->rows)
            if (!row.elements.empty()) {
                // An element may begin before the range, so its start is raised to the range's.
                target = std::max(g.startMs, row.elements.front().startMs);
                break;
            }
    m_programmaticScroll = true;
    // Near the ends of the range the value can fall outside the bar's limits; the bar clamps it,
    // and the target then lies off centre.
    primaryScrollBar()->setValue(int(g.position(target) - viewportPrimaryLength() / 2));
    m_programmaticScroll = false;
}

// The base class goes first. The fitting scale depends on the viewport's length, so the container
// is laid out after each resize.
void TimelineView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_container->relayout();
    const int cross = int(viewportCrossLength());
    // Signals only a changed size across time. Stretching the view along time changes the scale
    // but not the room for rows, so listeners aren't bothered with it.
    if (cross != m_lastCross) {
        m_lastCross = cross;
        m_primaryDimension.accept(Rx::Unit{});
    }
}

} // namespace VantryUI
