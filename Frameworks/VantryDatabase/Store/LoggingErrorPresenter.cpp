/*
 * Writes the error as one warning with its call site, message and SQLite code; noquote() keeps
 * QString values free of quotation marks and escapes.
 */
#include "Frameworks/VantryDatabase/Store/LoggingErrorPresenter.h"

#include "Frameworks/VantryDatabase/Store/DatabaseLog.h"

namespace VantryDatabase {

void LoggingErrorPresenter::present(const DatabaseError &error, const QString &file, int line)
{
    qCWarning(lcVantryDatabase).noquote() << file << ':' << line << ": " << error.message() << " (code " << error.sqliteCode() << ')';
}

} // namespace VantryDatabase
