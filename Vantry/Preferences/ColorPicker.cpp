/*
 * Draws the colours as circles in a row and turns a click's horizontal position back into an
 * index. Size hint, painting and hit test must use the same step of swatch plus spacing.
 */
#include "Vantry/Preferences/ColorPicker.h"

#include <QMouseEvent>
#include <QPainter>

ColorPicker::ColorPicker(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ColorPicker::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    updateGeometry();
    update();
}

void ColorPicker::setInteractionEnabled(bool enabled)
{
    m_interactionEnabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ColorPicker::sizeHint() const
{
    const int count = int(m_colors.size());
    // Three colours need 3 * 16 + 2 * 4 = 56 pixels; qMax keeps an empty list at width 0.
    return QSize(count * swatchSize + qMax(0, count - 1) * spacing, swatchSize);
}

void ColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_colors.size(); ++i) {
        painter.setBrush(m_colors.at(i));
        painter.drawEllipse(QRectF(i * (swatchSize + spacing), 0, swatchSize, swatchSize));
    }
}

void ColorPicker::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactionEnabled) {
        event->ignore();
        return;
    }
    // Each step is 20 pixels wide, so the gap belongs to the swatch before it: x = 17 gives 0, x =
    // 45 gives 2.
    const int index = int(event->position().x()) / (swatchSize + spacing);
    if (index >= 0 && index < m_colors.size())
        Q_EMIT colorPicked(index);
}
