#pragma once

#include <QDateTime>

namespace VantryDatabase {

// The source of "now" for model code that stamps dates (deletions, modifications).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

} // namespace VantryDatabase
