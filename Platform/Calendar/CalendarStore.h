#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Platform {

// A calendar or a task list of the desktop's calendar store.
struct CalendarSource {
    QString identifier;
    QString title;
    // "#rrggbb"; empty when the source has no colour.
    QString color;
    bool operator==(const CalendarSource &) const = default;
};

// One occurrence of an event: a recurring event gives one per occurrence.
struct CalendarStoreEvent {
    // Unique among the occurrences of the store: the event's identifier and, for a recurring
    // event, the occurrence's start.
    QString identifier;
    QString calendarIdentifier;
    QString title;
    // UTC. An all-day event runs from the local midnight of its first day to the local
    // midnight after its last.
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    bool cancelled = false;
    bool operator==(const CalendarStoreEvent &) const = default;
};

// A task of a task list.
struct CalendarStoreTask {
    QString identifier;
    QString taskListIdentifier;
    QString title;
    bool completed = false;
    bool operator==(const CalendarStoreTask &) const = default;
};

// The desktop's store of calendars and task lists. What it knows of its sources is read once
// and kept up to date; events and tasks are read on request, off the main thread, and answered
// on the main thread through the shared Scheduler. Changes are announced on the main thread.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    enum class Availability {
        unknown,     // not asked yet, or no answer yet
        available,   // the store answers
        unavailable, // no store on this desktop; unavailabilityReason() says why
    };

    struct EventsResult {
        QList<CalendarStoreEvent> events;
        // Why some calendars could not be read (one line each); empty when all were.
        QString error;
    };
    struct TasksResult {
        QList<CalendarStoreTask> tasks;
        QString error;
    };
    using EventsCompletion = std::function<void(const EventsResult &result)>;
    using TasksCompletion = std::function<void(const TasksResult &result)>;

    using QObject::QObject;
    ~CalendarStore() override;

    virtual Availability availability() const = 0;
    virtual QString unavailabilityReason() const = 0;
    // Enabled calendars and task lists, in the store's order.
    virtual QList<CalendarSource> calendars() const = 0;
    virtual QList<CalendarSource> taskLists() const = 0;
    // Asks the store again (one that was not running may be now); sourcesChanged() follows
    // when the answer differs, then completion runs (on the main thread).
    virtual void refresh(std::function<void()> completion = {}) = 0;
    // The occurrences that overlap [start, end) in the given calendars, recurrences expanded.
    // Unknown identifiers are skipped. Once the events of a calendar were asked for, a change
    // of its events is announced by eventsChanged().
    virtual void fetchEvents(const QStringList &calendarIdentifiers, const QDateTime &start, const QDateTime &end,
                             EventsCompletion completion) = 0;
    // The tasks of the given task lists.
    virtual void fetchTasks(const QStringList &taskListIdentifiers, TasksCompletion completion) = 0;

    // The process-wide store: the desktop's unless a test installed another.
    static CalendarStore &shared();
    // Installs store (nullptr restores the desktop's). Not owned.
    static void setShared(CalendarStore *store);

Q_SIGNALS:
    // The availability, the calendars or the task lists changed.
    void sourcesChanged();
    // Events of a calendar whose events were asked for were added, changed or removed.
    void eventsChanged(const QString &calendarIdentifier);
};

} // namespace Platform
