#pragma once

#include "Platform/Calendar/CalendarStore.h"

#include <QHash>
#include <QSet>

namespace Platform {

// A calendar store the tests fill: sources, occurrences (already expanded) and tasks, with the
// requests it was asked counted and failures on demand. Answers on the main queue (through the
// shared Scheduler), as the desktop's store does, unless answersAtOnce is set.
class SimulatedCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    struct EventsRequest {
        QStringList calendarIdentifiers;
        QDateTime start;
        QDateTime end;
    };

    explicit SimulatedCalendarStore(QObject *parent = nullptr);

    Availability availability() const override { return m_availability; }
    QString unavailabilityReason() const override { return m_reason; }
    QList<CalendarSource> calendars() const override { return m_calendars; }
    QList<CalendarSource> taskLists() const override { return m_taskLists; }
    void refresh(std::function<void()> completion = {}) override;
    void fetchEvents(const QStringList &calendarIdentifiers, const QDateTime &start, const QDateTime &end,
                     EventsCompletion completion) override;
    void fetchTasks(const QStringList &taskListIdentifiers, TasksCompletion completion) override;

    // Each announces sourcesChanged().
    void setAvailability(Availability availability, const QString &reason = {});
    void setCalendars(const QList<CalendarSource> &calendars);
    void setTaskLists(const QList<CalendarSource> &taskLists);
    // Announce eventsChanged() for the calendars concerned whose events were asked for.
    void setEvents(const QList<CalendarStoreEvent> &events);
    void addEvent(const CalendarStoreEvent &event);
    void setTasks(const QList<CalendarStoreTask> &tasks) { m_tasks = tasks; }
    // A calendar or task list that fails to be read with the error; an empty error heals it.
    void setFailure(const QString &identifier, const QString &error);
    // Runs on the next refresh() (a store that comes up when asked again, for example).
    std::function<void()> onRefresh;

    bool answersAtOnce = false;
    const QList<EventsRequest> &eventsRequests() const { return m_eventsRequests; }
    int tasksRequestCount() const { return m_tasksRequests; }
    int refreshCount() const { return m_refreshes; }

private:
    void deliver(std::function<void()> work);
    void announceChangesOf(const QSet<QString> &calendarIdentifiers);

    Availability m_availability = Availability::available;
    QString m_reason;
    QList<CalendarSource> m_calendars;
    QList<CalendarSource> m_taskLists;
    QList<CalendarStoreEvent> m_events;
    QList<CalendarStoreTask> m_tasks;
    QHash<QString, QString> m_failures;
    QSet<QString> m_watched;
    QList<EventsRequest> m_eventsRequests;
    int m_tasksRequests = 0;
    int m_refreshes = 0;
};

} // namespace Platform
