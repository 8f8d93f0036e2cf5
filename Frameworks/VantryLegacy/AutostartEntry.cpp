#include "Frameworks/VantryLegacy/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace VantryLegacy {

namespace {

// The string-value escapes of a Desktop Entry file: \s \n \t \r \\.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: out += c; out += next; break; // not an escape: keep both
        }
    }
    return out;
}

QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

bool isTrue(const QString &value)
{
    return value.trimmed() == QLatin1String("true");
}

bool isFalse(const QString &value)
{
    return value.trimmed() == QLatin1String("false");
}

} // namespace

std::optional<AutostartEntry> AutostartEntry::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(1024 * 1024));

    AutostartEntry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec"))
            entry.m_program = programOfExec(unescapeValue(value)).value_or(QString());
        else if (key == QLatin1String("Hidden"))
            entry.m_hidden = isTrue(value);
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            entry.m_gnomeEnabled = !isFalse(value);
    }
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

AutostartEntry AutostartEntry::forProgram(const QString &program)
{
    AutostartEntry entry;
    entry.m_program = program;
    return entry;
}

std::optional<QString> AutostartEntry::execValue(const QString &program)
{
    if (program.isEmpty())
        return std::nullopt;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

std::optional<QString> AutostartEntry::programOfExec(const QString &exec)
{
    const QString trimmed = exec.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString program;
    qsizetype i = 0;
    if (trimmed.at(0) == u'"') {
        bool closed = false;
        for (i = 1; i < trimmed.size(); ++i) {
            const QChar c = trimmed.at(i);
            if (c == u'\\' && i + 1 < trimmed.size()) {
                program += trimmed.at(++i);
            } else if (c == u'"') {
                closed = true;
                break;
            } else {
                program += c;
            }
        }
        if (!closed)
            return std::nullopt;
    } else {
        const qsizetype space = trimmed.indexOf(u' ');
        program = space < 0 ? trimmed : trimmed.left(space);
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

std::optional<QString> AutostartEntry::toText() const
{
    const auto exec = execValue(m_program);
    if (!exec)
        return std::nullopt;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Vantry Tracker\n");
    text += QStringLiteral("Comment=Records what you work on for Vantry\n");
    text += QStringLiteral("Exec=") + escapeValue(*exec) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("NoDisplay=true\n");
    if (m_hidden)
        text += QStringLiteral("Hidden=true\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=") + (m_hidden ? QStringLiteral("false") : QStringLiteral("true")) + u'\n';
    return text;
}

bool AutostartEntry::write(const QString &path) const
{
    const auto text = toText();
    if (!text)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text->toUtf8());
    return file.commit();
}

} // namespace VantryLegacy
