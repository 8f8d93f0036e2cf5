#pragma once

#include "Frameworks/VantryDatabase/Clock.h"

namespace VantryDatabase {

// The wall clock of the shared scheduler (so a test's fake clock applies here too).
class SystemClock final : public Clock {
public:
    static const SystemClock &instance();
    QDateTime now() const override;
};

} // namespace VantryDatabase
