#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Platform {

// The [Desktop Entry] group of a .desktop file, and its Exec line turned into a program and
// arguments without ever passing through a shell.
class DesktopEntry {
public:
    // nullopt when the file cannot be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> load(const QString &path);
    static std::optional<DesktopEntry> parse(const QByteArray &contents, const QString &path = {});
    // The file for a desktop-file id in the XDG application folders, or an empty string.
    static QString locate(const QString &desktopId);

    QString path() const { return m_path; }
    QString value(const QString &key) const { return m_values.value(key); }
    // Name in the current locale, else the untranslated one.
    QString name() const;
    bool isHidden() const;

    // Exec split into words with the quoting rules of the desktop-entry format, escapes undone,
    // field codes expanded: %f %u take the first of urls, %F %U all of them, %c the name, %k the
    // file, %i the icon option; %d %D %n %N %v %m are dropped. urls are appended when the line
    // has no file code; arguments are always appended. nullopt for an empty or malformed line.
    std::optional<QStringList> command(const QList<QUrl> &urls = {}, const QStringList &arguments = {}) const;
    static std::optional<QStringList> splitExec(const QString &exec);

private:
    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace Platform
