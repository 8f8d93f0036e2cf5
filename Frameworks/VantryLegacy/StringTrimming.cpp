#include "Frameworks/VantryLegacy/StringTrimming.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace VantryLegacy {

namespace {

constexpr QChar ellipsis(0x2026);

// Offsets (UTF-16) at which grapheme clusters start, plus the end of the text.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype position = 0; position >= 0; position = finder.toNextBoundary())
        boundaries.append(position);
    if (boundaries.isEmpty() || boundaries.constLast() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

} // namespace

QString removingSuffixIfPresent(const QString &text, const QString &suffix)
{
    if (suffix.isEmpty() || !text.endsWith(suffix))
        return text;
    return text.chopped(suffix.size());
}

QString removingPrefixIfPresent(const QString &text, const QString &prefix)
{
    if (prefix.isEmpty() || !text.startsWith(prefix))
        return text;
    return text.mid(prefix.size());
}

QString truncated(const QString &text, int limit, TruncatePosition position)
{
    if (limit <= 0)
        return QString();
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    const qsizetype count = boundaries.size() - 1; // number of clusters
    if (count <= limit)
        return text;

    const qsizetype kept = limit - 1; // one place goes to the ellipsis
    switch (position) {
    case TruncatePosition::head:
        return ellipsis + text.mid(boundaries.at(count - kept));
    case TruncatePosition::middle: {
        const qsizetype front = (kept + 1) / 2;
        const qsizetype back = kept - front;
        return text.left(boundaries.at(front)) + ellipsis + text.mid(boundaries.at(count - back));
    }
    case TruncatePosition::tail:
        break;
    }
    return text.left(boundaries.at(kept)) + ellipsis;
}

} // namespace VantryLegacy
