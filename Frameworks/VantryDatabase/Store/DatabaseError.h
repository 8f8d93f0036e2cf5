#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace VantryDatabase {

// The one error type of the database layer. Mutation and fetch closures may throw it (or any
// std::exception); the presenting operations turn whatever was thrown into one of these.
class DatabaseError : public std::exception {
public:
    enum class Kind {
        SQLite,           // the storage engine refused (see sqliteCode)
        InvalidValue,     // a value outside its allowed range or shape
        NotFound,         // an entity that the operation needs does not exist
        PermissionDenied, // the team membership does not allow the change
        SchemaTooNew,     // the file was written by a newer version of the program
        Backup,           // a backup could not be written, read or validated
        Other,
    };

    DatabaseError(Kind kind, QString message, int sqliteCode = 0);

    Kind kind() const { return m_kind; }
    int sqliteCode() const { return m_sqliteCode; }
    // A sentence for the user.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    static DatabaseError fromCurrentException(std::exception_ptr error);

private:
    Kind m_kind;
    QString m_message;
    int m_sqliteCode;
    QByteArray m_utf8;
};

} // namespace VantryDatabase
