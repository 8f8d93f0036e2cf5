#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"

namespace VantryDatabase {

class Database;

// How much time the tracker recorded in a span: the recorded activities' time inside it (an
// activity over its edges counts its part), summed by the database rather than row by row, so a
// month costs one query.
class RecordedTime {
public:
    RecordedTime() = delete;

    static qint64 milliseconds(const Database &db, const DateRange &range);
};

} // namespace VantryDatabase
