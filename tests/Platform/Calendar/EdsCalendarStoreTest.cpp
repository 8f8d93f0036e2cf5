// The desktop's calendar store as Evolution Data Server serves it, on the test's private bus:
// the registry's calendars and task lists with their colours, occurrences of a day and a month
// (recurrence, all-day, canceled), an event added by another program announced and read, a
// renamed calendar announced, and tasks.
#include "Platform/Calendar/EdsTestCalendars.h"

#include "Platform/Calendar/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace EdsTestCalendars;
using Platform::CalendarStore;
using Platform::CalendarStoreEvent;
using Platform::EdsCalendarStore;

namespace {

// Runs the Evolution Data Server store against a live service fed from calendar files. One store,
// built once for the suite, serves the tests, which by default run in the order they are declared,
// so what one test changes in the calendars is still there for the next. Requests are answered
// through callbacks, so results are read only after a wait on a condition. Two tests play the
// other program: they open their own registry connection, write through it and expect the shared
// store to notice.
class EdsCalendarStoreTest : public ::testing::Test {
protected:
    // The order counts: the zone comes first, then the folders and files, and the store last,
    // because the registry starts with the first program that asks for it and has to find the
    // files in place.
    static void SetUpTestSuite()
    {
        // Far from UTC, so that an all-day event's local midnights differ from UTC's.
        qputenv("TZ", "Pacific/Auckland");
        // qputenv changes only the environment; tzset makes the C library take the new zone from
        // it.
        tzset();
        ASSERT_TRUE(VantryTest::shareFoldersWithActivatedServices());
        ASSERT_TRUE(writeAll());
        s_store = new EdsCalendarStore;
        // Leaving "unknown" only means the store has decided; the check after it tells available
        // from unavailable and prints the reason.
        ASSERT_TRUE(VantryTest::waitFor([] { return s_store->availability() != CalendarStore::Availability::unknown; }));
        ASSERT_EQ(s_store->availability(), CalendarStore::Availability::available) << s_store->unavailabilityReason().toStdString();
        // The registry lists files it found at its start at once; give it the moment it needs.
        VantryTest::waitFor([] { return s_store->calendars().size() >= 3; });
    }
    static void TearDownTestSuite()
    {
        delete s_store;
        s_store = nullptr;
    }

    // Turns the callback request into a plain call by waiting until the answer is filled in. It
    // returns a value, so it can't use the ASSERT macros, which need a void function; a timeout is
    // recorded as a failure and the caller gets an empty result.
    static CalendarStore::EventsResult events(const QStringList &calendars, const QDateTime &start, const QDateTime &end)
    {
        std::optional<CalendarStore::EventsResult> answer;
        s_store->fetchEvents(calendars, start, end, [&](const CalendarStore::EventsResult &result) { answer = result; });
        EXPECT_TRUE(VantryTest::waitFor([&] { return answer.has_value(); }));
        return answer.value_or(CalendarStore::EventsResult{});
    }

