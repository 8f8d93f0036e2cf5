#pragma once

#include <QString>

#include <optional>

namespace Platform {

// What identity resolution needs of one application's .desktop file.
struct DesktopFileEntry {
    // "org.example.App" for .../applications/org.example.App.desktop; a file in a subfolder
    // gets the folder as a dash-separated prefix ("kde-foo" for kde/foo.desktop).
    QString desktopId;
    QString path;
    // Name in the current locale, else the untranslated one.
    QString name;
    QString exec;
    QString tryExec;
    QString startupWMClass;
    QString icon;
    bool noDisplay = false;
    // Position of its data folder in the search order; earlier folders win.
    int dataDirRank = 0;

    // The base name of the program Exec starts (after "env" and its assignments), or of TryExec
    // when Exec names none. Empty for launchers that start something else ("flatpak run ...").
    QString executableName() const;

    // The [Desktop Entry] group of contents; nothing without one, or for a Type other than
    // Application, or for a Hidden (deleted) entry. Names are localized for localeName
    // ("de_DE", "de", with an optional "@modifier").
    static std::optional<DesktopFileEntry> parse(const QByteArray &contents, const QString &desktopId, const QString &path,
                                                 const QString &localeName);
};

} // namespace Platform
