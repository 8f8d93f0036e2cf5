#pragma once

#include <QString>

namespace VantryLegacy {

// The text without the given ending when it ends with it (case-sensitive), else unchanged.
// An empty ending changes nothing.
QString removingSuffixIfPresent(const QString &text, const QString &suffix);
// The text without the given beginning when it starts with it (case-sensitive), else unchanged.
QString removingPrefixIfPresent(const QString &text, const QString &prefix);

// Where truncated() cuts a text that is too long: keep the end, keep both ends, or keep the start.
enum class TruncatePosition {
    head = 0,
    middle = 1,
    tail = 2,
};

// The text cut to at most limit user-perceived characters (grapheme clusters: an emoji sequence or
// a letter with its combining marks counts once and is never split), the cut marked by "…", which
// counts towards the limit. A text within the limit comes back unchanged; a limit of 0 or less
// gives the empty text.
//   head:   "…" followed by the end of the text
//   middle: the start, "…", the end (the start gets the extra character when the split is uneven)
//   tail:   the start of the text followed by "…"
QString truncated(const QString &text, int limit, TruncatePosition position);

} // namespace VantryLegacy
