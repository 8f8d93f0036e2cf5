#include "Frameworks/VantryDatabase/AppActivityWithStrings.h"

#include "Frameworks/VantryDatabase/Database.h"

namespace VantryDatabase {

std::vector<AppActivityWithStrings> AppActivityWithStrings::fetch(const Database &db, const DateRange &range)
{
    return db.read([&range](SQLiteConnection &c) {
        qint64 longest = 0;
        {
            auto s =
                c.statement("SELECT end_ms - start_ms FROM app_activities ORDER BY end_ms - start_ms DESC LIMIT 1");
            if (s->step())
                longest = s->int64(0);
        }
        std::vector<AppActivityWithStrings> result;
        auto s = c.statement(
            "SELECT a.id, a.start_ms, a.end_ms, a.application_id, a.window_title, a.document_path, a.document_title, "
            "a.path_components, a.is_private, a.project_id, a.device_id, a.is_sample, "
            "p.title, p.bundle_identifier, p.executable "
            "FROM app_activities a LEFT JOIN applications p ON p.id = a.application_id "
            "WHERE a.start_ms >= ?1 AND a.start_ms < ?2 AND a.end_ms > ?3 ORDER BY a.start_ms, a.id");
        s->bind(1, range.startMs() - longest).bind(2, range.endMs()).bind(3, range.startMs());
        while (s->step()) {
            AppActivityWithStrings row;
            row.activity = AppActivity::fromRow(*s);
            row.applicationTitle = s->optionalText(12);
            row.bundleIdentifier = s->optionalText(13);
            row.executable = s->optionalText(14);
            result.push_back(std::move(row));
        }
        return result;
    });
}

} // namespace VantryDatabase
