/*
 * Lays a widget out from stored pins instead of a layout. pinEdges() finds or creates the
 * EdgePinning object that hangs from the view, merges the new pins into its list and calls
 * apply(), which computes the geometry. Afterwards the event filter calls apply() again when the
 * other widget resizes or moves, or when the view gets another parent.
 */
#include "Vantry/Shell/Layout/EdgePinning.h"

#include <QEvent>

namespace {
const char *const pinningName = "vantryEdgePinning";
}

EdgePinning::EdgePinning(QWidget *view, QWidget *other) : QObject(view), m_view(view), m_other(other)
{
    // The name is how of() finds this object among the view's direct children; the view is its
    // parent and so also deletes it.
    setObjectName(QString::fromLatin1(pinningName));
    other->installEventFilter(this);
    view->installEventFilter(this);
}

EdgePinning *EdgePinning::of(const QWidget *view)
{
    return view ? view->findChild<EdgePinning *>(QString::fromLatin1(pinningName), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<EdgePinning::Pin> EdgePinning::pins(const QWidget *view)
{
    const EdgePinning *pinning = of(view);
    return pinning ? pinning->m_pins : QList<Pin>();
}

bool EdgePinning::isManaged(const QWidget *view)
{
    return of(view) != nullptr;
}

void pinEdges(QWidget *view, QWidget *other, EdgeMask edges, EdgeInsets insets)
{
    if (!view || !other)
        return;
    EdgePinning *pinning = EdgePinning::of(view);
    if (!pinning)
        pinning = new EdgePinning(view, other);
    using Edge = EdgePinning::Edge;
    const auto add = [&](Edge edge, int constant) {
        pinning->m_pins.removeIf([edge](const EdgePinning::Pin &pin) { return pin.edge == edge; });
        pinning->m_pins.append({edge, constant});
    };
    if (edges.contains(EdgeMask::leading()))
        add(Edge::leading, insets.left);
    if (edges.contains(EdgeMask::trailing()))
        add(Edge::trailing, -insets.right);
    if (edges.contains(EdgeMask::top()))
        add(Edge::top, insets.top);
    if (edges.contains(EdgeMask::bottom()))
        add(Edge::bottom, -insets.bottom);
    pinning->apply();
}

void EdgePinning::apply()
{
    if (!m_view || !m_other || m_pins.isEmpty())
        return;
    // The other view's rectangle in the coordinates of the view's parent.
    QRect frame = m_other->rect();
    // A child's geometry is relative to its parent. If that parent is the other widget, its
    // rectangle at 0,0 already fits; otherwise its origin is translated by way of the view's
    // window.
    if (m_view->parentWidget() != m_other.data()) {
        const QPoint origin = m_view->parentWidget()
                                  ? m_other->mapTo(m_view->window(), QPoint()) - m_view->parentWidget()->mapTo(m_view->window(), QPoint())
                                  : m_other->pos();
        frame.moveTopLeft(origin);
    }
    // An axis with one pinned edge takes this size. An empty size falls back to the hint, and an
    // invalid hint of -1 is raised to 0.
    const QSize own = m_view->size().isEmpty() ? m_view->sizeHint().expandedTo(QSize(0, 0)) : m_view->size();
    std::optional<int> leading, trailing, top, bottom;
    for (const Pin &pin : m_pins) {
        switch (pin.edge) {
        case Edge::leading:
            leading = frame.left() + pin.constant;
            break;
        // Left plus width, because QRect::right() is one pixel less. With the other widget 200
        // wide and insets of 10, leading is 10, trailing 190 and the width 180.
        case Edge::trailing:
            trailing = frame.left() + frame.width() + pin.constant;
            break;
        case Edge::top:
            top = frame.top() + pin.constant;
            break;
        case Edge::bottom:
            bottom = frame.top() + frame.height() + pin.constant;
            break;
        }
    }
    QRect g = m_view->geometry();
    if (leading && trailing)
        g = QRect(*leading, g.top(), qMax(0, *trailing - *leading), g.height());
    else if (leading)
        g = QRect(*leading, g.top(), own.width(), g.height());
    else if (trailing)
        g = QRect(*trailing - own.width(), g.top(), own.width(), g.height());
    if (top && bottom)
        g = QRect(g.left(), *top, g.width(), qMax(0, *bottom - *top));
    else if (top)
        g = QRect(g.left(), *top, g.width(), own.height());
    else if (bottom)
        g = QRect(g.left(), *bottom - own.height(), g.width(), own.height());
    if (g != m_view->geometry())
        m_view->setGeometry(g);
}

bool EdgePinning::eventFilter(QObject *watched, QEvent *event)
{
    // A move matters when the other widget is not the view's parent, since its position then feeds
    // into the frame.
    if (watched == m_other && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        apply();
    else if (watched == m_view && event->type() == QEvent::ParentChange)
        apply();
    return QObject::eventFilter(watched, event);
}
