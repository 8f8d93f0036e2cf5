#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace Platform {

// The [Desktop Entry] group of a .desktop file: the one reader of launchers, of the files that
// identify applications and of the autostart entry. Its Exec line turns into a program and
// arguments without ever passing through a shell.
class DesktopEntry {
public:
    // Larger files are not desktop entries; reading stops there.
    static constexpr qint64 maximumFileSize = 1024 * 1024;

    // nullopt when the file cannot be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> load(const QString &path);
    // Only the first [Desktop Entry] group counts; the first occurrence of a key wins. Of the
    // translated keys only those of Name are kept.
    static std::optional<DesktopEntry> parse(const QByteArray &contents, const QString &path = {});
    // The file for a desktop-file id in the XDG application folders, or an empty string.
    static QString locate(const QString &desktopId);
    // The locale that texts are shown in: LC_ALL, LC_MESSAGES, LANG, else Qt's.
    static QString currentLocaleName();

    QString path() const { return m_path; }
    // The value with its escapes (\s \n \t \r \\) resolved; an unknown escape is kept as written.
    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // "true" in any case is true, "false" false; anything else (or no value) is fallback.
    bool boolean(const QString &key, bool fallback = false) const;
    // key[lang_COUNTRY@MODIFIER], key[lang_COUNTRY], key[lang@MODIFIER], key[lang], key: the first
    // that is set, for localeName ("de_DE.UTF-8", "sr_RS@latin").
    QString localizedValue(const QString &key, const QString &localeName) const;
    // Name in the current locale, else the untranslated one.
    QString name() const { return localizedValue(QStringLiteral("Name"), currentLocaleName()); }
    bool isHidden() const { return boolean(QStringLiteral("Hidden")); }

    // Exec split into words with the quoting rules of the desktop-entry format, escapes undone,
    // field codes expanded: %f %u take the first of urls, %F %U all of them, %c the name, %k the
    // file, %i the icon option; %d %D %n %N %v %m are dropped. urls are appended when the line
    // has no file code; arguments are always appended. nullopt for an empty or malformed line.
    std::optional<QStringList> command(const QList<QUrl> &urls = {}, const QStringList &arguments = {}) const;
    // The words of an Exec line, quotes and their escapes undone, field codes left as written.
    static std::optional<QStringList> splitExec(const QString &exec);

    static QString unescapeValue(QStringView raw);

private:
    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace Platform
