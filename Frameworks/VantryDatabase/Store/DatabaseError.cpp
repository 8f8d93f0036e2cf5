/*
 * Builds the layer's single error type and folds whatever a closure threw into it.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

// The UTF-8 copy is made from m_message, already initialised because it is declared earlier;
// what() can then return a pointer that lives as long as the error.
DatabaseError::DatabaseError(Kind kind, QString message, int sqliteCode)
    : m_kind(kind), m_message(std::move(message)), m_sqliteCode(sqliteCode), m_utf8(m_message.toUtf8())
{
}

DatabaseError DatabaseError::fromCurrentException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError &e) {
        // Kind and SQLite code survive only on this path.
        return e;
    } catch (const std::exception &e) {
        return DatabaseError(Kind::Other, QString::fromUtf8(e.what()));
    } catch (...) {
        return DatabaseError(Kind::Other, VTR("An unknown error occurred.", "Database: Error: Message of an error of unknown kind."));
    }
}

} // namespace VantryDatabase
