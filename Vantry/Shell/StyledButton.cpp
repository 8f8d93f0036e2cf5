/*
 * Paints a button by hand: a rounded rectangle with a symbol and a title centred in it as one
 * group. The size hint and the painting each add up the icon, spacing and text widths themselves,
 * so a change to one must be made in the other. The style can switch off the shadow and the
 * border.
 */
#include "Vantry/Shell/StyledButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalInset = 12;
constexpr int verticalInset = 6;
constexpr int labelIconSize = 16;
constexpr int iconSpacing = 6;
// Room around the rectangle for the shadow.
constexpr int margin = 3;
} // namespace

StyledButton::StyledButton(const QString &title, const QString &symbolName, StyledButtonStyle style, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_symbol(Platform::SymbolImage::named(symbolName))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

QSize StyledButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // A title 80 wide gives 16 + 6 + 80 + 24 + 6 = 132.
    const int w = labelIconSize + iconSpacing + fm.horizontalAdvance(text()) + 2 * horizontalInset + 2 * margin;
    const int h = qMax(labelIconSize, fm.height()) + 2 * verticalInset + 2 * margin;
    return {w, h};
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved up by 1 to leave more room below, where the shadow falls. In a button 35 high the
    // shape spans 2 to 31 and its shadow 2 to 33.
    const QRectF shape = QRectF(rect()).adjusted(margin, margin - 1, -margin, -margin - 1);
    const qreal scale = currentScale();
    // Scales about the centre: the last translation acts on the points first. Without the pair,
    // the shape would drift towards the top left corner when shrunk.
    p.translate(shape.center());
    p.scale(scale, scale);
    p.translate(-shape.center());

    QPainterPath path;
    path.addRoundedRect(shape, 6, 6);
    if (!m_style.disableEffects) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.05f);
        QPainterPath cast;
        cast.addRoundedRect(shape.translated(0, 1).adjusted(-1, -1, 1, 1), 7, 7);
        p.fillPath(cast, shadow);
    }
    p.fillPath(path, palette().color(QPalette::Button));
    if (!m_style.disableEffects) {
        QColor border = palette().color(QPalette::Mid);
        border.setAlphaF(0.5f);
        p.setPen(QPen(border, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QPainterPath inner;
        // Half the pen's width, so the line stays inside the filled shape.
        inner.addRoundedRect(shape.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
        p.drawPath(inner);
    }

    const QColor accent = palette().color(QPalette::Highlight);
    const QFontMetrics fm(font());
    const int labelWidth = labelIconSize + iconSpacing + fm.horizontalAdvance(text());
    const qreal left = shape.center().x() - labelWidth / 2.0;
    const QRect iconRect(int(left), int(shape.center().y() - labelIconSize / 2.0), labelIconSize, labelIconSize);
    m_symbol.icon().paint(&p, iconRect);
    p.setPen(accent);
    p.drawText(QRectF(left + labelIconSize + iconSpacing, shape.top(), fm.horizontalAdvance(text()) + 1, shape.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}
