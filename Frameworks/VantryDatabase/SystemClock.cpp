/*
 * Hands out one clock for the whole process, which asks the shared scheduler anew on each call.
 */
#include "Frameworks/VantryDatabase/SystemClock.h"

#include "Platform/Foundation/Scheduler.h"

namespace VantryDatabase {

const SystemClock &SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return Platform::Scheduler::shared().now();
}

} // namespace VantryDatabase
