/*
 * Turns a small Markdown dialect into Qt rich text or plain text, and builds the centred
 * title-and-message texts of empty views from it. One Renderer does the parsing for both outputs:
 * its render method walks a range of the text and calls link and emphasis, which call render again
 * for their inner text, so marks nest. A construct that does not hold together is left to render,
 * which writes its characters as ordinary text. The styling is put around the finished body as a
 * span. The escaping function is the counterpart of the parser: what it returns renders back to
 * the text it was given.
 */
#include "Frameworks/VantryUI/Views/Markdown.h"

#include "Frameworks/VantryUI/Views/Appearance.h"

#include "Platform/Foundation/Localization.h"

#include <QUrl>

namespace VantryUI {

namespace {

// A relative address has an empty scheme and so fails the list, as does an empty address, which
// QUrl treats as invalid. The caller then leaves the whole construct as text.
bool isSafeLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"), QStringLiteral("vantry2")};
    return schemes.contains(url.scheme().toLower());
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// One pass over the text; each construct closes on the same line-independent text or stays
// literal, so unmatched marks are shown as typed.
class Renderer {
public:
    // Keeps a reference to the text, so the string must outlive the renderer. The callers in this
    // file use a temporary renderer within one expression, which meets that.
    Renderer(const QString &text, bool plain) : m_text(text), m_plain(plain) { }

