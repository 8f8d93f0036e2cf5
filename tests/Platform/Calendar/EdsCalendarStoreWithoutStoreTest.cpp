// Without a calendar store the desktop's store says why at once and answers requests with
// nothing: first with no session bus at all, then on a bus that cannot start the store.
#include "Platform/Calendar/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using Platform::CalendarStore;
using Platform::EdsCalendarStore;

TEST(EdsCalendarStoreWithoutStoreTest, SaysWhyAndAnswersWithNothing)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(bus.isEmpty()) << "runs on a private bus";
    struct Case {
        const char *what;
        bool withBus;
        const char *reasonMentions;
    };
    // Without a bus first: the library keeps the first bus it reaches for the process.
    for (const Case &c : {Case{"no session bus", false, "session bus"}, Case{"a bus without the store", true, "evolution-data-server"}}) {
        if (c.withBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        EdsCalendarStore store;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(VantryTest::waitFor([&] { return store.availability() != CalendarStore::Availability::unknown; })) << c.what;
        EXPECT_LT(timer.elapsed(), 5000) << c.what;
        EXPECT_EQ(store.availability(), CalendarStore::Availability::unavailable) << c.what;
        EXPECT_TRUE(store.unavailabilityReason().contains(QString::fromLatin1(c.reasonMentions)))
            << c.what << ": " << store.unavailabilityReason().toStdString();
        EXPECT_TRUE(store.calendars().isEmpty()) << c.what;

        std::optional<CalendarStore::EventsResult> events;
        store.fetchEvents({QStringLiteral("system-calendar")}, QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc().addDays(1),
                          [&](const CalendarStore::EventsResult &result) { events = result; });
        std::optional<CalendarStore::TasksResult> tasks;
        store.fetchTasks({QStringLiteral("system-task-list")}, [&](const CalendarStore::TasksResult &result) { tasks = result; });
        ASSERT_TRUE(VantryTest::waitFor([&] { return events && tasks; })) << c.what;
        EXPECT_TRUE(events->events.isEmpty()) << c.what;
        EXPECT_TRUE(tasks->tasks.isEmpty()) << c.what;
    }
}
