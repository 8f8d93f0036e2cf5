/*
 * Wraps one prepared SQLite statement: bind the parameters, step through the rows, read the
 * columns of the current row, then reset for the next use. Parameters are numbered from 1 and
 * columns from 0. The bind calls return the statement so that they can be chained, and errors from
 * preparing, binding and stepping are thrown as DatabaseError. The destructor finalizes the
 * statement, which must happen before its connection is fully closed.
 */
#include "Frameworks/VantryDatabase/Store/SQLiteStatement.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include <sqlite3.h>

namespace VantryDatabase {

namespace {
[[noreturn]] void throwSQLite(sqlite3 *db, int rc)
{
    // The connection holds the extended code and the text of its latest error, so both are read
    // before another SQLite call can replace them.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(DatabaseError::Kind::SQLite, message, extended);
}
} // namespace

SQLiteStatement::SQLiteStatement(sqlite3 *db, const char *sql) : m_db(db)
{
    // PERSISTENT tells SQLite that the statement will be kept and reused. With no tail pointer
    // asked for, anything after the first statement in sql is ignored.
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSQLite(db, rc);
}

SQLiteStatement::~SQLiteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SQLiteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throwSQLite(m_db, rc);
}

SQLiteStatement &SQLiteStatement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SQLiteStatement &SQLiteStatement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

SQLiteStatement &SQLiteStatement::bind(int index, const QString &value)
{
    // A null QString is still a text; absence is spelled with bindNull or an empty optional.
    const QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL, so a null string passes "" instead. TRANSIENT makes SQLite
    // copy the bytes, which is needed because utf8 dies when this method returns.
    check(sqlite3_bind_text64(m_stmt, index, utf8.isNull() ? "" : utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

SQLiteStatement &SQLiteStatement::bind(int index, const QByteArray &blob)
{
    // A null QByteArray is empty too, so it is stored as a blob of length zero and not as NULL.
    if (blob.isEmpty())
        check(sqlite3_bind_zeroblob(m_stmt, index, 0));
    else
        check(sqlite3_bind_blob64(m_stmt, index, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

SQLiteStatement &SQLiteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

SQLiteStatement &SQLiteStatement::bind(int index, const QVariant &value)
{
    // An invalid QVariant is the one that becomes NULL here; types not listed below are stored as
    // the text toString gives.
    if (!value.isValid())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    default:
        return bind(index, value.toString());
    }
}

bool SQLiteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement reusable; the error text is taken before the reset clears it.
    const int extended = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw DatabaseError(DatabaseError::Kind::SQLite, message, extended);
}

void SQLiteStatement::run()
{
    // Rows are stepped over and dropped, so a statement that yields some still runs to its end.
    while (step()) { }
}

void SQLiteStatement::reset()
{
    // sqlite3_reset repeats the error of the last step, which step() has already thrown, so its
    // result is ignored. It also keeps the bindings; without the second call a parameter left
    // unbound next time would silently reuse the old value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SQLiteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}
bool SQLiteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
qint64 SQLiteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}
double SQLiteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString SQLiteStatement::text(int column) const
{
    // The text is fetched before its length, since the fetch may convert the value to UTF-8 and so
    // change the byte count. Passing the length keeps text with embedded zero bytes whole.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return {};
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

// The view points into SQLite's own memory without a copy, so it must be used before the next
// step, reset or finalize, and before the column is read as another type.
QByteArrayView SQLiteStatement::textBytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

std::optional<QString> SQLiteStatement::optionalText(int column) const
{
    // Keeps NULL apart from a stored 0, which int64() alone would both report as 0; optionalText
    // does the same for NULL and empty text.
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<qint64> SQLiteStatement::optionalInt64(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

QByteArray SQLiteStatement::blob(int column) const
{
    // SQLite gives a null pointer for NULL and for a blob of length zero; both come back as an
    // empty array.
    const void *data = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

QVariant SQLiteStatement::value(int column) const
{
    // Goes by the type of the value in this row, not the declared column type, so one column may
    // yield different QVariant types from row to row.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(int64(column)));
    case SQLITE_FLOAT:
        return QVariant(real(column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(blob(column));
    default:
        return QVariant();
    }
}

const char *SQLiteStatement::sql() const
{
    return sqlite3_sql(m_stmt);
}

} // namespace VantryDatabase
