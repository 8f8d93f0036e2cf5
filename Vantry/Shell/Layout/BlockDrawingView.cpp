/*
 * Paints through the stored draw block; without one it paints nothing.
 */
#include "Vantry/Shell/Layout/BlockDrawingView.h"

#include <QPaintEvent>
#include <QPainter>

void BlockDrawingView::paintEvent(QPaintEvent *event)
{
    if (!m_draw)
        return;
    QPainter painter(this);
    m_draw(painter, event->rect());
}
