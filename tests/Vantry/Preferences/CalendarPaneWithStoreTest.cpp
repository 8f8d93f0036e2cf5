// The Calendar pane and the timeline's calendar row on a real calendar store, started on the
// test's private bus: the pane lists the calendars with title and colour; unticking one takes its
// events off the timeline; an event added by another program appears without a restart; the
// canceled-events checkbox shows and hides a canceled event; a recurring and an all-day event are
// where the calendar has them.
#include "Platform/Calendar/EdsTestCalendars.h"

#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryIntegrations/RemindersIntegrationService.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Platform/Calendar/EdsCalendarStore.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <libecal/libecal.h>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace EdsTestCalendars;
using VantryLegacy::MainAppPreferences;
using namespace VantryUI;
using VantryDatabase::DateRange;

namespace {

// What the timeline's calendar row shows: title, span and whether it is faded.
struct Shown {
    QString title;
    // Both ends are in milliseconds since the Unix epoch, so they compare directly with
    // toMSecsSinceEpoch() in any time zone.
    qint64 startMs;
    qint64 endMs;
    bool dimmed;
};

class CalendarPaneWithStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A zone far from UTC exposes any mix-up of the local and the UTC day. In March 2026
        // Auckland is 13 hours ahead, so local midnight of 10 March is 11:00 UTC on 9 March.
        // tzset() makes the C library read the new value, and this happens before the store
        // exists.
        qputenv("TZ", "Pacific/Auckland");
        tzset();
        // The shared folders and the test calendars have to be in place before the store is made
        // and starts looking for calendars.
        ASSERT_TRUE(VantryTest::shareFoldersWithActivatedServices());
        ASSERT_TRUE(writeAll());
        // The keys are removed, not set to false: the preferences are one shared instance, and the
        // pane test starts from an integration that was never switched on.
        for (const char *key : {"calendarIntegrationEnabled", "calendarIntegrationExcludeCanceledEvents", "hiddenCalendarIdentifiers"})
            preferences().removeObject(QString::fromLatin1(key));
        store = std::make_unique<Platform::EdsCalendarStore>();
        source = std::make_unique<CalendarEventSource>(*store);
        // The store fills its list asynchronously. Without this wait a test could build the pane
        // before the calendars it looks up by title are there.
        ASSERT_TRUE(VantryTest::waitFor([this] { return store->calendars().size() >= 3; }));

        // Apart from the event source, the range and the dimension relay, each input is an
        // observable of one fixed value. A change in the calendar row therefore comes from the
        // calendar side and not from another input.
        auto noPredicate = Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt);
        auto yes = Rx::Observable<bool>::just(true);
        timeline.prepare(source.get(), range.asObservable(),
                         Rx::Observable<AppActivityList>::just(std::make_shared<std::vector<VantryDatabase::AppActivityWithStrings>>()),
                         Rx::Observable<TaskActivityList>::just(std::make_shared<std::vector<VantryDatabase::TaskActivity>>()),
                         Rx::Observable<std::vector<IntegrationEventWithDetails>>::just({}),
                         Rx::Observable<TimelineOrientation>::just(TimelineOrientation::horizontal), yes, yes, yes, yes, yes,
                         Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>>::just(nullptr),
                         Rx::Observable<std::optional<QString>>::just(std::nullopt), noPredicate, noPredicate, dimension.asObservable(),
                         Rx::Observable<TimelineEventAligner::WidthRecommendation>::just({}), queue);
    }
    void TearDown() override
    {
        // The reminders test never makes a pane, so the pointer may be null here.
        if (pane)
            pane->view()->hide();
    }

    static MainAppPreferences &preferences() { return MainAppPreferences::sharedInstance(); }

    // Reads the latest state the timeline has prepared and keeps the elements of its calendar
    // rows. Before the first state there is nothing to read and the result is empty. The state
    // follows a change with a delay, which is why the tests poll this through waitFor.
    std::vector<Shown> calendarRow() const
    {
        std::vector<Shown> shown;
        const auto state = timeline.preparedTimelineState().value();
        if (!state)
            return shown;
        for (const auto &row : state->rows->rows)
            if (row.kind == TimelineRow::Kind::calendarEvents)
                for (const auto &e : row.elements)
                    shown.push_back({e.element.title(), e.startMs, e.endMs, e.dimmed});
        return shown;
    }
    // Sorted, so the comparisons do not depend on the order of the elements; expected lists must
    // be written in sorted order too. Duplicates are kept, so an event shown twice makes a
    // comparison fail.
    QStringList calendarTitles() const
    {
        QStringList titles;
        for (const Shown &s : calendarRow())
            titles << s.title;
        titles.sort();
        return titles;
    }
    // Finds a calendar's checkbox by its accessible name, as the visible title sits in a child
    // label together with the coloured bullet. Returns null if no row has that title. Look the row
    // up again after a change, since the pane can rebuild its rows.
    QCheckBox *row(const QString &title) const
    {
        for (const auto &pair : pane->allCheckboxes())
            if (pair.checkbox && pair.checkbox->accessibleName() == title)
                return pair.checkbox;
        return nullptr;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // pane and the timeline go before the queue, the source and the store they were given.
    std::unique_ptr<Platform::EdsCalendarStore> store;
    std::unique_ptr<CalendarEventSource> source;
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    // Holds a current value, so the timeline has a range as soon as it subscribes.
    Rx::BehaviorRelay<DateRange> range{DateRange(utc(10, 0), utc(11, 0))};
    // Keeps no current value, and no test sends one: it is here because prepare() asks for the
    // observable.
    Rx::PublishRelay<Rx::Unit> dimension;
    TimelineDataSource timeline;
    std::unique_ptr<CalendarPreferencesViewController> pane;
};

