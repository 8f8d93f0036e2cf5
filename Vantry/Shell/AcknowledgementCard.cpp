/*
 * Paints a card by hand and reports pointer movement to whoever holds it. Entering and leaving
 * merely emit a signal with the entry's id; the look changes when the holder answers through
 * setHovered(), which schedules a repaint. Painting works out its geometry from the widget's
 * rectangle and the font metrics, without child widgets or layouts. A left release inside the card
 * opens the entry's link.
 */
#include "Vantry/Shell/AcknowledgementCard.h"

#include "Platform/AppKit/Appearance.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/AppKit/Workspace.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int inset = 16;
constexpr int circleSize = 44;
constexpr int iconTextSpacing = 12;
constexpr int cardMinimumHeight = 76;

QFont nameFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont creditFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

// Replaces the alpha instead of multiplying it, so a caller that wants a share of an existing
// alpha has to work that out first.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

AcknowledgementCard::AcknowledgementCard(Acknowledgement acknowledgement, bool isHovered, QWidget *parent)
    : QWidget(parent), m_acknowledgement(std::move(acknowledgement)), m_isHovered(isHovered)
{
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(cardMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (isLink()) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(m_acknowledgement.url->toString());
    }
    setAccessibleName(m_acknowledgement.name);
}

void AcknowledgementCard::setHovered(bool hovered)
{
    // The view calls this on all its cards at each hover change; the early return limits the
    // repaints to cards whose state differs.
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    update();
}

QSize AcknowledgementCard::sizeHint() const
{
    return {260, cardMinimumHeight};
}

QSize AcknowledgementCard::minimumSizeHint() const
{
    // The tiny width lets a layout squeeze the card far below its preferred 260; the name is then
    // elided and the credit wraps.
    return {10, cardMinimumHeight};
}

void AcknowledgementCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor accent = pal.color(QPalette::Highlight);
    const bool dark = Platform::Appearance::nameFor(pal) == Platform::Appearance::Name::Dark;

    // Room for the shadow and the hover scale inside the widget.
    const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -8);
    p.save();
    if (m_isHovered) {
        // Scales about the card's centre by moving the origin there and back. At a widget width of
        // 260 the card is 252 wide, so 2 percent adds about 2.5 pixels on each side, less than the
        // 4 pixel margin.
        p.translate(card.center());
        p.scale(1.02, 1.02);
        p.translate(-card.center());
    }

    const qreal shadowOffset = m_isHovered ? 4 : 2;
    const qreal shadowRadius = m_isHovered ? 8 : 4;
    const QColor shadow = withAlpha(Qt::black, dark ? 0.30 : 0.08);
    // Three stacked shapes with a third of the alpha each imitate a blur: the middle is covered by
    // all three, the rim by the largest alone. At radius 4 the spreads are about 1.3, 2.7 and 4,
    // half of it on each side.
    for (int i = 1; i <= 3; ++i) {
        QPainterPath blur;
        const qreal spread = shadowRadius * i / 3.0;
        blur.addRoundedRect(card.translated(0, shadowOffset).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2), 12 + spread / 2,
                            12 + spread / 2);
        p.fillPath(blur, withAlpha(shadow, shadow.alphaF() / 3));
    }

    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    // The base colour goes down first, so that the shadow does not shine through the translucent
    // tint painted over it.
    p.fillPath(shape, pal.color(QPalette::Base));
    p.fillPath(shape, m_isHovered ? withAlpha(accent, 0.08) : withAlpha(pal.color(QPalette::Base), 0.70));
    const qreal borderWidth = m_isHovered ? 1.5 : 0.5;
    const QColor border = m_isHovered ? withAlpha(accent, 0.30) : withAlpha(pal.color(QPalette::Mid), 0.50);
    // The border lies inside the card's edge.
    QPainterPath inner;
    // A pen is centred on its path, so the path moves in by half the width: 0.75 for the hovered
    // border of 1.5.
    inner.addRoundedRect(card.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), 12, 12);
    p.setPen(QPen(border, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);

    const QRectF content = card.adjusted(inset, inset, -inset, -inset);
    const QFont nf = nameFont(font());
    const QFont cf = creditFont(font());
    const QFontMetrics nm(nf);
    const QFontMetrics cm(cf);
    // At a widget width of 260 the content is 220 wide, which leaves 220 - 44 - 12 = 164 for the
    // text.
    const qreal textWidth = content.width() - circleSize - iconTextSpacing;
    QString credit;
    qreal creditHeight = 0;
    if (m_acknowledgement.copyright) {
        credit = *m_acknowledgement.copyright;
        // Measured in a box 1000 high so that wrapping is not cut short, then capped at two lines;
        // drawing clips whatever exceeds that.
        creditHeight = qMin<qreal>(2 * cm.lineSpacing(),
                                   cm.boundingRect(QRect(0, 0, int(textWidth), 1000), Qt::TextWordWrap, credit).height());
    }
    const qreal textHeight = nm.height() + (credit.isEmpty() ? 0 : 6 + creditHeight);
    const qreal rowHeight = qMax<qreal>(circleSize, textHeight);
    // Centres the row even when it is taller than the content. At the minimum height of 76 the
    // content starts at 18 and is 34 high, so a 44 high row starts at 18 - 5 = 13 and takes the
    // same amount from both insets.
    const qreal top = content.top() + (content.height() - rowHeight) / 2;

    const QRectF circle(content.left(), top, circleSize, circleSize);
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, withAlpha(accent, 0.15));
    gradient.setColorAt(1, withAlpha(accent, 0.05));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(circle);
    const QIcon icon = Platform::SymbolImage::named(iconSymbolName()).withPointSize(20).icon();
    const QRect glyph(int(circle.center().x() - 11), int(circle.center().y() - 11), 22, 22);
    icon.paint(&p, glyph);

    const qreal textLeft = circle.right() + iconTextSpacing;
    p.setPen(pal.color(QPalette::Text));
    p.setFont(nf);
    p.drawText(QRectF(textLeft, top, textWidth, nm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nm.elidedText(m_acknowledgement.name, Qt::ElideRight, int(textWidth)));
    if (!credit.isEmpty()) {
        p.setPen(pal.color(QPalette::PlaceholderText));
        p.setFont(cf);
        p.drawText(QRectF(textLeft, top + nm.height() + 6, textWidth, creditHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   credit);
    }
    p.restore();
}

void AcknowledgementCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT hoverEntered(m_acknowledgement.id);
}

void AcknowledgementCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT hoverExited(m_acknowledgement.id);
}

void AcknowledgementCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release can arrive with the pointer outside after a press inside, so the rectangle test
    // lets the user cancel by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_acknowledgement.url) {
        Platform::Workspace::shared().open(*m_acknowledgement.url);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
