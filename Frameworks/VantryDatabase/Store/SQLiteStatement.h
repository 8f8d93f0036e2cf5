#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace VantryDatabase {

// One prepared statement. Values are only ever bound, never spliced into the SQL text.
// Parameter indexes start at 1, column indexes at 0, as in SQLite.
class SQLiteStatement {
public:
    SQLiteStatement(sqlite3 *db, const char *sql);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement &) = delete;
    SQLiteStatement &operator=(const SQLiteStatement &) = delete;

    SQLiteStatement &bind(int index, qint64 value);
    SQLiteStatement &bind(int index, int value) { return bind(index, qint64(value)); }
    SQLiteStatement &bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    SQLiteStatement &bind(int index, double value);
    SQLiteStatement &bind(int index, const QString &value);
    SQLiteStatement &bind(int index, const QByteArray &blob);
    SQLiteStatement &bindNull(int index);
    // Null for an invalid variant; integers, reals, strings and byte arrays by their type.
    SQLiteStatement &bind(int index, const QVariant &value);
    template <class T>
    SQLiteStatement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    // Advances to the next row; false when done. Throws DatabaseError on failure.
    bool step();
    // Runs a statement that returns no rows (or whose rows are ignored) to its end.
    void run();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    // The text as stored (UTF-8), valid until the next step; empty for null.
    QByteArrayView textBytes(int column) const;
    std::optional<qint64> optionalInt64(int column) const;
    QByteArray blob(int column) const;
    // The column as a variant of its stored type (null, qint64, double, QString or QByteArray).
    QVariant value(int column) const;

    const char *sql() const;

private:
    void check(int rc) const;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace VantryDatabase
