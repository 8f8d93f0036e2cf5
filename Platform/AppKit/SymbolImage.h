#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace Platform {

// An image named by symbol ("pause.circle"), or the system's own image ("custom.clock.badge.play"),
// or simply an icon. It remembers the name, so tests can ask which symbol a control shows.
// icon() looks the name up in the icon theme and falls back to our own drawings.
class SymbolImage {
public:
    SymbolImage() = default;
    static SymbolImage named(const QString &symbolName, const QString &accessibilityDescription = {});
    static SymbolImage fromIcon(const QIcon &icon);

    bool isNull() const { return m_symbolName.isEmpty() && m_icon.isNull(); }
    QString symbolName() const { return m_symbolName; }
    // Names prefixed "custom." are the system's own images, never looked up in the theme.
    bool isCustom() const;
    QString accessibilityDescription() const { return m_accessibilityDescription; }

    // Point size the caller asked for; 0 leaves it to the control.
    qreal pointSize() const { return m_pointSize; }
    SymbolImage withPointSize(qreal pointSize) const;

    QIcon icon() const;

    // Icon-theme names tried for a symbol, best first (empty for unknown and custom names).
    static QStringList themeNames(const QString &symbolName);
    // Whether we draw the name ourselves (otherwise a generic glyph stands in).
    static bool hasBundledDrawing(const QString &symbolName);
    // Our drawing of the name, or the generic glyph; never a theme icon.
    static QIcon bundledIcon(const QString &symbolName);

    friend bool operator==(const SymbolImage &a, const SymbolImage &b)
    {
        if (a.m_symbolName != b.m_symbolName || a.m_pointSize != b.m_pointSize)
            return false;
        return !a.m_symbolName.isEmpty() || a.m_icon.cacheKey() == b.m_icon.cacheKey();
    }

private:
    QString m_symbolName;
    QString m_accessibilityDescription;
    QIcon m_icon;
    qreal m_pointSize = 0;
};

} // namespace Platform
