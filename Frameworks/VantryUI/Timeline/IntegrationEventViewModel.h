#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"

#include <vector>

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {
class Database;
}

namespace VantryUI {

// The integration events of the window's range for the timeline. No integration stores
// events in the database yet, so every active range has none; an inactive one sends nothing.
class IntegrationEventViewModel {
public:
    IntegrationEventViewModel(VantryDatabase::Database *db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                              Rx::Observable<bool> timelineIsActive, Platform::DispatchQueue &queueForLongRunningTasks);

    const Rx::Observable<std::vector<IntegrationEventWithDetails>> &integrationEvents() const { return m_events; }

private:
    Rx::Observable<std::vector<IntegrationEventWithDetails>> m_events;
};

} // namespace VantryUI
