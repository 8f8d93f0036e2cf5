#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"
#include "Frameworks/VantryLegacy/StringMatching.h"
#include "Frameworks/VantryLegacy/StringTrimming.h"
#include "Frameworks/VantryUI/StringTitleCleaning.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <vector>

using namespace VantryLegacy;

namespace {

QString u(const char8_t *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

// ---- matches / firstMatch ----------------------------------------------------------------------

TEST(StringMatching, MatchesAnywhereUnlessThePatternAnchors)
{
    struct Case {
        const char *pattern;
        const char *text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"\\d\\d:\\d\\d", "call 12:34 left", true},
        {"^\\d?\\d?:?\\d\\d:\\d\\d$", "12:34", true},
        {"^\\d?\\d?:?\\d\\d:\\d\\d$", "1:02:03", true},
        {"^\\d?\\d?:?\\d\\d:\\d\\d$", "1:2:03", false},
        {"^Slack(?:\\s+\\[[^\\]]+\\])?$", "Slack [Beta]", true},
        {"^Slack(?:\\s+\\[[^\\]]+\\])?$", "Slack [Beta] x", false},
        {"x", "", false},
        {"^$", "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matches(QString::fromUtf8(c.text), re(QString::fromUtf8(c.pattern))), c.expected) << c.pattern << " on " << c.text;
}

TEST(StringMatching, BrokenOrAbsentExpressionMatchesNothing)
{
    const QRegularExpression broken(QStringLiteral("(unclosed"));
    ASSERT_FALSE(broken.isValid());
    EXPECT_FALSE(matches(QStringLiteral("(unclosed"), broken));
    EXPECT_FALSE(firstMatch(QStringLiteral("(unclosed"), broken).has_value());
    EXPECT_FALSE(matches(QStringLiteral("anything"), std::optional<QRegularExpression>()));
    EXPECT_FALSE(firstMatch(QStringLiteral("anything"), std::optional<QRegularExpression>()).has_value());
    EXPECT_EQ(replacing(QStringLiteral("keep"), broken, QStringLiteral("x")), QStringLiteral("keep"));
    EXPECT_FALSE(matches(QStringLiteral("a"), QStringLiteral("[")));
    EXPECT_TRUE(matches(QStringLiteral("a1"), QStringLiteral("\\d")));
}

TEST(StringMatching, AnchoredOptionOnlyMatchesAtTheStart)
{
    const QRegularExpression word = re(QStringLiteral("\\w+"));
    EXPECT_TRUE(matches(QStringLiteral(" ab"), word));
    EXPECT_FALSE(matches(QStringLiteral(" ab"), word, MatchingOption::Anchored));
    EXPECT_TRUE(matches(QStringLiteral("ab "), word, MatchingOption::Anchored));
}

TEST(StringMatching, FirstMatchGivesCaptureRangesInUtf16Units)
{
    // An emoji (two UTF-16 units) before the capture moves its range by two.
    const QString title = u(u8"😀 | Standup | 12:34");
    const auto match = firstMatch(title, re(QStringLiteral("^(.*) \\| (.*) \\| (\\d+:\\d\\d)$")));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->captured(1), u(u8"😀"));
    EXPECT_EQ(match->capturedStart(1), 0);
    EXPECT_EQ(match->capturedLength(1), 2);
    EXPECT_EQ(match->capturedStart(2), 5);
    EXPECT_EQ(title.mid(match->capturedStart(2), match->capturedLength(2)), QStringLiteral("Standup"));
    EXPECT_FALSE(firstMatch(QStringLiteral("no bars"), re(QStringLiteral("\\|"))).has_value());
}

TEST(StringMatching, ReplacingExpandsTemplates)
{
    struct Case {
        const char *pattern;
        const char *text;
        const char *replacement;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"^Adobe After Effects \\d+ - ", "Adobe After Effects 2024 - /p/a.aep", "", "/p/a.aep"},
        {"(\\w+)@(\\w+)", "ann@host bob@box", "$2:$1", "host:ann box:bob"},
        {"a", "banana", "\\$1", "b$1n$1n$1"},
        {"a", "banana", "\\\\", "b\\n\\n\\"},
        {"(a)", "cat", "$0$1", "caat"},
        {"(a)", "cat", "$12", "ca2t"}, // group 12 does not exist: $1 followed by "2"
        {"(a)", "cat", "$9", "ct"},    // a single digit names the group even when it does not exist
        {"(a)|(b)", "ab", "[$2]", "[][b]"},
        {"(a)", "cat", "$", "c$t"},
        {"x*", "ab", "-", "-a-b-"},
        {"z", "abc", "-", "abc"},
        {"\u00e9", "caf\u00e9 caf\u00e9", "e", "cafe cafe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replacing(QString::fromUtf8(c.text), re(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.pattern << " on " << c.text << " with " << c.replacement;
}

// ---- suffix / prefix / truncation ------------------------------------------------------------------

TEST(StringTrimming, RemovesOnlyAnExactEnding)
{
    struct Case {
        const char *text;
        const char *affix;
        const char *withoutSuffix;
        const char *withoutPrefix;
    };
    const std::vector<Case> cases = {
        {"Friends - Discord", " - Discord", "Friends", "Friends - Discord"},
        {"Friends - discord", " - Discord", "Friends - discord", "Friends - discord"},
        {" - Discord", " - Discord", "", ""},
        {"Slack Helper (Renderer)", " (Renderer)", "Slack Helper", "Slack Helper (Renderer)"},
        {"/room", "/", "/room", "room"},
        {"abc", "", "abc", "abc"},
        {"", "x", "", ""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString affix = QString::fromUtf8(c.affix);
        EXPECT_EQ(removingSuffixIfPresent(text, affix), QString::fromUtf8(c.withoutSuffix)) << c.text;
        EXPECT_EQ(removingPrefixIfPresent(text, affix), QString::fromUtf8(c.withoutPrefix)) << c.text;
    }
}

TEST(StringTrimming, TruncatesToTheLimitCountingTheEllipsis)
{
    const QString eighty = QString(80, u'n');
    const QString cut = truncated(eighty, 50, TruncatePosition::tail);
    EXPECT_EQ(cut.size(), 50);
    EXPECT_EQ(cut, QString(49, u'n') + QChar(0x2026));

    struct Case {
        const char8_t *text;
        int limit;
        TruncatePosition position;
        const char8_t *expected;
    };
    const std::vector<Case> cases = {
        {u8"abcdefghij", 10, TruncatePosition::tail, u8"abcdefghij"},
        {u8"abcdefghij", 5, TruncatePosition::tail, u8"abcd…"},
        {u8"abcdefghij", 5, TruncatePosition::head, u8"…ghij"},
        {u8"abcdefghij", 5, TruncatePosition::middle, u8"ab…ij"},
        {u8"abcdefghij", 6, TruncatePosition::middle, u8"abc…ij"},
        {u8"abcdefghij", 1, TruncatePosition::tail, u8"…"},
        {u8"abcdefghij", 0, TruncatePosition::tail, u8""},
        {u8"abcdefghij", -3, TruncatePosition::head, u8""},
        {u8"", 5, TruncatePosition::tail, u8""},
        // Emoji (surrogate pairs, joined sequences) and combining marks count once and stay whole.
        {u8"😀😀😀😀", 3, TruncatePosition::tail, u8"😀😀…"},
        {u8"👨‍👩‍👧x👨‍👩‍👧y", 3, TruncatePosition::tail, u8"👨‍👩‍👧x…"},
        {u8"e\u0301e\u0301e\u0301e\u0301", 3, TruncatePosition::head, u8"…e\u0301e\u0301"},
        {u8"e\u0301e\u0301e\u0301", 3, TruncatePosition::tail, u8"e\u0301e\u0301e\u0301"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(truncated(u(c.text), c.limit, c.position), u(c.expected))
            << reinterpret_cast<const char *>(c.text) << " limit " << c.limit << " position " << int(c.position);
}

// ---- invisible control characters ----------------------------------------------------------------

TEST(StringSanitizing, RemovesInvisibleControlCharacters)
{
    struct Case {
        const char8_t *text;
        const char8_t *expected;
    };
    const std::vector<Case> cases = {
        {u8"", u8""},
        {u8"plain", u8"plain"},
        {u8"\u200eJane Doe\u200f", u8"Jane Doe"},                 // direction marks
        {u8"\u202aabc\u202c \u2066x\u2069", u8"abc x"},           // embeddings and isolates
        {u8"\ufeffBOM\u200b zero\u2060width", u8"BOM zerowidth"}, // BOM, zero-width space, word joiner
        {u8"soft\u00adhyphen", u8"softhyphen"},
        {u8"bell\u0007 null\u0001 del\u007f c1\u0085", u8"bell null del c1"},
        {u8"tab\tnew\nline\r", u8"tab\tnew\nline\r"},                   // whitespace controls stay
        {u8"👨‍👩‍👧 family", u8"👨‍👩‍👧 family"}, // zero-width joiner inside emoji stays
        {u8"می\u200cخواهم", u8"می\u200cخواهم"},                         // zero-width non-joiner stays
        {u8"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",
         u8"🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"},
        {u8"cafe\u0301 😀", u8"cafe\u0301 😀"}, // combining mark, surrogate pair
        {u8"\U0001D173music", u8"music"},     // a format character outside the BMP
    };
    for (const Case &c : cases)
        EXPECT_EQ(VantryDatabase::removingInvisibleControlCharacters(u(c.text)), u(c.expected)) << reinterpret_cast<const char *>(c.text);
}

TEST(StringSanitizing, KeepsALoneSurrogate)
{
    QString text = QStringLiteral("a");
    text += QChar(0xD83D);
    text += QStringLiteral("\u200eb");
    QString expected = QStringLiteral("a");
    expected += QChar(0xD83D);
    expected += u'b';
    EXPECT_EQ(VantryDatabase::removingInvisibleControlCharacters(text), expected);
}

// ---- trailing emoji ----------------------------------------------------------------------------------

TEST(StringTitleCleaning, RemovesTrailingEmojiAndWhitespace)
{
    struct Case {
        const char8_t *text;
        const char8_t *expected;
    };
    const std::vector<Case> cases = {
        {u8"", u8""},
        {u8"   ", u8""},
        {u8"general | Acme 😀 ", u8"general | Acme"},
        {u8"Acme 👍🏽", u8"Acme"},      // skin-tone modifier
        {u8"Acme 👨‍💻", u8"Acme"},   // joined sequence
        {u8"Acme ❤️‍🔥", u8"Acme"}, // text-default pictograph made emoji, then joined
        {u8"Acme 🇩🇪🇫🇷", u8"Acme"},          // flags
        {u8"Acme 1️⃣", u8"Acme"},       // keycap
        {u8"Acme #\u20e3", u8"Acme"},
        {u8"Acme 😀 x", u8"Acme 😀 x"},   // emoji not at the end stays
        {u8"Room 42", u8"Room 42"},     // digits are not emoji
        {u8"Room 2\ufe0f", u8"Room 2"}, // a selector alone does not make a keycap
        {u8"Acme™", u8"Acme™"},         // text-style pictographs stay
        {u8"Love ❤", u8"Love ❤"},
        {u8"Love ❤️", u8"Love"},
        {u8"Tabs\t\u00a0\n", u8"Tabs"}, // any white space, no-break space included
        {u8"😀😀", u8""},
        {u8"e\u0301 ", u8"e\u0301"}, // combining mark stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(VantryUI::removingTrailingEmojiAndWhitespace(u(c.text)), u(c.expected)) << reinterpret_cast<const char *>(c.text);
}

// ---- title prefixes and suffixes -------------------------------------------------------------------

TEST(StringTitleCleaning, RemovesTheWordBesideSeparators)
{
    struct Case {
        const char8_t *title;
        const char8_t *word;
        bool alsoRemoveIfFullString;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {u8"Meet – abc-defg-hij", u8"Meet", true, u(u8"abc-defg-hij")},
        {u8"Meet - abc-defg-hij", u8"Meet", true, u(u8"abc-defg-hij")},
        {u8"Weekly sync - Google Chrome", u8"Google Chrome", true, u(u8"Weekly sync")},
        {u8"Google Chrome | Weekly sync", u8"Google Chrome", true, u(u8"Weekly sync")},
        {u8"Meet: Planning — Meet", u8"Meet", true, u(u8"Planning")}, // both ends
        {u8"Meet - Meet - x", u8"Meet", true, u(u8"x")},              // repeated
        {u8"Meeting - x", u8"Meet", true, u(u8"Meeting - x")},        // whole word only
        {u8"Planning · Meet", u8"Meet", true, u(u8"Planning")},
        {u8"Planning • Meet", u8"Meet", true, u(u8"Planning")},
        {u8"meet - x", u8"Meet", true, u(u8"meet - x")}, // case-sensitive
        {u8"x Meet y", u8"Meet", true, u(u8"x Meet y")}, // no separator: untouched
        {u8"Meet", u8"Meet", true, std::nullopt},
        {u8"Meet", u8"Meet", false, u(u8"Meet")},
        {u8"Meet - ", u8"Meet", true, std::nullopt},
        {u8"  Meet  ", u8"Meet", true, std::nullopt},
        {u8"/p/a.aep", u8"/p/a.aep", true, std::nullopt},
        {u8"/p/a.aep - Comp 1", u8"/p/a.aep", true, u(u8"Comp 1")},
        {u8"", u8"Meet", true, std::nullopt},
        {u8"", u8"Meet", false, u(u8"")},
        {u8"Anything", u8"", true, u(u8"Anything")},
        {u8"😀 Call - Zoom", u8"Zoom", true, u(u8"😀 Call")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VantryUI::removingTitlePrefixesAndSuffixes(u(c.title), u(c.word), c.alsoRemoveIfFullString), c.expected)
            << reinterpret_cast<const char *>(c.title) << " without " << reinterpret_cast<const char *>(c.word);
}

// ---- firstNonNil -------------------------------------------------------------------------------------

TEST(StringTitleCleaning, FirstNonNilStopsAtTheFirstPresentResult)
{
    const QStringList titles = {QString(), QStringLiteral("first"), QStringLiteral("second")};
    int visited = 0;
    const auto title = VantryUI::firstNonNil(titles, [&](const QString &t) -> std::optional<QString> {
        ++visited;
        if (t.isNull())
            return std::nullopt;
        return t;
    });
    EXPECT_EQ(title, QStringLiteral("first"));
    EXPECT_EQ(visited, 2); // the later element is never asked

    // A present but empty result counts as present.
    const auto empty = VantryUI::firstNonNil(QStringList{QStringLiteral(""), QStringLiteral("x")},
                                             [](const QString &t) { return std::optional<QString>(t); });
    EXPECT_EQ(empty, QStringLiteral(""));

    const std::vector<int> none;
    EXPECT_FALSE(VantryUI::firstNonNil(none, [](int v) { return std::optional<int>(v); }).has_value());
    const std::vector<int> odd = {2, 4, 6};
    EXPECT_FALSE(VantryUI::firstNonNil(odd, [](int v) { return v % 2 ? std::optional<int>(v) : std::nullopt; }).has_value());
}