// One long scenario whose steps build on each other: integration off, on, one calendar hidden,
// canceled events shown and hidden again, then an event from outside.
TEST_F(CalendarPaneWithStore, ThePaneChoosesWhatTheTimelineShowsAndNewEventsAppear)
{
    pane = std::make_unique<CalendarPreferencesViewController>(source.get());
    pane->view()->show();
    QCoreApplication::processEvents();
    ASSERT_NE(pane->integrationCheckbox(), nullptr) << "the store answers: full access";
    QCheckBox *harbour = row(QStringLiteral("Harbour Calendar"));
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(row(QStringLiteral("Second Calendar")), nullptr);
    EXPECT_TRUE(harbour->findChild<QLabel *>()->text().contains(QStringLiteral("color: #3465a4")));
    EXPECT_FALSE(harbour->isEnabled()) << "the integration was never switched on";
    EXPECT_TRUE(calendarTitles().isEmpty()) << "nothing on the timeline while the integration is off";

    pane->integrationCheckbox()->click();
    QCoreApplication::processEvents();
    // In sorted order, to match calendarTitles(). "Canceled planning" is missing because canceled
    // events are excluded as long as the preference is not set.
    const QStringList all{QStringLiteral("Berlin sync"),     QStringLiteral("Daily check (moved)"), QStringLiteral("Dentist"),
                          QStringLiteral("Harbour holiday"), QStringLiteral("Harbour stand-up"),    QStringLiteral("Weekly review")};
    ASSERT_TRUE(VantryTest::waitFor([&] { return calendarTitles() == all; })) << calendarTitles().join(u", ").toStdString();
    for (const Shown &s : calendarRow()) {
        if (s.title == u"Harbour holiday") {
            // All day: the local day, whatever UTC says.
            EXPECT_EQ(s.startMs, localMidnight(day()).toMSecsSinceEpoch());
            // The end is exclusive: the midnight that begins the next local day. It is taken from
            // the date, not by adding 24 hours, which would be wrong on a day when the clocks
            // change.
            EXPECT_EQ(s.endMs, localMidnight(day().addDays(1)).toMSecsSinceEpoch());
        }
        if (s.title == u"Weekly review") {
            // A recurring event has to show the start of the occurrence in range, not the start of
            // its series.
            EXPECT_EQ(s.startMs, utc(10, 14).toMSecsSinceEpoch()) << "this day's occurrence";
        }
    }

    // Unticking a calendar takes its events off the timeline; ticking brings them back.
    row(QStringLiteral("Second Calendar"))->click();
    // The preference holds the calendar's identifier, not its title. It is written during the
    // click, so it is checked at once, while the timeline below needs a wait.
    EXPECT_EQ(preferences().hiddenCalendarIdentifiers(), QStringList{QStringLiteral("second")});
    QStringList withoutSecond = all;
    // "Dentist" is the one expected title that comes from the second calendar.
    withoutSecond.removeOne(QStringLiteral("Dentist"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return calendarTitles() == withoutSecond; })) << calendarTitles().join(u", ").toStdString();

    // The canceled event shows, faded, while canceled events are not hidden.
    pane->canceledEventsCheckbox()->click();
    // The preference records the exclusion, so showing canceled events means false.
    ASSERT_FALSE(preferences().calendarIntegrationExcludeCanceledEvents());
    ASSERT_TRUE(VantryTest::waitFor([&] { return calendarTitles().contains(QStringLiteral("Canceled planning")); }));
    for (const Shown &s : calendarRow())
        EXPECT_EQ(s.dimmed, s.title == u"Canceled planning") << s.title.toStdString();
    // Hides the canceled event again; waiting for the earlier list shows that the setting works in
    // both directions.
    pane->canceledEventsCheckbox()->click();
    ASSERT_TRUE(VantryTest::waitFor([&] { return calendarTitles() == withoutSecond; }));

    // Another program adds an event: the timeline shows it without a restart.
    GError *error = nullptr;
    // A registry and client of the test's own play the other program. The event does not pass
    // through the store object, which has to learn of it from the calendar service.
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry);
    ESource *harbourSource = e_source_registry_ref_source(registry, "harbour");
    // The timeout of -1 means not to wait for the backend to be fully connected. The function
    // returns the base type EClient, hence the cast.
    auto *client = reinterpret_cast<ECalClient *>(
        e_cal_client_connect_sync(harbourSource, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error));
    ASSERT_TRUE(client) << (error ? error->message : "");
    // The trailing Z marks the times as UTC, so the Auckland zone does not shift them: 12:30 UTC
    // on 10 March is 01:30 on 11 March there.
    ICalComponent *event = i_cal_component_new_from_string("BEGIN:VEVENT\r\nUID:lunch@vantry\r\nDTSTAMP:20260301T000000Z\r\n"
                                                           "DTSTART:20260310T123000Z\r\nDTEND:20260310T130000Z\r\n"
                                                           "SUMMARY:Lunch with the pilots\r\nEND:VEVENT\r\n");
    // The component brings its own UID, so the one the call could hand back is not asked for.
    ASSERT_TRUE(e_cal_client_create_object_sync(client, event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error))
        << (error ? error->message : "");
    g_object_unref(event);
    // EXPECT and not ASSERT: after a failure the test still goes on to release the client, the
    // source and the registry.
    EXPECT_TRUE(VantryTest::waitFor([&] { return calendarTitles().contains(QStringLiteral("Lunch with the pilots")); }))
        << calendarTitles().join(u", ").toStdString();
    g_object_unref(client);
    g_object_unref(harbourSource);
    g_object_unref(registry);
}

TEST_F(CalendarPaneWithStore, RemindersBringTheOpenTasksOfTheTaskLists)
{
    VantryIntegrations::RemindersIntegrationService reminders(*store);
    // Empty until the callback has run, which is how the wait below tells no answer yet from an
    // answer without projects.
    std::optional<VantryIntegrations::IntegrationService::FetchResult> fetched;
    reminders.fetchProjectsAsynchronously({}, [&](const VantryIntegrations::IntegrationService::FetchResult &result) { fetched = result; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return fetched.has_value(); }));
    EXPECT_FALSE(fetched->error.has_value()) << fetched->error.value_or(QString()).toStdString();
    QStringList titles;
    for (const auto &project : fetched->projects)
        titles << project.title.value_or(QString());
    // The whole list is compared, so a completed task or one listed twice would fail here.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Write harbour report")}) << "the completed task stays out";
}

} // namespace
