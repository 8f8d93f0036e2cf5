#pragma once

#include <QIconEngine>
#include <QString>

namespace Platform {

// Paints one of our SVG glyphs in the palette's text colour for the icon's mode, so bundled
// images follow light and dark appearance and look disabled where Qt asks for it.
class SymbolIconEngine final : public QIconEngine {
public:
    explicit SymbolIconEngine(QString svgDocument);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override { return m_svg.isEmpty(); }

private:
    QByteArray coloured(QIcon::Mode mode) const;

    QString m_svg;
};

} // namespace Platform
