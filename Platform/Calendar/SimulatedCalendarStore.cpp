#include "Platform/Calendar/SimulatedCalendarStore.h"

#include "Platform/Foundation/DispatchQueue.h"

#include <QPointer>

namespace Platform {

SimulatedCalendarStore::SimulatedCalendarStore(QObject *parent) : CalendarStore(parent) { }

void SimulatedCalendarStore::deliver(std::function<void()> work)
{
    if (answersAtOnce) {
        work();
        return;
    }
    DispatchQueue::main().async([self = QPointer<SimulatedCalendarStore>(this), work = std::move(work)] {
        if (self)
            work();
    });
}

void SimulatedCalendarStore::refresh(std::function<void()> completion)
{
    ++m_refreshes;
    if (onRefresh)
        std::exchange(onRefresh, {})();
    if (completion)
        deliver(std::move(completion));
}

void SimulatedCalendarStore::fetchEvents(const QStringList &calendarIdentifiers, const QDateTime &start, const QDateTime &end,
                                         EventsCompletion completion)
{
    m_eventsRequests.append({calendarIdentifiers, start, end});
    EventsResult result;
    QStringList errors;
    QSet<QString> known;
    for (const CalendarSource &calendar : std::as_const(m_calendars))
        known.insert(calendar.identifier);
    for (const QString &identifier : calendarIdentifiers) {
        if (!known.contains(identifier) || m_availability != Availability::available)
            continue;
        m_watched.insert(identifier);
        if (const QString error = m_failures.value(identifier); !error.isEmpty()) {
            errors << error;
            continue;
        }
        for (const CalendarStoreEvent &event : std::as_const(m_events))
            if (event.calendarIdentifier == identifier && event.start < end
                && (event.end > start || (event.start == event.end && event.start == start)))
                result.events.append(event);
    }
    result.error = errors.join(u'\n');
    deliver([completion = std::move(completion), result] {
        if (completion)
            completion(result);
    });
}

void SimulatedCalendarStore::fetchTasks(const QStringList &taskListIdentifiers, TasksCompletion completion)
{
    ++m_tasksRequests;
    TasksResult result;
    QStringList errors;
    for (const QString &identifier : taskListIdentifiers) {
        if (const QString error = m_failures.value(identifier); !error.isEmpty()) {
            errors << error;
            continue;
        }
        for (const CalendarStoreTask &task : std::as_const(m_tasks))
            if (task.taskListIdentifier == identifier)
                result.tasks.append(task);
    }
    if (m_availability != Availability::available)
        result = TasksResult{{}, m_reason};
    else
        result.error = errors.join(u'\n');
    deliver([completion = std::move(completion), result] {
        if (completion)
            completion(result);
    });
}

void SimulatedCalendarStore::setAvailability(Availability availability, const QString &reason)
{
    m_availability = availability;
    m_reason = reason;
    Q_EMIT sourcesChanged();
}

void SimulatedCalendarStore::setCalendars(const QList<CalendarSource> &calendars)
{
    m_calendars = calendars;
    Q_EMIT sourcesChanged();
}

void SimulatedCalendarStore::setTaskLists(const QList<CalendarSource> &taskLists)
{
    m_taskLists = taskLists;
    Q_EMIT sourcesChanged();
}

void SimulatedCalendarStore::setEvents(const QList<CalendarStoreEvent> &events)
{
    QSet<QString> touched;
    for (const QList<CalendarStoreEvent> *list : std::initializer_list<const QList<CalendarStoreEvent> *>{&m_events, &events})
        for (const CalendarStoreEvent &event : *list)
            touched.insert(event.calendarIdentifier);
    m_events = events;
    announceChangesOf(touched);
}

void SimulatedCalendarStore::addEvent(const CalendarStoreEvent &event)
{
    m_events.append(event);
    announceChangesOf({event.calendarIdentifier});
}

void SimulatedCalendarStore::setFailure(const QString &identifier, const QString &error)
{
    if (error.isEmpty())
        m_failures.remove(identifier);
    else
        m_failures.insert(identifier, error);
}

void SimulatedCalendarStore::announceChangesOf(const QSet<QString> &calendarIdentifiers)
{
    for (const QString &identifier : calendarIdentifiers)
        if (m_watched.contains(identifier))
            Q_EMIT eventsChanged(identifier);
}

} // namespace Platform
