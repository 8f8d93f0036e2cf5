#pragma once

#include <QString>

#include <exception>

namespace VantryDatabase {

class DatabaseError;

// Why a database file could not be opened, in words for the user, with where it is. Both programs
// describe the same failure alike: the main window and the tracker's tray say the same reason.
// Nothing here touches the file.
struct DatabaseProblem {
    QString path;
    // One sentence: why the file cannot be used.
    QString reason;

    static DatabaseProblem describe(const QString &path, const DatabaseError &error);
    // Any other failure of opening: its message is the reason.
    static DatabaseProblem describe(const QString &path, const std::exception &error);

    bool operator==(const DatabaseProblem &) const = default;
};

} // namespace VantryDatabase
