#include "Vantry/Shell/UnusableDatabase.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include "Platform/Foundation/Localization.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace {
std::optional<UnusableDatabase> &stored()
{
    static std::optional<UnusableDatabase> failure;
    return failure;
}

bool writableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
} // namespace

UnusableDatabase UnusableDatabase::describe(const QString &path, const VantryDatabase::DatabaseError &error)
{
    UnusableDatabase failure;
    failure.path = path;
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const int code = error.sqliteCode() & 0xff;
    if (error.kind() == VantryDatabase::DatabaseError::Kind::SchemaTooNew) {
        failure.reason = error.message();
    } else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        failure.reason = VTR("The file is damaged or is not a Vantry database.", "Database problem: Reason: The database file is damaged.");
    } else if (file.exists() && !file.isReadable()) {
        failure.reason = VTR("Vantry is not allowed to read the file.", "Database problem: Reason: The database file cannot be read.");
    } else if (!writableFolder(file.absolutePath())) {
        // SQLite keeps its journal beside the database, so the folder must be writable too.
        failure.reason = VTRF("The folder “%@” cannot be written to.", "Database problem: Reason: The database folder is read-only.",
                              folder);
    } else if (file.exists() && !file.isWritable()) {
        failure.reason = VTR("Vantry is not allowed to change the file.", "Database problem: Reason: The database file is read-only.");
    } else {
        failure.reason = error.message();
    }
    return failure;
}

QString UnusableDatabase::messageText() const
{
    return VTR("Vantry cannot open its database", "Database problem: Title of the alert and of the main window's notice.");
}

QString UnusableDatabase::informativeText() const
{
    return VTRF("The database “%@” cannot be opened. %@\n\nVantry has not changed the file. Once the problem is "
                "solved, quit Vantry and open it again.",
                "Database problem: Text of the alert and of the main window's notice; the first %@ is the path, the "
                "second the reason.",
                QDir::toNativeSeparators(path), reason);
}

std::optional<UnusableDatabase> UnusableDatabase::current()
{
    return stored();
}

void UnusableDatabase::setCurrent(std::optional<UnusableDatabase> failure)
{
    stored() = std::move(failure);
}
