/*
 * Reads application rows from the applications table into Application values. Both fetches build
 * their SELECT from the same column list and pass each row to one decoder, so the list and the
 * decoder must agree on order. The statements run inside the callback given to the database's
 * read.
 */
#include "Frameworks/VantryDatabase/Entities/Application.h"

#include "Frameworks/VantryDatabase/Store/Database.h"

namespace VantryDatabase {

const char *Application::selectColumns()
{
    return "id, bundle_identifier, title, executable, color";
}

// The offsets follow the order of selectColumns(). With first = 3, for example, the id is read
// from column 3 and the color from column 7, so a wider query can place these columns after its
// own.
Application Application::fromRow(const SQLiteStatement &row, int first)
{
    Application app;
    app.id = Identifier<Application>(row.int64(first));
    app.bundleIdentifier = row.optionalText(first + 1);
    app.title = row.optionalText(first + 2);
    app.executable = row.optionalText(first + 3);
    app.color = row.optionalText(first + 4);
    return app;
}

std::vector<Application> Application::fetchAll(const Database &db)
{
    return db.read([](SQLiteConnection &c) {
        std::vector<Application> result;
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM applications ORDER BY id");
        while (s->step())
            result.push_back(fromRow(*s));
        return result;
    });
}

std::optional<Application> Application::fetch(const Database &db, Identifier<Application> id)
{
    return db.read([id](SQLiteConnection &c) -> std::optional<Application> {
        auto s = c.statement(std::string("SELECT ") + selectColumns() + " FROM applications WHERE id = ?1");
        s->bind(1, id.rawValue);
        if (!s->step())
            return std::nullopt;
        return fromRow(*s);
    });
}

} // namespace VantryDatabase
