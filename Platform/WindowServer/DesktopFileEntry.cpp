/*
 * Reads one desktop file into the fields the index needs, and works out which program it starts.
 */
#include "Platform/WindowServer/DesktopFileEntry.h"

#include "Platform/Foundation/DesktopEntry.h"

#include <QFileInfo>

namespace Platform {

// "env A=1 /usr/bin/foo %U" gives "foo".
QString DesktopFileEntry::executableName() const
{
    // An Exec that cannot be split counts as empty, which leaves the choice to TryExec.
    const QStringList words = DesktopEntry::splitExec(exec).value_or(QStringList());
    // Step over "env A=1 B=2 program".
    qsizetype at = 0;
    if (at < words.size() && QFileInfo(words.at(at)).fileName() == QLatin1String("env")) {
        ++at;
        while (at < words.size() && words.at(at).contains(QLatin1Char('=')))
            ++at;
    }
    QString program = at < words.size() ? QFileInfo(words.at(at)).fileName() : QString();
    // Returns before the TryExec fallback: the launcher's own name would otherwise stand for every
    // application started through it.
    if (program == QLatin1String("flatpak"))
        return {};
    if (program.isEmpty() && !tryExec.isEmpty())
        program = QFileInfo(tryExec).fileName();
    return program;
}

std::optional<DesktopFileEntry> DesktopFileEntry::parse(const QByteArray &contents, const QString &desktopId, const QString &path,
                                                        const QString &localeName)
{
    const auto group = DesktopEntry::parse(contents, path);
    if (!group)
        return std::nullopt;
    const QString type = group->value(QStringLiteral("Type"));
    // A missing Type is accepted; only a different one is refused.
    if (!type.isEmpty() && type != QLatin1String("Application"))
        return std::nullopt;
    if (group->isHidden())
        return std::nullopt;

    // dataDirRank stays 0 here; DesktopFileIndex::build sets it. A NoDisplay entry is kept and
    // only ranks lower, unlike a hidden one.
    DesktopFileEntry entry;
    entry.desktopId = desktopId;
    entry.path = path;
    entry.name = group->localizedValue(QStringLiteral("Name"), localeName);
    entry.exec = group->value(QStringLiteral("Exec"));
    entry.tryExec = group->value(QStringLiteral("TryExec"));
    entry.startupWMClass = group->value(QStringLiteral("StartupWMClass"));
    entry.icon = group->value(QStringLiteral("Icon"));
    entry.noDisplay = group->boolean(QStringLiteral("NoDisplay"));
    return entry;
}

} // namespace Platform