    static inline EdsCalendarStore *s_store = nullptr;
};

TEST_F(EdsCalendarStoreTest, ListsTheEnabledCalendarsAndTaskListsWithTheirColours)
{
    const auto calendars = s_store->calendars();
    // Gives back a blank source when the id isn't listed, so an empty title or identifier in the
    // checks below means "not there".
    const auto find = [](const QList<Platform::CalendarSource> &list, const QString &id) {
        for (const auto &source : list)
            if (source.identifier == id)
                return source;
        return Platform::CalendarSource{};
    };
    EXPECT_EQ(find(calendars, QStringLiteral("harbour")),
              (Platform::CalendarSource{QStringLiteral("harbour"), QStringLiteral("Harbour Calendar"), QStringLiteral("#3465a4")}));
    // Holds only while the renaming test further down hasn't run yet, as that one changes this
    // title in the service.
    EXPECT_EQ(find(calendars, QStringLiteral("second")).title, QStringLiteral("Second Calendar"));
    // The store's own calendar is listed too; task lists are not calendars.
    EXPECT_FALSE(find(calendars, QStringLiteral("system-calendar")).title.isEmpty());
    EXPECT_TRUE(find(calendars, QStringLiteral("harbour-tasks")).identifier.isEmpty());
    EXPECT_EQ(find(s_store->taskLists(), QStringLiteral("harbour-tasks")).title, QStringLiteral("Harbour Tasks"));
}

TEST_F(EdsCalendarStoreTest, OccurrencesOfARangeAsTheCalendarHasThem)
{
    // The unknown calendar in the request must neither cause an error nor hold back the events of
    // the other two.
    const auto result = events({QStringLiteral("harbour"), QStringLiteral("second"), QStringLiteral("no-such-calendar")}, utc(10, 0),
                               utc(11, 0));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    struct Expected {
        QString title;
        QDateTime start, end;
        bool allDay, cancelled;
        QString calendar;
    };
    // The holiday shows why the zone matters: Auckland is 13 hours ahead in March, so its local 10
    // March runs from 9 March 11:00 to 10 March 11:00 UTC and is found because it overlaps the
    // range. The weekly review starts on 3 March and lasts PT1H, so its second occurrence is 10
    // March, 14:00 to 15:00.
    const Expected expected[] = {
        {QStringLiteral("Harbour holiday"), localMidnight(day()), localMidnight(day().addDays(1)), true, false, QStringLiteral("harbour")},
        {QStringLiteral("Harbour stand-up"), utc(10, 9), utc(10, 9, 30), false, false, QStringLiteral("harbour")},
        {QStringLiteral("Canceled planning"), utc(10, 11), utc(10, 12), false, true, QStringLiteral("harbour")},
        {QStringLiteral("Weekly review"), utc(10, 14), utc(10, 15), false, false, QStringLiteral("harbour")},
        {QStringLiteral("Dentist"), utc(10, 15), utc(10, 16), false, false, QStringLiteral("second")},
        // Its zone's 10:00 in March is 09:00 UTC.
        {QStringLiteral("Berlin sync"), utc(10, 9), utc(10, 9, 30), false, false, QStringLiteral("harbour")},
        // The moved occurrence takes the place of the day's own.
        {QStringLiteral("Daily check (moved)"), utc(10, 8), utc(10, 8, 15), false, false, QStringLiteral("harbour")},
    };
    // The exact count catches extra occurrences, such as the daily check's original 07:00 one
    // appearing beside the moved one. The order of the answer is left open, since each event is
    // looked up by its title.
    ASSERT_EQ(result.events.size(), qsizetype(std::size(expected)));
    for (const Expected &e : expected) {
        const auto found = std::find_if(result.events.begin(), result.events.end(),
                                        [&](const CalendarStoreEvent &event) { return event.title == e.title; });
        // Has to stop the test on a miss, because the iterator is dereferenced right after.
        ASSERT_NE(found, result.events.end()) << e.title.toStdString();
        EXPECT_EQ(found->start, e.start) << e.title.toStdString() << " " << found->start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(found->end, e.end) << e.title.toStdString();
        EXPECT_EQ(found->allDay, e.allDay) << e.title.toStdString();
        EXPECT_EQ(found->cancelled, e.cancelled) << e.title.toStdString();
        EXPECT_EQ(found->calendarIdentifier, e.calendar) << e.title.toStdString();
    }

    // A month: every weekly occurrence but the one the calendar leaves out, each its own event.
    const auto month = events({QStringLiteral("harbour")}, utc(1, 0), QDateTime(QDate(2026, 4, 1), QTime(0, 0), QTimeZone::utc()));
    // Four weekly occurrences from 3 March fall on the 3rd, 10th, 17th and 24th; EXDATE takes out
    // the 17th, which leaves three.
    QList<QDateTime> reviews;
    QSet<QString> identifiers;
    for (const auto &event : month.events)
        if (event.title == u"Weekly review") {
            reviews << event.start;
            identifiers << event.identifier;
        }
    std::sort(reviews.begin(), reviews.end());
    EXPECT_EQ(reviews, (QList<QDateTime>{utc(3, 14), utc(10, 14), utc(24, 14)}));
    // The three occurrences share one UID in the file, so a set of three shows that the identifier
    // tells occurrences apart.
    EXPECT_EQ(identifiers.size(), 3);
    // The prefix also matches "Daily check (moved)", so the 10th appears once, at 08:00 instead of
    // 07:00, between the untouched 9th and 11th.
    QList<QDateTime> daily;
    for (const auto &event : month.events)
        if (event.title.startsWith(u"Daily check"))
            daily << event.start;
    std::sort(daily.begin(), daily.end());
    EXPECT_EQ(daily, (QList<QDateTime>{utc(9, 7), utc(10, 8), utc(11, 7)}));
}

TEST_F(EdsCalendarStoreTest, AnEventAnotherProgramAddsIsAnnouncedAndRead)
{
    // Asking for the calendar's events makes the store watch it.
    events({QStringLiteral("harbour")}, utc(12, 0), utc(13, 0));
    // Attached after the first read, so that only announcements from here on are counted.
    QSignalSpy changed(s_store, &CalendarStore::eventsChanged);

    // GLib wants the error to be null going into each call; it can be shared here because the test
    // ends at the first call that fails.
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << (error ? error->message : "");
    ESource *source = e_source_registry_ref_source(registry, "harbour");
    ASSERT_TRUE(source);
    auto *client = reinterpret_cast<ECalClient *>(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr, &error));
    ASSERT_TRUE(client) << (error ? error->message : "");
    ICalComponent *event = i_cal_component_new_from_string("BEGIN:VEVENT\r\nUID:added@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
                                                           "DTSTART:20260312T100000Z\r\nDTEND:20260312T110000Z\r\n"
                                                           "SUMMARY:Added while running\r\nEND:VEVENT\r\n");
    // The service's UID for the new event comes back as a string the caller owns, hence the
    // g_free.
    gchar *uid = nullptr;
    ASSERT_TRUE(e_cal_client_create_object_sync(client, event, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error))
        << (error ? error->message : "");
    g_free(uid);
    g_object_unref(event);

