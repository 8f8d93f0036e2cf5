#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace VantryUI {

// What text carries where the Markdown says nothing: the font, and a colour (none: the
// palette's text colour of the widget that shows it).
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> color;
};

// Rich text (Qt's HTML subset, for labels and text fields) from the small Markdown the
// application's texts use: [links](address), **bold** or __bold__, *emphasis* or _emphasis_,
// backslash escapes, and every line break kept as one. Everything else, headings, lists,
// code marks and markup included, stays literal text; nothing of the input becomes markup
// by accident. A link's address must be a web, mail or application link; others stay text.
QString markdownAttributed(const QString &markdown, const TextAttributes &defaultAttributes = {});

// The same text without markup, links reduced to their titles (for accessible names).
QString markdownPlainText(const QString &markdown);

// A bold title over a message in the secondary colour, centred, for empty lists and charts.
QString emptyStateAttributedString(const QString &title, const QString &message);
// The title that charts and lists without data show.
QString noDataHeading();

} // namespace VantryUI
