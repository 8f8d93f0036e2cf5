#pragma once

#include <QString>

#include <optional>

namespace VantryDatabase {
class DatabaseError;
}

// The shared database could not be opened: where it is and why, in words for the user. The
// program records it at start; the main window then shows it in place of the welcome screen and
// an alert says it once launching has finished. Nothing here touches the file.
struct UnusableDatabase {
    QString path;
    // One sentence: why the file cannot be used.
    QString reason;

    static UnusableDatabase describe(const QString &path, const VantryDatabase::DatabaseError &error);

    QString messageText() const;
    QString informativeText() const;

    // The failure of this run of the program, if any. Main thread.
    static std::optional<UnusableDatabase> current();
    static void setCurrent(std::optional<UnusableDatabase> failure);

    bool operator==(const UnusableDatabase &) const = default;
};
