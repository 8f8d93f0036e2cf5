/*
 * Turns a failure to open the database into words for the user and keeps at most one such failure
 * for the whole process. The alert and the main window's notice take their wording from the same
 * two methods, so they can't disagree.
 */
#include "Vantry/Shell/UnusableDatabase.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/DatabaseProblem.h"

#include "Platform/Foundation/Localization.h"

#include <QDir>

namespace {
// Built on first call, so no other static object can reach it too early. Nothing locks it, which
// is why access belongs on the main thread.
std::optional<UnusableDatabase> &stored()
{
    static std::optional<UnusableDatabase> failure;
    return failure;
}
} // namespace

UnusableDatabase UnusableDatabase::describe(const QString &path, const VantryDatabase::DatabaseError &error)
{
    const VantryDatabase::DatabaseProblem problem = VantryDatabase::DatabaseProblem::describe(path, error);
    return UnusableDatabase{problem.path, problem.reason};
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
    // Hands out a copy: a later setCurrent() does not change what a caller already holds.
    return stored();
}

void UnusableDatabase::setCurrent(std::optional<UnusableDatabase> failure)
{
    // Passing nullopt clears the record.
    stored() = std::move(failure);
}
