#include "Frameworks/VantryLegacy/StringMatching.h"

namespace VantryLegacy {

namespace {

QRegularExpression::MatchOptions matchOptions(MatchingOptions options)
{
    QRegularExpression::MatchOptions result = QRegularExpression::NoMatchOption;
    if (options.testFlag(MatchingOption::Anchored))
        result |= QRegularExpression::AnchorAtOffsetMatchOption;
    return result;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Expands "$n" and "\x" of a replacement template for one match.
void appendExpandedTemplate(QString &out, const QString &replacementTemplate, const QRegularExpressionMatch &match, int groupCount)
{
    const qsizetype length = replacementTemplate.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = replacementTemplate.at(i);
        if (c == u'\\' && i + 1 < length) {
            out += replacementTemplate.at(++i);
            continue;
        }
        if (c == u'$' && i + 1 < length && isAsciiDigit(replacementTemplate.at(i + 1))) {
            // Take digits while the number still names a group; at least the first digit is used.
            qsizetype j = i + 1;
            int group = replacementTemplate.at(j).unicode() - '0';
            ++j;
            while (j < length && isAsciiDigit(replacementTemplate.at(j))) {
                const int next = group * 10 + (replacementTemplate.at(j).unicode() - '0');
                if (next > groupCount)
                    break;
                group = next;
                ++j;
            }
            if (group <= groupCount)
                out += match.captured(group);
            i = j - 1;
            continue;
        }
        out += c;
    }
}

} // namespace

bool matches(const QString &text, const QRegularExpression &expression, MatchingOptions options)
{
    return firstMatch(text, expression, options).has_value();
}

bool matches(const QString &text, const std::optional<QRegularExpression> &expression, MatchingOptions options)
{
    return expression && matches(text, *expression, options);
}

bool matches(const QString &text, const QString &pattern, MatchingOptions options)
{
    return matches(text, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), options);
}

std::optional<QRegularExpressionMatch> firstMatch(const QString &text, const QRegularExpression &expression, MatchingOptions options)
{
    if (!expression.isValid())
        return std::nullopt;
    QRegularExpressionMatch match = expression.match(text, 0, QRegularExpression::NormalMatch, matchOptions(options));
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

std::optional<QRegularExpressionMatch> firstMatch(const QString &text, const std::optional<QRegularExpression> &expression,
                                                  MatchingOptions options)
{
    if (!expression)
        return std::nullopt;
    return firstMatch(text, *expression, options);
}

QString replacing(const QString &text, const QRegularExpression &expression, MatchingOptions options, const QString &replacementTemplate)
{
    if (!expression.isValid())
        return text;
    const int groupCount = expression.captureCount();
    QString out;
    qsizetype copiedUpTo = 0;
    auto iterator = expression.globalMatch(text, 0, QRegularExpression::NormalMatch, matchOptions(options));
    while (iterator.hasNext()) {
        const QRegularExpressionMatch match = iterator.next();
        out += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        appendExpandedTemplate(out, replacementTemplate, match, groupCount);
        copiedUpTo = match.capturedEnd();
    }
    out += QStringView(text).mid(copiedUpTo);
    return out;
}

QString replacing(const QString &text, const QRegularExpression &expression, const QString &replacementTemplate)
{
    return replacing(text, expression, {}, replacementTemplate);
}

} // namespace VantryLegacy
