/*
 * Runs small Markdown strings through the renderer and compares both results, the HTML and the
 * plain text, with exact expected strings. A table of cases drives one parameterised test, and a
 * helper strips the styling span first, so the table holds just the part that depends on the
 * Markdown. Separate tests look at that span's font and colour, and at a text field that renders
 * Markdown, fills in a support link and passes an activated link to the workspace. The workspace
 * used there records its calls, which lets the test read back the address.
 */
#include "Frameworks/VantryUI/Views/Markdown.h"

#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/AppKit/RecordingWorkspace.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// The rendered body without the outer span that carries the default attributes.
QString body(const QString &markdown)
{
    // The anchors and the greedy group take the last closing span as the outer one, so a span
    // inside the body would stay in the capture. The option lets the group run across newlines.
    static const QRegularExpression outer(QStringLiteral("^<span style=\"[^\"]*\">(.*)</span>$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QString html = VantryUI::markdownAttributed(markdown);
    const auto match = outer.match(html);
    // Without a match the whole HTML comes back behind a marker, so the failed comparison shows
    // what was rendered.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no outer span: ") + html + u'>';
}

// One row of the table, as UTF-8 text. The name becomes part of the test's name, so it must be
// unique and hold nothing but ASCII letters, digits and underscores.
struct Case {
    const char *name;
    const char *markdown;
    const char *html;
    const char *plain;
};

class MarkdownTest : public ::testing::TestWithParam<Case> { };

TEST_P(MarkdownTest, RendersTheSmallMarkdownAndKeepsEverythingElseLiteral)
{
    const Case &c = GetParam();
    EXPECT_EQ(body(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.html));
    EXPECT_EQ(VantryUI::markdownPlainText(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.plain));
}

// Where html repeats the markdown, the input must stay literal: a javascript: or file: address
// makes no link while https: and vantry2: do, and marks beside spaces or inside words do not
// count. Expected html is written escaped, so "a=1&b=2" appears as "a=1&amp;b=2" in the href,
// while plain keeps the link's title and drops its address.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownTest,
    ::testing::Values(
        Case{"plain", "Just text.", "Just text.", "Just text."}, Case{"bold", "a **big** deal", "a <b>big</b> deal", "a big deal"},
        Case{"boldUnderscores", "a __big__ deal", "a <b>big</b> deal", "a big deal"},
        Case{"emphasis", "will *not* be shared", "will <i>not</i> be shared", "will not be shared"},
        Case{"emphasisUnderscore", "_really_ now", "<i>really</i> now", "really now"},
        Case{"nested", "**very *much* so**", "<b>very <i>much</i> so</b>", "very much so"},
        Case{"link", "See [the help](https://example.org/help?a=1&b=2).",
             "See <a href=\"https://example.org/help?a=1&amp;b=2\">the help</a>.", "See the help."},
        Case{"linkWithBoldTitle", "[**Open**](vantry2://preferences)", "<a href=\"vantry2://preferences\"><b>Open</b></a>", "Open"},
        Case{"singleLineBreak", "first\nsecond", "first<br/>second", "first\nsecond"},
        Case{"blankLine", "first\n\nsecond", "first<br/><br/>second", "first\n\nsecond"},
        Case{"markupStaysText", "<b>not bold</b> & \"quoted\"", "&lt;b&gt;not bold&lt;/b&gt; &amp; &quot;quoted&quot;",
             "<b>not bold</b> & \"quoted\""},
        Case{"scriptLinkStaysText", "[click](javascript:alert(1))", "[click](javascript:alert(1))", "[click](javascript:alert(1))"},
        Case{"fileLinkStaysText", "[secrets](file:///etc/passwd)", "[secrets](file:///etc/passwd)", "[secrets](file:///etc/passwd)"},
        Case{"quoteInAddressCannotEscape", "[x](https://a.example/\"onclick=\"y)", "[x](https://a.example/&quot;onclick=&quot;y)",
             "[x](https://a.example/\"onclick=\"y)"},
        Case{"unclosedMarks", "2 * 3 = 6 and **open", "2 * 3 = 6 and **open", "2 * 3 = 6 and **open"},
        Case{"snakeCaseStaysText", "my_file_name.txt", "my_file_name.txt", "my_file_name.txt"},
        Case{"markBeforeSpaceStaysText", "a * b * c", "a * b * c", "a * b * c"},
        Case{"escapedMarks", "\\*literal\\* and \\[x\\]", "*literal* and [x]", "*literal* and [x]"},
        Case{"otherMarkdownStaysText", "# Title\n- item\n`code`", "# Title<br/>- item<br/>`code`", "# Title\n- item\n`code`"},
        Case{"typographicApostrophe", "this team’s *rule* order", "this team’s <i>rule</i> order", "this team’s rule order"}),
    [](const ::testing::TestParamInfo<Case> &testCase) { return std::string(testCase.param.name); });

TEST(MarkdownAttributes, TheDefaultFontAndColourWrapTheText)
{
    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(11);
    const QString html = VantryUI::markdownAttributed(QStringLiteral("x"), {font, QColor(QStringLiteral("#123456"))});
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:11pt"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("color:#123456"))) << html.toStdString();
}

TEST(TextFieldWithLinkSupport, LinksOpenThroughTheWorkspaceAndThePlaceholderBecomesTheSupportLink)
{
    Platform::RecordingWorkspace workspace;
    workspace.install();
    VantryUI::TextFieldWithLinkSupport field;
    // The placeholder is set first and the link second, so setSupportLink has to render the text
    // again. The brackets in the title are Markdown marks, yet they must come out as ordinary
    // characters.
    field.setMarkdown(QStringLiteral("Questions? Ask {supportLink}."));
    field.setSupportLink(QUrl(QStringLiteral("https://example.org/support")), QStringLiteral("our [team]"));
    EXPECT_TRUE(field.text().contains(QStringLiteral("<a href=\"https://example.org/support\">our [team]</a>")))
        << field.text().toStdString();
    EXPECT_EQ(field.accessibleName(), QStringLiteral("Questions? Ask our [team]."));
    // Emitting the signal takes the place of a click. No event loop runs before the checks, so the
    // address must reach the workspace during the emit.
    Q_EMIT field.linkActivated(QStringLiteral("https://example.org/support"));
    // This has to stop the test on failure, because front() below needs a recorded call.
    ASSERT_EQ(workspace.callsOf(Platform::RecordingWorkspace::Kind::Open).size(), 1);
    EXPECT_EQ(workspace.calls().front().url, QUrl(QStringLiteral("https://example.org/support")));
}

} // namespace
