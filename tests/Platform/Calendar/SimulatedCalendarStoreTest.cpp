// The simulated calendar store answers as the desktop's does: occurrences overlapping the range
// of the calendars asked for, changes announced only for calendars that were read, failures
// reported per calendar, nothing without a store.
#include "Platform/Calendar/SimulatedCalendarStore.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using Platform::CalendarStore;
using Platform::CalendarStoreEvent;
using Platform::SimulatedCalendarStore;

namespace {

// Checks the simulated store's rules in one run, with times on a single UTC day and events
// compared by title. The steps build on each other: the reads at the start decide which later
// changes are announced, and the failure and the missing store are set up last because they alter
// the answers that follow.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), QTimeZone::utc());
}

QStringList titles(const CalendarStore::EventsResult &result)
{
    QStringList list;
    for (const auto &event : result.events)
        list << event.title;
    return list;
}

} // namespace

TEST(SimulatedCalendarStoreTest, AnswersTheOccurrencesOfTheRangeAndAnnouncesChangesOfWhatWasRead)
{
    SimulatedCalendarStore store;
    // Lets the callback run before the fetch returns, so the answers below are read without
    // waiting.
    store.answersAtOnce = true;
    store.setCalendars({{QStringLiteral("a"), QStringLiteral("A"), {}}, {QStringLiteral("b"), QStringLiteral("B"), {}}});
    // Against the range 09:00 to 10:00, "before" is over at 08:00, "across" (08:30 to 09:30)
    // overlaps, "inside" fits, and "at the end" starts at 10:00 and stays out, as the range
    // excludes its end.
    store.setEvents({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("before"), at(7), at(8)},
                     {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("across"), at(8, 30), at(9, 30)},
                     {QStringLiteral("3"), QStringLiteral("b"), QStringLiteral("inside"), at(9, 10), at(9, 20)},
                     {QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("at the end"), at(10), at(11)}});
    struct Case {
        QStringList calendars;
        QStringList titles;
    };
    // The titles are compared in order, and the unknown calendar "gone" adds nothing.
    for (const Case &c :
         {Case{{QStringLiteral("a")}, {QStringLiteral("across")}},
          Case{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("gone")}, {QStringLiteral("across"), QStringLiteral("inside")}}}) {
        CalendarStore::EventsResult answer;
        store.fetchEvents(c.calendars, at(9), at(10), [&](const CalendarStore::EventsResult &r) { answer = r; });
        EXPECT_EQ(titles(answer), c.titles) << c.calendars.join(u',').toStdString();
    }
    EXPECT_EQ(store.eventsRequests().size(), 2);

    QSignalSpy changed(&store, &CalendarStore::eventsChanged);
    // Calendar b was read in the second case above, so this is announced; c is added to and never
    // fetched before the count, so it stays silent.
    store.addEvent({QStringLiteral("5"), QStringLiteral("b"), QStringLiteral("new"), at(9), at(10)});
    store.setCalendars({{QStringLiteral("c"), QStringLiteral("C"), {}}});
    store.addEvent({QStringLiteral("6"), QStringLiteral("c"), QStringLiteral("never read"), at(9), at(10)});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("b"));

    store.setFailure(QStringLiteral("c"), QStringLiteral("offline"));
    CalendarStore::EventsResult failed;
    // Event 6 lies in this range, so the empty list shows that a failing calendar gives its error
    // and no events.
    store.fetchEvents({QStringLiteral("c")}, at(9), at(10), [&](const CalendarStore::EventsResult &r) { failed = r; });
    EXPECT_TRUE(failed.events.isEmpty());
    EXPECT_EQ(failed.error, QStringLiteral("offline"));

    store.setAvailability(CalendarStore::Availability::unavailable, QStringLiteral("no store"));
    CalendarStore::TasksResult tasks;
    store.fetchTasks({QStringLiteral("c")}, [&](const CalendarStore::TasksResult &r) { tasks = r; });
    // The error is the reason given with the availability, although the failure set for c was not
    // cleared.
    EXPECT_EQ(tasks.error, QStringLiteral("no store"));
}
