/*
 * Opens an SQLite database and lends out prepared statements from a cache keyed by their SQL text.
 * statement() marks an entry as in use and returns a Cached handle, whose destructor resets the
 * statement and frees the entry. execute sends transaction control through that cache and other
 * SQL through sqlite3_exec, while the query helpers prepare a statement for a single use. Failures
 * are thrown as DatabaseError.
 */
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include <sqlite3.h>

#include <cstring>

namespace VantryDatabase {

SQLiteConnection::Cached::Cached(SQLiteStatement *statement, bool *inUse, std::unique_ptr<SQLiteStatement> owned)
    : m_statement(statement), m_inUse(inUse), m_owned(std::move(owned))
{
}

SQLiteConnection::Cached::Cached(Cached &&other) noexcept
    : m_statement(other.m_statement), m_inUse(other.m_inUse), m_owned(std::move(other.m_owned))
{
    // Emptied so that the moved-from handle's destructor neither resets the statement nor marks it
    // free while the new handle is using it.
    other.m_statement = nullptr;
    other.m_inUse = nullptr;
}

SQLiteConnection::Cached::~Cached()
{
    if (m_statement && !m_owned)
        m_statement->reset();
    if (m_inUse)
        *m_inUse = false;
}

SQLiteConnection::SQLiteConnection(const QString &path, OpenMode mode) : m_path(path)
{
    // With NOMUTEX SQLite does not lock the connection itself, so two threads must not use it at
    // the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed; it is null only when SQLite could not allocate it.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(DatabaseError::Kind::SQLite, message, rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
}

SQLiteConnection::~SQLiteConnection()
{
    // Statements are finalized first, because sqlite3_close_v2 keeps the connection alive until
    // the last one is gone.
    clearCache();
    sqlite3_close_v2(m_db);
}

SQLiteConnection::Cached SQLiteConnection::statement(const std::string &sql)
{
    auto &entry = m_cache[sql];
    // When preparing throws, the entry stays null in the map and the next call with this text
    // tries again.
    if (!entry) {
        auto fresh = std::make_unique<Entry>();
        fresh->statement = std::make_unique<SQLiteStatement>(m_db, sql.c_str());
        entry = std::move(fresh);
    }
    if (entry->inUse) {
        auto owned = std::make_unique<SQLiteStatement>(m_db, sql.c_str());
        SQLiteStatement *raw = owned.get();
        return Cached(raw, nullptr, std::move(owned));
    }
    entry->inUse = true;
    // The entry is on the heap, so these pointers survive a rehash of the map, but not clearCache.
    return Cached(entry->statement.get(), &entry->inUse, nullptr);
}

namespace {

// Transaction control runs around every write; parsing it again each time costs more than the
// one-row write of a sample it wraps.
bool isTransactionControl(const char *sql)
{
    // A prepared statement covers only the first statement of its text, so text with a semicolon
    // goes to sqlite3_exec, which runs them all.
    if (std::strchr(sql, ';'))
        return false;
    for (const char *prefix : {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (std::strncmp(sql, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

void SQLiteConnection::execute(const char *sql)
{
    if (isTransactionControl(sql)) {
        statement(sql)->run();
        return;
    }
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseError(DatabaseError::Kind::SQLite, message, sqlite3_extended_errcode(m_db));
    }
}

qint64 SQLiteConnection::queryInt(const char *sql)
{
    // No row and a NULL value both come back as 0.
    SQLiteStatement s(m_db, sql);
    return s.step() ? s.int64(0) : 0;
}

QString SQLiteConnection::queryText(const char *sql)
{
    SQLiteStatement s(m_db, sql);
    return s.step() ? s.text(0) : QString();
}

qint64 SQLiteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}
int SQLiteConnection::changes() const
{
    return sqlite3_changes(m_db);
}
bool SQLiteConnection::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}
void SQLiteConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

void SQLiteConnection::clearCache()
{
    m_cache.clear();
}

} // namespace VantryDatabase
