/*
 * Turns an opening failure into one sentence for the user by combining the error's kind and code
 * with the present permissions of the file and its folder. The first matching cause wins, and the
 * error's own message is the last resort.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseProblem.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include "Platform/Foundation/Localization.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace VantryDatabase {

namespace {

bool writableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

DatabaseProblem DatabaseProblem::describe(const QString &path, const DatabaseError &error)
{
    DatabaseProblem problem;
    problem.path = path;
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    // Extended SQLite codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int code = error.sqliteCode() & 0xff;
    if (error.kind() == DatabaseError::Kind::SchemaTooNew) {
        problem.reason = error.message();
    } else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        problem.reason = VTR("The file is damaged or is not a Vantry database.", "Database problem: Reason: The database file is damaged.");
    } else if (file.exists() && !file.isReadable()) {
        // A file that does not exist skips both permission tests, so a missing file in a writable
        // folder ends with the error's message.
        problem.reason = VTR("Vantry is not allowed to read the file.", "Database problem: Reason: The database file cannot be read.");
    } else if (!writableFolder(file.absolutePath())) {
        // SQLite keeps its journal beside the database, so the folder must be writable too.
        problem.reason = VTRF("The folder “%@” cannot be written to.", "Database problem: Reason: The database folder is read-only.",
                              folder);
    } else if (file.exists() && !file.isWritable()) {
        problem.reason = VTR("Vantry is not allowed to change the file.", "Database problem: Reason: The database file is read-only.");
    } else {
        problem.reason = error.message();
    }
    return problem;
}

DatabaseProblem DatabaseProblem::describe(const QString &path, const std::exception &error)
{
    // The overload is chosen by static type, so a DatabaseError caught as std::exception arrives
    // here; the cast recovers its kind and code.
    if (const auto *databaseError = dynamic_cast<const DatabaseError *>(&error))
        return describe(path, *databaseError);
    // Code 0 matches no damage case, but the file and folder tests still come before this message.
    return describe(path, DatabaseError(DatabaseError::Kind::Other, QString::fromUtf8(error.what())));
}

} // namespace VantryDatabase
