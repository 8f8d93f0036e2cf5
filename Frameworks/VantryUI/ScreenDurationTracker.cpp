#include "Frameworks/VantryUI/ScreenDurationTracker.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

namespace VantryUI {

void ScreenDurationTracker::startTracking()
{
    m_start = Platform::Scheduler::shared().uptime();
}

std::optional<Platform::Milliseconds> ScreenDurationTracker::endTracking()
{
    if (!m_start)
        return std::nullopt;
    const Platform::Milliseconds duration = std::max(Platform::Milliseconds(0), Platform::Scheduler::shared().uptime() - *m_start);
    m_start.reset();
    VantryLegacy::AnalyticsWrapper::logEvent(
        eventName, {{QStringLiteral("screenName"), m_screenName}, {QStringLiteral("duration"), double(duration.count()) / 1000.0}},
        VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    return duration;
}

} // namespace VantryUI