    // Renders the half-open range from..to. The bound is passed on to link and emphasis so that a
    // construct inside a title or an emphasised run cannot close beyond the run that holds it.
    QString render(qsizetype from, qsizetype to)
    {
        QString out;
        qsizetype i = from;
        while (i < to) {
            const QChar c = m_text.at(i);
            // A backslash counts as an escape only before one of these marks; before another
            // character, or at the end of the range, it is shown itself. The set has to match the
            // one in markdownEscaped.
            if (c == u'\\' && i + 1 < to && QStringLiteral("\\*_[]()").contains(m_text.at(i + 1))) {
                appendText(out, m_text.at(i + 1));
                i += 2;
                continue;
            }
            if (c == u'\n') {
                out += m_plain ? QStringLiteral("\n") : QStringLiteral("<br/>");
                ++i;
                continue;
            }
            if (c == u'[') {
                // Both helpers return the position after the construct, or the position they were
                // given when there is none. In that case they have written nothing to out, so the
                // mark falls through to appendText below.
                if (const qsizetype next = link(out, i, to); next > i) {
                    i = next;
                    continue;
                }
            }
            if (c == u'*' || c == u'_') {
                if (const qsizetype next = emphasis(out, i, to); next > i) {
                    i = next;
                    continue;
                }
            }
            appendText(out, c);
            ++i;
        }
        return out;
    }

private:
    void appendText(QString &out, QChar c) const
    {
        if (m_plain) {
            out += c;
            return;
        }
        // The quotation mark is escaped too because link sends its address through here, where a
        // bare one would end the href attribute.
        switch (c.unicode()) {
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }

    // Finds an unescaped closing mark at or after from, before to.
    qsizetype findClosing(const QString &mark, qsizetype from, qsizetype to) const
    {
        // The whole mark has to lie before to, so a two-character mark is not matched across the
        // end of the range. After a backslash the next character is skipped as well: in "a\*b*"
        // the search for "*" passes index 2 and answers 4.
        for (qsizetype j = from; j + mark.size() <= to; ++j) {
            if (m_text.at(j) == u'\\') {
                ++j;
                continue;
            }
            if (m_text.at(j) == u'\n')
                continue;
            if (QStringView(m_text).mid(j, mark.size()) == mark)
                return j;
        }
        return -1;
    }

    qsizetype link(QString &out, qsizetype at, qsizetype to)
    {
        const qsizetype closeTitle = findClosing(QStringLiteral("]"), at + 1, to);
        if (closeTitle < 0 || closeTitle + 1 >= to || m_text.at(closeTitle + 1) != u'(')
            return at;
        // The address ends at the first closing parenthesis, with no regard to backslashes, so a
        // parenthesis within an address has to be written as %29.
        const qsizetype closeAddress = m_text.indexOf(u')', closeTitle + 2);
        if (closeAddress < 0 || closeAddress >= to)
            return at;
        const QString address = m_text.mid(closeTitle + 2, closeAddress - closeTitle - 2).trimmed();
        if (closeTitle == at + 1 || !isSafeLink(address))
            return at;
        // The title may hold emphasis but no further link: closeTitle is the first unescaped "]",
        // so an inner "[" finds no closing bracket before it.
        const QString title = render(at + 1, closeTitle);
        if (m_plain) {
            out += title;
        } else {
            QString escaped;
            // The address is first percent-encoded and then escaped for HTML, so an "&" between
            // query items arrives in the attribute as "&amp;".
            for (QChar c : QUrl(address).toString(QUrl::FullyEncoded))
                appendText(escaped, c);
            out += QStringLiteral("<a href=\"") + escaped + QStringLiteral("\">") + title + QStringLiteral("</a>");
        }
        return closeAddress + 1;
    }

    // Two equal marks in a row open bold, one opens italics, and the same marks must close it. An
    // empty run such as "****" stays literal.
    qsizetype emphasis(QString &out, qsizetype at, qsizetype to)
    {
        const QChar mark = m_text.at(at);
        const bool strong = at + 1 < to && m_text.at(at + 1) == mark;
        const QString marks = strong ? QString(2, mark) : QString(mark);
        const qsizetype start = at + marks.size();
        // An underscore inside a word (snake_case) is no mark; nor is a mark before a space.
        if (mark == u'_' && at > 0 && isWordCharacter(m_text.at(at - 1)))
            return at;
        if (start >= to || m_text.at(start).isSpace())
            return at;
        qsizetype close = findClosing(marks, start, to);
        // Moves on past marks that cannot close: one after a space, a single mark directly
        // followed by its twin, and an underscore followed by a word character. In "_a_b_" the
        // underscore at index 2 is followed by "b", so the one at 4 closes and the result is "a_b"
        // in italics. Reading close - 1 is in range because close is never below start, which is
        // at least 1.
        while (close >= 0
               && (m_text.at(close - 1).isSpace() || (!strong && close + 1 < to && m_text.at(close + 1) == mark)
                   || (mark == u'_' && close + marks.size() < to && isWordCharacter(m_text.at(close + marks.size())))))
            close = findClosing(marks, close + 1, to);
        if (close < 0 || close == start)
            return at;
        const QString inner = render(start, close);
        if (m_plain)
            out += inner;
        else
            out += (strong ? QStringLiteral("<b>") : QStringLiteral("<i>")) + inner
                   + (strong ? QStringLiteral("</b>") : QStringLiteral("</i>"));
        return close + marks.size();
    }

    const QString &m_text;
    bool m_plain;
};

} // namespace

QString markdownAttributed(const QString &markdown, const TextAttributes &defaultAttributes)
{
    const QString body = Renderer(markdown, false).render(0, markdown.size());
    QStringList style;
    if (defaultAttributes.font) {
        const QFont &font = *defaultAttributes.font;
        // The family stands between apostrophes in the style, so an apostrophe in its name is
        // removed.
        style << QStringLiteral("font-family:'%1'").arg(QString(font.family()).remove(u'\''));
        // A font sized in pixels reports a point size of -1; its size is then left out and the
        // widget's own applies.
        if (font.pointSizeF() > 0)
            style << QStringLiteral("font-size:%1pt").arg(font.pointSizeF());
        if (font.bold())
            style << QStringLiteral("font-weight:bold");
    }
    if (defaultAttributes.color)
        style << QStringLiteral("color:%1").arg(defaultAttributes.color->name(QColor::HexRgb));
    // A leading element makes every label take the text as rich text, even without marks.
    return QStringLiteral("<span style=\"") + style.join(u';') + QStringLiteral("\">") + body + QStringLiteral("</span>");
}

// For putting arbitrary text into Markdown: "a_b" becomes "a\_b" and is rendered as "a_b" again.
QString markdownEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (QStringLiteral("\\*_[]()").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString markdownPlainText(const QString &markdown)
{
    return Renderer(markdown, true).render(0, markdown.size());
}

QString emptyStateAttributedString(const QString &title, const QString &message)
{
    return emptyStateAttributedString(title, message, std::nullopt, std::nullopt, std::nullopt);
}

// Title and message are read as Markdown, so names or other free text in them should go through
// markdownEscaped first. Without a message font, the message takes the font of the widget that
// shows it.
QString emptyStateAttributedString(const QString &title, const QString &message, const std::optional<QColor> &color,
                                   const std::optional<QFont> &titleFont, const std::optional<QFont> &messageFont,
                                   const QString &extraLinkText, const QString &extraLinkURL, const std::optional<QFont> &extraLinkFont)
{
    const QColor textColor = color.value_or(Appearance::colors.secondaryText());
    QString html = QStringLiteral("<div align=\"center\">")
                   + markdownAttributed(title, {titleFont.value_or(Appearance::fonts.heading()), textColor}) + QStringLiteral("<br/>")
                   + markdownAttributed(message, {messageFont, textColor});
    if (!extraLinkText.isEmpty() && !extraLinkURL.isEmpty()) {
        // Only the link's text is escaped, so that a "]" in it does not end the title early. The
        // link is given no colour, which leaves it the one the widget uses for links.
        html += QStringLiteral("<br/>")
                + markdownAttributed(u'[' + markdownEscaped(extraLinkText) + QStringLiteral("](") + extraLinkURL + u')',
                                     {extraLinkFont, std::nullopt});
    }
    return html + QStringLiteral("</div>");
}

QString noDataHeading()
{
    return VTR("No Data", "Views: Empty State: Heading shown where there is no data to show.");
}

} // namespace VantryUI
