/*
 * Paints a widget in one colour taken from a callback at paint time, blended with the window
 * background if a fade is set, and can shrink it to a separator line. The setters store their
 * values and call update; paintEvent reads them through backgroundColor.
 */
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace VantryUI {

SolidBackgroundView::SolidBackgroundView(QWidget *parent)
    : SolidBackgroundView([] { return Appearance::colors.windowBackground(); }, parent)
{
}

SolidBackgroundView::SolidBackgroundView(ColorProvider color, QWidget *parent) : QWidget(parent), m_color(std::move(color))
{
    // With this attribute Qt does not clear the area before painting, so paintEvent has to fill
    // the whole rect or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SolidBackgroundView::setColorProvider(ColorProvider color)
{
    m_color = std::move(color);
    update();
}

QColor SolidBackgroundView::backgroundColor() const
{
    // Calling an empty std::function would throw, so an empty provider falls back to the window
    // background.
    const QColor color = m_color ? m_color() : Appearance::colors.windowBackground();
    return m_fade > 0 ? Appearance::blend(color, Appearance::colors.windowBackground(), m_fade) : color;
}

void SolidBackgroundView::setSeparatorSettings(double thickness, int orientation, int, double fade, int)
{
    m_thickness = thickness;
    m_orientation = orientation;
    m_fade = std::clamp(fade, 0.0, 1.0);
    // Whole pixels, at least one: 0.4 rounds to 0 and becomes 1, 1.5 becomes 2.
    const int pixels = std::max(1, int(std::lround(thickness)));
    if (orientation == 0) {
        // Lifts the limits left by the other direction: a width fixed at 1 for a vertical line
        // would keep a horizontal one from widening.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(pixels);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(pixels);
    }
    update();
}

void SolidBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

void SolidBackgroundView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
}

MainWindowBackgroundView::MainWindowBackgroundView(QWidget *parent) : MainWindowBackgroundView(false, parent) { }

MainWindowBackgroundView::MainWindowBackgroundView(bool, QWidget *parent)
    : SolidBackgroundView([] { return Appearance::colors.mainWindowBackground(); }, parent)
{
    setObjectName(QStringLiteral("mainWindowBackground"));
}

} // namespace VantryUI
