#include "Vantry/Shell/FadingDivider.h"

#include <QLinearGradient>
#include <QPainter>

FadingDivider::FadingDivider(qreal fadeInEnd, qreal fadeOutStart, qreal maximumInset, QWidget *parent)
    : QWidget(parent), m_fadeInEnd(fadeInEnd), m_fadeOutStart(fadeOutStart), m_maximumInset(maximumInset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FadingDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal w = qMax<qreal>(1, width());
    const qreal in = qMin(m_fadeInEnd, m_maximumInset / w);
    const qreal out = qMax(m_fadeOutStart, 1 - m_maximumInset / w);
    QColor line = palette().color(QPalette::Mid);
    QColor clear = line;
    clear.setAlpha(0);
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(in, line);
    gradient.setColorAt(out, line);
    gradient.setColorAt(1, clear);
    p.fillRect(rect(), gradient);
}
