/*
 * Takes the start time on construction and passes it to PerformanceLogger from the destructor,
 * unless dismissed, so a scope left by an exception is recorded as well.
 */
#include "Frameworks/VantryDatabase/Store/PerformanceTimer.h"

namespace VantryDatabase {

PerformanceTimer::PerformanceTimer(QString name, QVariantMap extraInfo, QString context, bool detectBounces, bool alwaysLog)
    : m_name(std::move(name)), m_extraInfo(std::move(extraInfo)), m_context(std::move(context)), m_detectBounces(detectBounces),
      m_alwaysLog(alwaysLog), m_start(PerformanceLogger::now())
{
}

PerformanceTimer::~PerformanceTimer()
{
    if (!m_dismissed)
        PerformanceLogger::logEvent(m_name, m_start, m_extraInfo, m_context, m_detectBounces, m_alwaysLog, m_cancelled);
}

} // namespace VantryDatabase
