#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"

#include "Platform/Foundation/Scheduler.h"

namespace VantryUI {

std::optional<IdleTimeSource::Milliseconds> SimulatedIdleTimeSource::idleTime()
{
    ++m_requests;
    if (m_lastInputUptime)
        return std::max(Milliseconds(0), Platform::Scheduler::shared().uptime() - *m_lastInputUptime);
    return m_fixed;
}

void SimulatedIdleTimeSource::userActed()
{
    m_lastInputUptime = Platform::Scheduler::shared().uptime();
}

void SimulatedIdleTimeSource::setIdleTime(std::optional<Milliseconds> idleTime)
{
    m_lastInputUptime.reset();
    m_fixed = idleTime;
}

} // namespace VantryUI