    ASSERT_TRUE(VantryTest::waitFor([&] { return !changed.isEmpty(); })) << "no change announced";
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("harbour"));
    // Exactly one event is due: the weekly review has none on the 12th and the daily check ends on
    // the 11th.
    const auto result = events({QStringLiteral("harbour")}, utc(12, 0), utc(13, 0));
    ASSERT_EQ(result.events.size(), 1);
    EXPECT_EQ(result.events.first().title, QStringLiteral("Added while running"));
    EXPECT_EQ(result.events.first().start, utc(12, 10));

    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
}

TEST_F(EdsCalendarStoreTest, ARenamedCalendarIsAnnounced)
{
    QSignalSpy changed(s_store, &CalendarStore::sourcesChanged);
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << (error ? error->message : "");
    ESource *source = e_source_registry_ref_source(registry, "second");
    ASSERT_TRUE(source);
    // Changes only this program's copy of the source; the write after it hands the new name to the
    // registry.
    e_source_set_display_name(source, "Renamed Calendar");
    ASSERT_TRUE(e_source_write_sync(source, nullptr, &error)) << (error ? error->message : "");
    // Reads the list anew at each poll, and gives an empty string if the calendar is missing.
    const auto title = [] {
        for (const auto &calendar : s_store->calendars())
            if (calendar.identifier == u"second")
                return calendar.title;
        return QString();
    };
    // Waits for the new title rather than for the signal, which doesn't say what changed; the
    // signal must have come by then too.
    EXPECT_TRUE(VantryTest::waitFor([&] { return title() == u"Renamed Calendar"; })) << title().toStdString();
    EXPECT_FALSE(changed.isEmpty());
    g_object_unref(source);
    g_object_unref(registry);
}

TEST_F(EdsCalendarStoreTest, TasksOfATaskList)
{
    std::optional<CalendarStore::TasksResult> answer;
    s_store->fetchTasks({QStringLiteral("harbour-tasks")}, [&](const CalendarStore::TasksResult &result) { answer = result; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->error.isEmpty()) << answer->error.toStdString();
    // Without the count, an empty answer would pass the loop unchecked.
    ASSERT_EQ(answer->tasks.size(), 2);
    for (const auto &task : answer->tasks) {
        EXPECT_EQ(task.taskListIdentifier, QStringLiteral("harbour-tasks"));
        // Covers both states at once: "File expenses" must be completed and "Write harbour report"
        // must not.
        EXPECT_EQ(task.completed, task.title == u"File expenses") << task.title.toStdString();
    }
}

} // namespace
