/*
 * Turns the bytes of a desktop file into a table of keys and answers lookups, translations and
 * launch commands from it. load() limits the size and passes the bytes to parse(), which stores
 * values with their escapes already resolved. command() therefore works in layers: Exec comes out
 * of the table unescaped, splitExec() undoes the quoting, and field codes are expanded last,
 * inside finished words. That order keeps a file name with spaces or quotes in one argument.
 */
#include "Platform/Foundation/DesktopEntry.h"

#include <QFile>
#include <QLocale>
#include <QStandardPaths>

namespace Platform {

namespace {

QString fileArgument(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return std::nullopt;
    // The read is limited as well, because the size check does not hold for a file that reports
    // size 0, as those under /proc do, or that grows after it.
    return parse(file.read(maximumFileSize), path);
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &contents, const QString &path)
{
    DesktopEntry entry;
    entry.m_path = path;
    bool inGroup = false;
    bool sawGroup = false;
    qsizetype start = 0;
    // A last line without a newline is still taken: end becomes the size and start moves one past
    // it, which ends the loop. After a final newline the extra round sees an empty line and skips
    // it.
    while (start <= contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        if (end < 0)
            end = contents.size();
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QByteArray line = contents.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Actions and other groups follow the entry's own.
            if (inGroup)
                break;
            // A different group ahead of the wanted one leaves inGroup false, so its keys are
            // skipped and the search goes on.
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Only the first equals sign separates, so "Exec=env A=1 app" keeps "env A=1 app" as its
        // value. A line without one (-1) or with an empty key (0) is ignored.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray rawKey = line.left(equals).trimmed();
        // Translations of other keys are never shown; skip them before decoding, since the
        // index of all applications reads hundreds of files.
        if (rawKey.contains('[') && !rawKey.startsWith("Name["))
            continue;
        const QString key = QString::fromUtf8(rawKey);
        // The value is trimmed before its escapes are resolved, so a space written as \s at either
        // end survives.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescapeValue(QString::fromUtf8(line.mid(equals + 1).trimmed())));
    }
    if (!sawGroup)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::currentLocaleName()
{
    // LC_MESSAGES decides the language of texts; QLocale follows LANG/LC_ALL.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string counts as unset. The text is returned as found, with
        // any codeset; localizedValue() strips that.
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QLocale().name();
}

QString DesktopEntry::unescapeValue(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    // Going through pairs from left to right matters: in \\n the first two characters become one
    // backslash and the n stays a letter, where separate replacements could produce a newline. A
    // single backslash at the end is kept.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        default:
            // Exec lines rely on this: an escaped quote \" passes through unchanged for
            // splitExec() to undo.
            out.append(QLatin1Char('\\'));
            out.append(next);
        }
    }
    return out;
}

bool DesktopEntry::boolean(const QString &key, bool fallback) const
{
    const QString text = m_values.value(key);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

QString DesktopEntry::localizedValue(const QString &key, const QString &localeName) const
{
    // "sr_RS.UTF-8@latin" splits into modifier "latin", base "sr_RS" and language "sr", so the
    // suffixes tried are sr_RS@latin, sr_RS, sr@latin and sr. For plain "de", base equals language
    // and only "de" is tried.
    const QString modifier = localeName.contains(QLatin1Char('@')) ? localeName.section(QLatin1Char('@'), 1) : QString();
    const QString base = localeName.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    const QString language = base.section(QLatin1Char('_'), 0, 0);
    QStringList suffixes;
    if (!modifier.isEmpty() && base != language)
        suffixes << base + QLatin1Char('@') + modifier;
    if (base != language)
        suffixes << base;
    if (!modifier.isEmpty())
        suffixes << language + QLatin1Char('@') + modifier;
    if (!language.isEmpty())
        suffixes << language;
    for (const QString &suffix : suffixes) {
        const QString localized = m_values.value(key + QLatin1Char('[') + suffix + QLatin1Char(']'));
        // An empty translation counts as missing, and the next, less specific suffix is tried.
        if (!localized.isEmpty())
            return localized;
    }
    return m_values.value(key);
}

QString DesktopEntry::locate(const QString &desktopId)
{
    // An id with a slash is refused, so subfolders come only from the dash mapping below.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};
    QString file = desktopId;
    if (!file.endsWith(QLatin1String(".desktop")))
        file += QLatin1String(".desktop");
    const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, file);
    if (!found.isEmpty())
        return found;
    // Ids map dashes to subfolders: "kde-foo.desktop" may live in kde/foo.desktop.
    QString nested = file;
    // One dash is replaced at a time, from the left: "kde-foo-bar.desktop" is tried as
    // kde/foo-bar.desktop and then as kde-foo/bar.desktop. A dash at position 0 ends the loop, as
    // it would leave an empty folder name.
    for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash > 0; dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
        QString candidate = nested;
        candidate[dash] = QLatin1Char('/');
        const QString hit = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, candidate);
        if (!hit.isEmpty())
            return hit;
    }
    return {};
}

