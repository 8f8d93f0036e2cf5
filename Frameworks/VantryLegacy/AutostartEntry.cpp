#include "Frameworks/VantryLegacy/AutostartEntry.h"

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VantryLegacy {

namespace {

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

} // namespace

std::optional<AutostartEntry> AutostartEntry::read(const QString &path)
{
    const auto group = Platform::DesktopEntry::load(path);
    if (!group)
        return std::nullopt;
    AutostartEntry entry;
    entry.m_program = programOfExec(group->value(QStringLiteral("Exec"))).value_or(QString());
    entry.m_hidden = group->isHidden();
    entry.m_gnomeEnabled = group->boolean(QStringLiteral("X-GNOME-Autostart-enabled"), true);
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
    const auto words = Platform::DesktopEntry::splitExec(exec);
    if (!words)
        return std::nullopt;
    // The program carries no field codes, only their escape.
    QString program = words->first();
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
    return Platform::AtomicFile::writeFile(path, text->toUtf8(), Platform::AtomicFile::Access::likeNewFile);
}

} // namespace VantryLegacy
