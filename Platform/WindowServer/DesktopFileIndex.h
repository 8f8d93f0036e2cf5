#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/DesktopFileEntry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace Platform {

// The applications' .desktop files of the XDG data folders, read once and looked up by id,
// window class and executable. An id found in an earlier folder hides the same id in later
// ones, as the desktop-entry rules ask. The folders are checked for changes at most every
// ten seconds (on the scheduler's monotonic clock); reload() forces a fresh read.
class DesktopFileIndex {
public:
    // dataDirs: the XDG data folders in search order; each one's "applications" folder is read.
    explicit DesktopFileIndex(QStringList dataDirs = defaultDataDirs());

    // XDG_DATA_HOME, then XDG_DATA_DIRS (default /usr/local/share:/usr/share). When
    // XDG_DATA_DIRS is unset the Flatpak and Snap export folders are added, which a desktop
    // session otherwise puts into it.
    static QStringList defaultDataDirs();

    QStringList dataDirs() const { return m_dataDirs; }

    // The entry of a desktop-file id (with or without ".desktop").
    std::optional<DesktopFileEntry> entry(const QString &desktopId);
    // The entry of a file, indexed or not (a launcher may start a file outside the folders).
    std::optional<DesktopFileEntry> entryForFile(const QString &path);
    // StartupWMClass equal to the class or instance, exactly, then letter case ignored; then a
    // desktop-file id equal to either (letter case ignored, reverse-DNS ids also by their last part).
    std::optional<DesktopFileEntry> entryForWindowClass(const QString &instance, const QString &windowClass);
    // The entry whose Exec (or TryExec) starts a program of this base name, else whose id is it.
    std::optional<DesktopFileEntry> entryForExecutable(const QString &executableName);
    // A Snap's entry: "<snap>_<snap>" first, else the first "<snap>_<app>".
    std::optional<DesktopFileEntry> entryForSnap(const QString &snapName);

    // The file of an icon: an absolute path that exists, else the largest PNG, SVG or XPM of that
    // name in the hicolor theme, else one in a pixmaps folder. Empty when none.
    QString iconFilePath(const QString &iconName) const;

    // Counts rebuilds, so callers that keep answers derived from the index can drop them.
    quint64 generation();
    void reload();

private:
    // When a folder was last changed, as stat() tells it; none for a folder that does not exist.
    struct FolderStamp {
        QString path;
        std::optional<std::pair<qint64, qint64>> modified;
        bool operator==(const FolderStamp &) const = default;
    };
    void ensureCurrent();
    void build();
    // The applications folders and the folders below them.
    QList<FolderStamp> folderStamps() const;
    static FolderStamp stampOf(const QString &path);
    std::optional<DesktopFileEntry> best(const QList<int> &candidates, const QString &preferredId) const;

    QStringList m_dataDirs;
    bool m_built = false;
    quint64 m_generation = 0;
    std::optional<Milliseconds> m_lastCheck;
    QList<FolderStamp> m_stamps;

    QList<DesktopFileEntry> m_entries;
    QHash<QString, int> m_byId;
    QHash<QString, int> m_byPath;
    QHash<QString, QList<int>> m_byWindowClass;
    QHash<QString, QList<int>> m_byFoldedWindowClass;
    QHash<QString, QList<int>> m_byFoldedId;
    QHash<QString, QList<int>> m_byExecutable;
};

} // namespace Platform
