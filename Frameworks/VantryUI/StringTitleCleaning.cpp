#include "Frameworks/VantryUI/StringTitleCleaning.h"

#include <QRegularExpression>

#include <array>

namespace VantryUI {

namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t textSelector = 0xFE0E;
constexpr char32_t emojiSelector = 0xFE0F;
constexpr char32_t combiningKeycap = 0x20E3;

// Matches the property expression at offset of text (one code point).
bool hasPropertyAt(const QRegularExpression &expression, const QString &text, qsizetype offset)
{
    return expression.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch();
}

bool isEmojiPresentation(const QString &text, qsizetype offset)
{
    static const QRegularExpression expression(QStringLiteral("\\p{Emoji_Presentation}"), QRegularExpression::UseUnicodePropertiesOption);
    return hasPropertyAt(expression, text, offset);
}

bool isPictographic(const QString &text, qsizetype offset)
{
    static const QRegularExpression expression(QStringLiteral("\\p{Extended_Pictographic}"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return hasPropertyAt(expression, text, offset);
}

// Parts of emoji sequences that never stand for text on their own.
bool isSequencePart(char32_t c)
{
    return c == zeroWidthJoiner || c == textSelector || c == emojiSelector || c == combiningKeycap
           || (c >= 0x1F3FB && c <= 0x1F3FF)  // skin-tone modifiers
           || (c >= 0x1F1E6 && c <= 0x1F1FF)  // regional indicators
           || (c >= 0xE0020 && c <= 0xE007F); // tags
}

bool isKeycapBase(char32_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'#' || c == u'*';
}

struct CodePoint {
    char32_t value = 0;
    qsizetype start = 0;
};

// The code point that ends just before end.
CodePoint codePointBefore(const QString &text, qsizetype end)
{
    const QChar last = text.at(end - 1);
    if (last.isLowSurrogate() && end >= 2 && text.at(end - 2).isHighSurrogate())
        return {QChar::surrogateToUcs4(text.at(end - 2), last), end - 2};
    return {last.unicode(), end - 1};
}

const std::array<QString, 7> &titleSeparators()
{
    static const std::array<QString, 7> separators = {
        QStringLiteral(" - "),      QStringLiteral(" \u2013 "), QStringLiteral(" \u2014 "), QStringLiteral(" | "),
        QStringLiteral(" \u2022 "), QStringLiteral(" \u00B7 "), QStringLiteral(": "),
    };
    return separators;
}

} // namespace

QString removingTrailingEmojiAndWhitespace(const QString &text)
{
    qsizetype end = text.size();
    // What follows the code point being looked at (already removed), to recognise sequences.
    char32_t following = 0;
    char32_t afterFollowing = 0;
    while (end > 0) {
        const CodePoint cp = codePointBefore(text, end);
        bool remove = false;
        if (QChar::isSpace(cp.value) || isSequencePart(cp.value) || isEmojiPresentation(text, cp.start)) {
            remove = true;
        } else if (isKeycapBase(cp.value)) {
            remove = following == combiningKeycap || (following == emojiSelector && afterFollowing == combiningKeycap);
        } else if (isPictographic(text, cp.start)) {
            remove = following == emojiSelector || following == zeroWidthJoiner || (following >= 0x1F3FB && following <= 0x1F3FF);
        }
        if (!remove)
            break;
        afterFollowing = following;
        following = cp.value;
        end = cp.start;
    }
    return end == text.size() ? text : text.left(end);
}

std::optional<QString> removingTitlePrefixesAndSuffixes(const QString &title, const QString &prefixOrSuffix, bool alsoRemoveIfFullString)
{
    if (prefixOrSuffix.isEmpty())
        return title;

    QString remaining = title.trimmed();
    bool removed = false;
    for (bool changed = true; changed;) {
        changed = false;
        for (const QString &separator : titleSeparators()) {
            // Padding with a blank lets a separator at the very end or start count ("Meet -").
            const QString padEnd = remaining + u' ';
            if (padEnd.startsWith(prefixOrSuffix + separator)) {
                remaining = padEnd.mid(prefixOrSuffix.size() + separator.size()).trimmed();
                changed = true;
            }
            const QString padStart = u' ' + remaining;
            if (padStart.endsWith(separator + prefixOrSuffix)) {
                remaining = padStart.chopped(separator.size() + prefixOrSuffix.size()).trimmed();
                changed = true;
            }
        }
        removed = removed || changed;
    }

    if (remaining.isEmpty() || remaining == prefixOrSuffix) {
        if (alsoRemoveIfFullString)
            return std::nullopt;
        return title;
    }
    return removed ? remaining : title;
}

} // namespace VantryUI
