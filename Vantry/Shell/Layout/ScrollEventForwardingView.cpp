/*
 * Passes the same event object on, so the target's accept or ignore is recorded in it.
 */
#include "Vantry/Shell/Layout/ScrollEventForwardingView.h"

#include <QCoreApplication>
#include <QWheelEvent>

void ScrollEventForwardingView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollEventTarget) {
        QCoreApplication::sendEvent(m_scrollEventTarget, event);
        return;
    }
    QWidget::wheelEvent(event);
}
