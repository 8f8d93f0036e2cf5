#pragma once

#include <QString>

namespace Platform {

// The XDG base directories, honouring XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME,
// XDG_CACHE_HOME and XDG_RUNTIME_DIR (a relative value is ignored, as the base-directory rules
// ask), and the folders of our own inside them. Read from the environment on every call, so a
// test or a second user gets a separate world by setting the variables.
class Paths {
public:
    Paths() = delete;

    static QString homeDir();
    static QString configHome(); // ~/.config
    static QString dataHome();   // ~/.local/share
    static QString stateHome();  // ~/.local/state
    static QString cacheHome();  // ~/.cache
    // XDG_RUNTIME_DIR, else a private folder of this user that Qt sets up.
    static QString runtimeDir();

    // Our folders, created (owner-only) when missing, and narrowed to the owner when wider.
    static QString vantryConfigDir();
    static QString vantryDataDir();
    static QString vantryStateDir();
    static QString vantryCacheDir();

    // Creates path and each missing parent for the owner only (0700, whatever the umask), as the
    // base-directory rules ask; answers whether it exists afterwards. An existing folder is left
    // as it is.
    static bool ensureDirectory(const QString &path);

    // Takes the group's and others' permissions off path and everything under it (links are not
    // followed), so that what we keep there is the user's alone.
    static void narrowToOwner(const QString &path);
    // narrowToOwner on each of our folders that exists; every program calls it at start, so a
    // record written by an older version, or under another umask, is private from then on.
    static void keepOwnFoldersPrivate();
};

} // namespace Platform
