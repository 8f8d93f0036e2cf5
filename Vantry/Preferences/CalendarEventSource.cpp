/*
 * Keeps the calendar permission and the calendar list in memory, announces changes of either
 * through one signal and hands access requests to a replaceable requester.
 */
#include "Vantry/Preferences/CalendarEventSource.h"

CalendarEventSource::CalendarEventSource(QObject *parent) : QObject(parent) { }

CalendarEventSource &CalendarEventSource::sharedInstance()
{
    // Allocated on first use and never deleted, so no destructor runs at program exit.
    static CalendarEventSource *source = new CalendarEventSource;
    return *source;
}

void CalendarEventSource::requestFullAccess(AccessCompletion completion)
{
    if (m_requester) {
        // The requester now decides when the completion runs.
        m_requester(std::move(completion));
        return;
    }
    // Nothing can grant access here.
    if (completion)
        completion(false, QStringLiteral("No calendar store is available."));
}

void CalendarEventSource::refreshSourcesIfNecessary()
{
    ++m_refreshCount;
}

void CalendarEventSource::setAuthorizationStatus(AuthorizationStatus status)
{
    m_status = status;
    Q_EMIT changed();
}

void CalendarEventSource::setCalendars(const QList<Calendar> &calendars)
{
    m_calendars = calendars;
    Q_EMIT changed();
}
