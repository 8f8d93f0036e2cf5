/*
 * Resolves the escapes of one desktop-file value in a single pass that copies other characters
 * unchanged.
 */
#include "Platform/Foundation/DesktopEntryValue.h"

namespace Platform {

QString unescapeDesktopEntryValue(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash at the very end has no partner and is kept. Elsewhere the pair is consumed
        // together, so \\n gives a backslash and an n, not a newline.
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        default:
            out.append(QLatin1Char('\\'));
            out.append(next);
        }
    }
    return out;
}

} // namespace Platform
