#pragma once

#include <QString>

#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

namespace VantryUI {

// The text without emoji and whitespace at its end. Counted as emoji: characters shown as emoji
// by default (Emoji_Presentation), pictographs followed by the emoji variation selector U+FE0F or
// joined by U+200D, keycap sequences (0–9, # or * followed by U+20E3), regional-indicator flags,
// skin-tone modifiers, tag sequences, and the joiners and selectors inside them. Pictographs that
// are shown as text by default (©, ®, ™, ❤ without U+FE0F) and plain digits stay.
QString removingTrailingEmojiAndWhitespace(const QString &text);

// The title without prefixOrSuffix standing at its start or end next to one of the separators
// " - ", " – ", " — ", " | ", " • ", " · " or ": " ("Meet – abc-defg-hij" with "Meet" gives
// "abc-defg-hij"; "Report.pdf - Preview" with "Preview" gives "Report.pdf"). Repeated until
// neither end changes; the result is trimmed of whitespace when something was removed.
// Comparisons are exact and case-sensitive. When nothing but prefixOrSuffix remains (the title is
// the word itself, or the word with separators): nothing if alsoRemoveIfFullString, else the title
// unchanged. An empty prefixOrSuffix changes nothing.
std::optional<QString> removingTitlePrefixesAndSuffixes(const QString &title, const QString &prefixOrSuffix, bool alsoRemoveIfFullString);

// The first present result of transform applied to the elements of range in order; later elements
// are not visited. transform answers a std::optional; nothing when no element gives a value.
template <typename Range, typename Transform>
auto firstNonNil(const Range &range, Transform &&transform) -> std::invoke_result_t<Transform &, decltype(*std::begin(range))>
{
    using Result = std::invoke_result_t<Transform &, decltype(*std::begin(range))>;
    for (const auto &element : range) {
        Result result = std::invoke(transform, element);
        if (result)
            return result;
    }
    return Result{};
}

} // namespace VantryUI
