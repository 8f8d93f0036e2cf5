#include "Frameworks/VantryDatabase/Entities/RecordedTime.h"

#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"

namespace VantryDatabase {

qint64 RecordedTime::milliseconds(const Database &db, const DateRange &range)
{
    if (!range.isValid() || range.endMs() <= range.startMs())
        return 0;
    return db.read([&range](SQLiteConnection &c) {
        // As AppActivity::fetch: an activity overlapping the range started at most "longest
        // activity" before it, which keeps the scan on the start index.
        qint64 longest = 0;
        {
            auto s = c.statement("SELECT end_ms - start_ms FROM app_activities ORDER BY end_ms - start_ms DESC LIMIT 1");
            if (s->step())
                longest = s->int64(0);
        }
        auto s = c.statement("SELECT COALESCE(SUM(MIN(end_ms, ?2) - MAX(start_ms, ?3)), 0) FROM app_activities "
                             "WHERE start_ms >= ?1 AND start_ms < ?2 AND end_ms > ?3");
        s->bind(1, range.startMs() - longest).bind(2, range.endMs()).bind(3, range.startMs());
        return s->step() ? s->int64(0) : qint64(0);
    });
}

} // namespace VantryDatabase
