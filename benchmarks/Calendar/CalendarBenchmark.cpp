// A month of 2,000 calendar events read from the desktop's calendar store and laid out in the
// timeline's rows (target under 100 ms, off the main thread: the store reads on its worker, the
// rows are made on the data processing queue). The store is a private one started on the
// benchmark's own bus; run it in a world of its own:
//
//   tests/support/with-private-home scripts/with-session --desktop-services -- build/release/benchmarks/CalendarBenchmark
//
// Without a store only the layout is measured.
#include "Frameworks/VantryUI/Timeline/TimelineRows.h"
#include "Platform/Calendar/EdsCalendarStore.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimeZone>

using namespace VantryDatabase;
using namespace VantryUI;

namespace {

constexpr int eventCount = 2000;

QDateTime monthStart()
{
    return QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
}
QDateTime monthEnd()
{
    return QDateTime(QDate(2026, 4, 1), QTime(0, 0), QTimeZone::utc());
}

// 2,000 events of 15 to 90 minutes spread over the month's working hours, overlapping often.
QByteArray monthCalendar()
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vantry benchmark//EN\r\n";
    for (int i = 0; i < eventCount; ++i) {
        const QDateTime start = monthStart().addDays(i % 31).addSecs(7 * 3600 + (i * 7919 % (11 * 60)) * 60);
        const QDateTime end = start.addSecs(60 * (15 + i % 6 * 15));
        const auto stamp = [](const QDateTime &t) { return t.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); };
        ics += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@vantry\r\nDTSTAMP:20260201T000000Z\r\nDTSTART:" + stamp(start)
               + "\r\nDTEND:" + stamp(end) + "\r\nSUMMARY:Meeting " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

bool writeStoreFiles()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(config + QStringLiteral("/evolution/sources"));
    QDir().mkpath(data + QStringLiteral("/evolution/calendar/month"));
    QFile source(config + QStringLiteral("/evolution/sources/month.source"));
    QFile events(data + QStringLiteral("/evolution/calendar/month/calendar.ics"));
    if (!source.open(QIODevice::WriteOnly) || !events.open(QIODevice::WriteOnly))
        return false;
    source.write(
        "[Data Source]\nDisplayName=Busy Month\nEnabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\nColor=#3465a4\n");
    events.write(monthCalendar());
    return true;
}

TimelineRowBuilder::Input layoutInput(std::vector<CalendarEvent> events)
{
    TimelineRowBuilder::Input input;
    input.dateRange = DateRange(monthStart(), monthEnd());
    input.appActivities = std::make_shared<std::vector<AppActivityWithStrings>>();
    input.taskActivities = std::make_shared<std::vector<TaskActivity>>();
    input.calendarEvents = std::move(events);
    input.now = monthEnd();
    return input;
}

std::vector<CalendarEvent> toTimeline(const Platform::CalendarStore::EventsResult &result)
{
    std::vector<CalendarEvent> events;
    events.reserve(std::size_t(result.events.size()));
    for (const auto &e : result.events)
        events.push_back({e.identifier, e.title, DateRange(e.start, e.end), QStringLiteral("Busy Month"), QStringLiteral("#3465a4"),
                          e.allDay, e.cancelled});
    return events;
}

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_LayOutAMonthOf2000Events(benchmark::State &state)
{
    std::vector<CalendarEvent> events;
    for (int i = 0; i < eventCount; ++i) {
        const QDateTime start = monthStart().addDays(i % 31).addSecs(7 * 3600 + (i * 7919 % (11 * 60)) * 60);
        events.push_back({QString::number(i), QStringLiteral("Meeting"), DateRange(start, start.addSecs(60 * (15 + i % 6 * 15))),
                          QStringLiteral("Busy Month"), QStringLiteral("#3465a4")});
    }
    const auto input = layoutInput(events);
    for (auto _ : state) {
        auto prepared = TimelineRowBuilder::build(input);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_LayOutAMonthOf2000Events)->Unit(benchmark::kMillisecond);

// From the request to the rows, as the timeline gets them: read on the store's worker, answered
// on the main thread, laid out on the data processing queue.
void BM_ReadAndLayOutAMonthOf2000EventsFromTheStore(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !writeStoreFiles()) {
        state.SkipWithError("no private session bus with the calendar store (see the top of this file)");
        return;
    }
    Platform::EdsCalendarStore store;
    const bool listed = waitFor(
        [&] {
            for (const auto &calendar : store.calendars())
                if (calendar.identifier == u"month")
                    return true;
            return false;
        },
        30000);
    if (!listed) {
        state.SkipWithError(QString(QStringLiteral("the calendar store did not list the month's calendar: ") + store.unavailabilityReason())
                                .toStdString()
                                .c_str());
        return;
    }
    Platform::DispatchQueue queue(QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated);
    std::size_t shown = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        store.fetchEvents({QStringLiteral("month")}, monthStart(), monthEnd(), [&](const Platform::CalendarStore::EventsResult &result) {
            auto events = toTimeline(result);
            queue.async([&, events = std::move(events)]() mutable {
                const auto prepared = TimelineRowBuilder::build(layoutInput(std::move(events)));
                shown = prepared.rows.empty() ? 0 : prepared.rows.back().elements.size();
                done = true;
            });
        });
        waitFor([&] { return done.load(); }, 60000);
    }
    state.counters["events"] = double(shown);
    if (shown != std::size_t(eventCount))
        state.SkipWithError("the store did not answer every event");
}
BENCHMARK(BM_ReadAndLayOutAMonthOf2000EventsFromTheStore)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
