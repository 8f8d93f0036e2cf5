#pragma once

#include "Frameworks/VantryDatabase/Store/SQLiteStatement.h"

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace VantryDatabase {

// One SQLite connection with a cache of prepared statements. Not thread-safe by itself: the
// Database that owns it serialises every use under its lock.
class SQLiteConnection {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    // Opens (and with ReadWriteCreate creates) the file; throws DatabaseError.
    explicit SQLiteConnection(const QString &path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection &) = delete;
    SQLiteConnection &operator=(const SQLiteConnection &) = delete;

    // A cached prepared statement, reset and unbound when the handle goes away. When the cached
    // statement for this text is already in use further up the stack, a fresh one is prepared.
    class Cached {
    public:
        Cached(Cached &&other) noexcept;
        ~Cached();
        SQLiteStatement *operator->() const { return m_statement; }
        SQLiteStatement &operator*() const { return *m_statement; }

    private:
        friend class SQLiteConnection;
        Cached(SQLiteStatement *statement, bool *inUse, std::unique_ptr<SQLiteStatement> owned);
        SQLiteStatement *m_statement;
        bool *m_inUse;
        std::unique_ptr<SQLiteStatement> m_owned;
    };

    Cached statement(const std::string &sql);
    Cached statement(const char *sql) { return statement(std::string(sql)); }

    // Runs one or more statements without parameters (schema, pragmas, transaction control).
    void execute(const char *sql);
    void execute(const std::string &sql) { execute(sql.c_str()); }
    // The first column of the first row of a statement without parameters.
    qint64 queryInt(const char *sql);
    QString queryText(const char *sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    void setBusyTimeout(int milliseconds);
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Drops the cached statements (needed before closing, and after schema changes).
    void clearCache();

private:
    struct Entry {
        std::unique_ptr<SQLiteStatement> statement;
        bool inUse = false;
    };
    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_cache;
};

} // namespace VantryDatabase