std::optional<QStringList> DesktopEntry::splitExec(const QString &exec)
{
    QStringList words;
    QString current;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Quotes may open and close within a word: a"b c"d becomes the single word "ab cd".
        // Outside quotes a backslash is an ordinary character.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                if (i + 1 >= exec.size())
                    return std::nullopt;
                const QChar next = exec.at(++i);
                // Inside quotes only these may be escaped.
                if (QStringLiteral("\"`$\\").contains(next))
                    current.append(next);
                else
                    return std::nullopt;
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord) {
                words.append(current);
                current.clear();
                inWord = false;
            }
            continue;
        }
        // Set before the quote is looked at, so that "" yields an empty word instead of vanishing.
        inWord = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current.append(c);
    }
    // A quote that is never closed makes the whole line malformed; no partial command is returned.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.append(current);
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::optional<QStringList> DesktopEntry::command(const QList<QUrl> &urls, const QStringList &arguments) const
{
    const auto words = splitExec(value(QStringLiteral("Exec")));
    if (!words)
        return std::nullopt;
    QStringList result;
    bool usedFiles = false;
    for (const QString &word : *words) {
        // A code standing alone may expand to several words or to none.
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            usedFiles = true;
            for (const QUrl &url : urls)
                result.append(word == QLatin1String("%F") ? fileArgument(url) : url.toString(QUrl::FullyEncoded));
            continue;
        }
        // Without this case "app %f" and no URLs would pass an empty argument; it gives just
        // "app".
        if ((word == QLatin1String("%f") || word == QLatin1String("%u")) && urls.isEmpty()) {
            usedFiles = true;
            continue;
        }
        // Only a separate %i can become two words; inside a longer word it falls to the default
        // below and expands to nothing.
        if (word == QLatin1String("%i")) {
            const QString icon = value(QStringLiteral("Icon"));
            if (!icon.isEmpty())
                result << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word.at(i);
            // A percent sign at the very end has no code after it and stays as it is.
            if (c != QLatin1Char('%') || i + 1 >= word.size()) {
                expanded.append(c);
                continue;
            }
            const QChar code = word.at(++i);
            switch (code.unicode()) {
            case '%':
                expanded.append(QLatin1Char('%'));
                break;
            case 'f':
                usedFiles = true;
                if (!urls.isEmpty())
                    expanded.append(fileArgument(urls.first()));
                break;
            case 'u':
                usedFiles = true;
                if (!urls.isEmpty())
                    expanded.append(urls.first().toString(QUrl::FullyEncoded));
                break;
            case 'c':
                expanded.append(name());
                break;
            case 'k':
                expanded.append(m_path);
                break;
            default:
                break; // deprecated or unknown codes expand to nothing
            }
        }
        result.append(expanded);
    }
    // The first word is the program, so there is nothing to start when it is missing or expanded
    // to nothing.
    if (result.isEmpty() || result.first().isEmpty())
        return std::nullopt;
    // An Exec of "app -n" with /tmp/a.txt and the extra argument "-v" gives app, -n, /tmp/a.txt,
    // -v.
    if (!usedFiles) {
        for (const QUrl &url : urls)
            result.append(fileArgument(url));
    }
    result += arguments;
    return result;
}

} // namespace Platform
