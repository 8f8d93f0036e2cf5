#include "Platform/WindowServer/DesktopFileEntry.h"

#include "Platform/Foundation/DesktopEntryValue.h"

#include <QFileInfo>
#include <QHash>
#include <QList>

namespace Platform {

namespace {

// The first word of an Exec line, honouring double quotes; the rest does not matter here.
QStringList leadingWords(const QString &exec, int count)
{
    QStringList words;
    QString current;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size() && words.size() < count; ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current.append(exec.at(++i));
            else
                current.append(c);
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
        inWord = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current.append(c);
    }
    if (inWord && words.size() < count)
        words.append(current);
    return words;
}

bool isTrue(const QString &value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString DesktopFileEntry::executableName() const
{
    // Enough words to step over "env A=1 B=2 program".
    const QStringList words = leadingWords(exec, 8);
    qsizetype at = 0;
    if (at < words.size() && QFileInfo(words.at(at)).fileName() == QLatin1String("env")) {
        ++at;
        while (at < words.size() && words.at(at).contains(QLatin1Char('=')))
            ++at;
    }
    QString program = at < words.size() ? QFileInfo(words.at(at)).fileName() : QString();
    if (program == QLatin1String("flatpak"))
        return {};
    if (program.isEmpty() && !tryExec.isEmpty())
        program = QFileInfo(tryExec).fileName();
    return program;
}

std::optional<DesktopFileEntry> DesktopFileEntry::parse(const QByteArray &contents, const QString &desktopId,
                                                        const QString &path, const QString &localeName)
{
    // Localized keys in the order of preference: lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang.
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
    QStringList localizedKeys;
    for (const QString &suffix : suffixes)
        localizedKeys << QStringLiteral("Name[") + suffix + QLatin1Char(']');

    QHash<QString, QString> values;
    bool inGroup = false;
    bool sawGroup = false;
    qsizetype start = 0;
    while (start <= contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        if (end < 0)
            end = contents.size();
        const QByteArray rawLine = contents.mid(start, end - start).trimmed();
        start = end + 1;
        if (rawLine.isEmpty() || rawLine.startsWith('#'))
            continue;
        if (rawLine.startsWith('[')) {
            // Only the first [Desktop Entry] group counts; actions and other groups follow it.
            if (sawGroup && inGroup)
                break;
            inGroup = rawLine == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = rawLine.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray rawKey = rawLine.left(equals).trimmed();
        // Translations of keys other than Name are never needed; skip them before decoding.
        if (rawKey.contains('[') && !rawKey.startsWith("Name["))
            continue;
        const QString key = QString::fromUtf8(rawKey);
        if (!values.contains(key))
            values.insert(key, unescapeDesktopEntryValue(QString::fromUtf8(rawLine.mid(equals + 1).trimmed())));
    }
    if (!sawGroup)
        return std::nullopt;
    const QString type = values.value(QStringLiteral("Type"));
    if (!type.isEmpty() && type != QLatin1String("Application"))
        return std::nullopt;
    if (isTrue(values.value(QStringLiteral("Hidden"))))
        return std::nullopt;

    DesktopFileEntry entry;
    entry.desktopId = desktopId;
    entry.path = path;
    for (const QString &key : localizedKeys) {
        entry.name = values.value(key);
        if (!entry.name.isEmpty())
            break;
    }
    if (entry.name.isEmpty())
        entry.name = values.value(QStringLiteral("Name"));
    entry.exec = values.value(QStringLiteral("Exec"));
    entry.tryExec = values.value(QStringLiteral("TryExec"));
    entry.startupWMClass = values.value(QStringLiteral("StartupWMClass"));
    entry.icon = values.value(QStringLiteral("Icon"));
    entry.noDisplay = isTrue(values.value(QStringLiteral("NoDisplay")));
    return entry;
}

} // namespace Platform
