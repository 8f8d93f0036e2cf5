#pragma once

#include "Platform/Calendar/CalendarStore.h"

#include <memory>

namespace Platform {

// The desktop's calendar store, Evolution Data Server, through libecal and libedataserver: the
// source registry's enabled calendars and task lists, events with their recurrences expanded,
// changes from the registry's signals and from a view on each calendar read. All GLib work runs
// on one worker thread with a main context of its own; the main thread never waits for it.
//
// The store is available when its registry's bus name is owned or can be activated on the session
// bus; without a session bus, or on a bus that cannot start it, it is unavailable with the reason.
class EdsCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    explicit EdsCalendarStore(QObject *parent = nullptr);
    ~EdsCalendarStore() override;

    Availability availability() const override { return m_availability; }
    QString unavailabilityReason() const override { return m_reason; }
    QList<CalendarSource> calendars() const override { return m_calendars; }
    QList<CalendarSource> taskLists() const override { return m_taskLists; }
    void refresh(std::function<void()> completion = {}) override;
    void fetchEvents(const QStringList &calendarIdentifiers, const QDateTime &start, const QDateTime &end,
                     EventsCompletion completion) override;
    void fetchTasks(const QStringList &taskListIdentifiers, TasksCompletion completion) override;

    // Ends the worker: pending requests are dropped unanswered. Called when the application quits.
    void shutDown();

    struct Snapshot {
        Availability availability = Availability::unknown;
        QString reason;
        QList<CalendarSource> calendars;
        QList<CalendarSource> taskLists;
    };

private:
    void apply(const Snapshot &snapshot);

    struct Worker;
    std::unique_ptr<Worker> m_worker;
    Availability m_availability = Availability::unknown;
    QString m_reason;
    QList<CalendarSource> m_calendars;
    QList<CalendarSource> m_taskLists;
};

} // namespace Platform
