#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include <QEvent>
#include <QPainter>

namespace VantryUI {

SolidBackgroundView::SolidBackgroundView(QWidget *parent)
    : SolidBackgroundView([] { return Appearance::colors.windowBackground(); }, parent)
{
}

SolidBackgroundView::SolidBackgroundView(ColorProvider color, QWidget *parent) : QWidget(parent), m_color(std::move(color))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SolidBackgroundView::setColorProvider(ColorProvider color)
{
    m_color = std::move(color);
    update();
}

QColor SolidBackgroundView::backgroundColor() const
{
    return m_color ? m_color() : Appearance::colors.windowBackground();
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

MainWindowBackgroundView::MainWindowBackgroundView(QWidget *parent)
    : SolidBackgroundView([] { return Appearance::colors.mainWindowBackground(); }, parent)
{
    setObjectName(QStringLiteral("mainWindowBackground"));
}

} // namespace VantryUI
