#include "Platform/Calendar/CalendarStore.h"

#include "Platform/Calendar/EdsCalendarStore.h"

namespace Platform {

namespace {
CalendarStore *g_store = nullptr;
}

CalendarStore::~CalendarStore() = default;

CalendarStore &CalendarStore::shared()
{
    if (g_store)
        return *g_store;
    // Made on first use and kept for the process: its worker ends with it.
    static EdsCalendarStore *desktop = new EdsCalendarStore;
    return *desktop;
}

void CalendarStore::setShared(CalendarStore *store)
{
    g_store = store;
}

} // namespace Platform
