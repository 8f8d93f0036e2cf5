#pragma once

#include <QString>

namespace VantryDatabase {

// Where the database and its backups live: $XDG_DATA_HOME/Vantry (~/.local/share/Vantry). The
// record is the user's alone: the folder is the owner's only (0700) and every file in it too
// (0600), whatever the umask.
class DatabaseLocation {
public:
    // The data folder, made (owner-only) when missing.
    static QString dataDirectory();
    static QString defaultDatabasePath();
    static QString backupsDirectory();

    // Before SQLite opens the database at path: its folder exists (made owner-only when missing),
    // and the file exists owner-only, so that the journal files SQLite makes with the database's
    // own mode are private too; a database or journal file that is wider is narrowed. Answers
    // false (with errno set) when the folder or the file cannot be made.
    static bool preparePrivateDatabaseFile(const QString &path);
    // An empty owner-only file at path (what VACUUM INTO then fills); false when path exists
    // already or cannot be made.
    static bool createPrivateFile(const QString &path);
};

} // namespace VantryDatabase
