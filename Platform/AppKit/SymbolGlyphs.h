#pragma once

#include <QString>

#include <optional>

namespace Platform {

// Our own line drawings for symbol names, used when the icon theme has nothing better and for
// the system's own "custom." images. A name is drawn from a base glyph and the usual suffixes:
// ".circle" (enclosed), ".slash" (struck through), ".badge.<glyph>" (small glyph at the corner),
// ".badge" (a dot), ".fill" (drawn as the outline), and a leading number ("7.calendar").
// Drawings are SVG on a 24 × 24 grid in "currentColor", which the icon engine replaces.
class SymbolGlyphs {
public:
    SymbolGlyphs() = delete;

    // The SVG document for name, or nullopt when no drawing fits it.
    static std::optional<QString> svg(const QString &name);
    // A neutral drawing for names that have none: a rounded square with a dot.
    static QString genericSvg();
};

} // namespace Platform
