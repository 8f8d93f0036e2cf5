/*
 * Looks up translations through Qt and fills printf-like templates with ready-made strings.
 * format() walks the template once and calls parsePlaceholder() at a '%', which answers where the
 * placeholder ends and which argument it names; format() itself keeps the running position for
 * unnumbered ones. Length modifiers and conversion letters are only recognised and have no effect
 * on the text inserted.
 */
#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcLocalization, "vantry.localization")

bool isLengthModifier(QChar c)
{
    return c == u'h' || c == u'l' || c == u'q' || c == u'z' || c == u't' || c == u'j' || c == u'L';
}

bool isConversion(QChar c)
{
    static const QString conversions = QStringLiteral("@dDiuUxXoOfFeEgGsSc");
    return conversions.contains(c);
}

// Reads one placeholder starting after the '%' at from. Answers its end (one past the
// conversion character) and its 1-based argument position (0: the next in sequence), or -1 when
// the text there is no placeholder we fill.
qsizetype parsePlaceholder(const QString &templ, qsizetype from, int &position)
{
    const qsizetype n = templ.size();
    qsizetype i = from;
    position = 0;
    qsizetype digitsEnd = i;
    // QChar::isDigit() also accepts digits of other scripts; the bound keeps the ASCII ones only.
    while (digitsEnd < n && templ.at(digitsEnd).isDigit() && templ.at(digitsEnd) < u'\x80')
        ++digitsEnd;
    // Digits count only as a position, with '$' behind them. In "%5d" i stays before the 5, which
    // is no conversion, so the text is left literal.
    if (digitsEnd > i && digitsEnd < n && templ.at(digitsEnd) == u'$') {
        bool ok = false;
        const int value = templ.mid(i, digitsEnd - i).toInt(&ok);
        if (!ok || value <= 0)
            return -1;
        position = value;
        i = digitsEnd + 1;
    }
    // Two modifiers at most: "%lld" parses, "%llld" does not.
    int modifiers = 0;
    while (i < n && isLengthModifier(templ.at(i)) && modifiers < 2) {
        ++i;
        ++modifiers;
    }
    if (i < n && isConversion(templ.at(i)))
        return i + 1;
    return -1;
}

} // namespace

QString localized(const char *text, const char *comment)
{
    return QCoreApplication::translate("Vantry", text, comment);
}

QString format(const QString &templ, const QStringList &args)
{
    QString out;
    out.reserve(templ.size() + 16 * args.size());
    const qsizetype n = templ.size();
    qsizetype nextSequential = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = templ.at(i);
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && templ.at(i + 1) == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        int position = 0;
        const qsizetype end = parsePlaceholder(templ, i + 1, position);
        if (end < 0) {
            out += c;
            ++i;
            continue;
        }
        // A numbered placeholder leaves nextSequential alone: "%2$@ %@" with {a, b} gives "b a".
        const qsizetype index = position > 0 ? position - 1 : nextSequential++;
        if (index < args.size()) {
            out += args.at(index);
        } else {
            qCWarning(lcLocalization) << "No argument for placeholder" << templ.mid(i, end - i) << "in" << templ;
            out += QStringView(templ).mid(i, end - i);
        }
        i = end;
    }
    return out;
}

} // namespace Platform
