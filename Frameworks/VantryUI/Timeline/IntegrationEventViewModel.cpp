#include "Frameworks/VantryUI/Timeline/IntegrationEventViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"

namespace VantryUI {

IntegrationEventViewModel::IntegrationEventViewModel(VantryDatabase::Database *, Rx::Observable<VantryDatabase::DateRange> dateRange,
                                                     Rx::Observable<bool> timelineIsActive, Platform::DispatchQueue &)
{
    m_events = Rx::combineLatest(dateRange, timelineIsActive, false, [](const VantryDatabase::DateRange &, bool active) { return active; })
                   .filter([](bool active) { return active; })
                   .map([](bool) { return std::vector<IntegrationEventWithDetails>{}; })
                   .shareReplay(1);
}

} // namespace VantryUI
