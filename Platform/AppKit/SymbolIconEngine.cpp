/*
 * Renders an SVG text afresh for each paint, after writing the current palette colour into it. The
 * pixmap functions prepare a transparent image and go through paint(), so direct painting and
 * pixmaps look the same.
 */
#include "Platform/AppKit/SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace Platform {

SymbolIconEngine::SymbolIconEngine(QString svgDocument) : m_svg(std::move(svgDocument)) { }

QByteArray SymbolIconEngine::coloured(QIcon::Mode mode) const
{
    const QPalette palette = QGuiApplication::palette();
    QColor colour;
    switch (mode) {
    case QIcon::Disabled:
        colour = palette.color(QPalette::Disabled, QPalette::WindowText);
        break;
    case QIcon::Selected:
        colour = palette.color(QPalette::Active, QPalette::HighlightedText);
        break;
    case QIcon::Normal:
    case QIcon::Active:
        colour = palette.color(QPalette::Active, QPalette::WindowText);
        break;
    }
    QString document = m_svg;
    // HexRgb leaves out alpha, so a translucent palette colour is drawn opaque.
    document.replace(QStringLiteral("currentColor"), colour.name(QColor::HexRgb));
    return document.toUtf8();
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    QSvgRenderer renderer(coloured(mode));
    if (!renderer.isValid())
        return;
    // Glyphs are square, so they are centred in the largest square that fits: in a 30 × 20 area
    // the side is 20 and the left offset 5.
    const int side = qMin(rect.width(), rect.height());
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    renderer.render(painter, square);
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    if (size.isEmpty())
        return {};
    // size is in logical units. For 16 × 16 at scale 2 the pixmap has 32 × 32 pixels, and the
    // device pixel ratio lets paint() keep working in 16 × 16.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QSize SymbolIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int side = qMin(size.width(), size.height());
    return {side, side};
}

QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_svg);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("VantrySymbol");
}

} // namespace Platform
