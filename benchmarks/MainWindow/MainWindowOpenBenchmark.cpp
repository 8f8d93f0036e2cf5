// Opening the main window on a heavy user's month (50,000 activities a day, the file that
// DatabaseDataEngineBenchmark generates and keeps beside it): the time from the window being
// shown to the day's timeline rows and the listed time being ready; and from the month settled
// to one of its days, as the user picks it.
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Platform/Foundation/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <atomic>
#include <cstdio>

namespace {

// The longest time the main thread spent on one event (a timer, a queued call, a paint) without
// coming back to its event loop: what the user feels as a frozen window.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        longestStretch = std::max(longestStretch, timer.nsecsElapsed());
        return handled;
    }
    static inline qint64 longestStretch = 0;

private:
    int m_depth = 0;
};

// Where DatabaseDataEngineBenchmark keeps the month: VANTRY_BENCHMARK_DATA when set, else the
// build folder's cache (this program's cache folder is private to each run).
QString dataBase()
{
    const QString base = qEnvironmentVariable("VANTRY_BENCHMARK_DATA");
    return base.isEmpty() ? QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../cache"))) : base;
}

QString databasePath()
{
    return QDir(dataBase()).filePath(QStringLiteral("DatabaseDataEngine/Vantry.sqlite"));
}

// A weekday in the middle of the generated month.
const QDate busyDay(2026, 1, 15);

VantryDatabase::DateRange rangeOf(QDate first, QDate last)
{
    const auto [start, end] =
        DateRangePicker::PickedDateRange::absolute(first, last).bounds(Platform::Scheduler::shared().now(), QTimeZone::systemTimeZone());
    return VantryDatabase::DateRange(start, end);
}

// The window's stored range.
void storeRange(QDate first, QDate last)
{
    const auto range = DateRangePicker::PickedDateRange::absolute(first, last);
    VantryLegacy::MainAppPreferences::sharedInstance().set(range.encode(), MainWindowController::dateRangeKey);
}

template <class P>
bool processEventsUntil(P done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Until the listed time (and for a day its timeline rows) is ready; with settle, until the
// window's queues have nothing more to do either (every view model of the shown layout has
// prepared). A longer range has no timeline.
// With switchTo, the window opens on first to last and settles untimed, then the user picks
// switchTo: the time and the stretches from then on count, the first range's records let go
// among them.
void openMainWindow(benchmark::State &state, QDate first, QDate last, bool settle,
                    std::optional<std::pair<QDate, QDate>> switchTo = std::nullopt)
{
    VantryUI::DatabaseWrapper::Options options;
    options.path = databasePath();
    options.observeExternalChanges = false;
    auto wrapper = VantryUI::DatabaseWrapper::open(options);
    if (!wrapper) {
        state.SkipWithError("the generated month could not be opened");
        return;
    }
    VantryUI::DatabaseWrapper::setSharedInstance(wrapper);
    // Whether the range's listed time (and for a day its timeline rows) is shown.
    const auto shownOn = [](MainWindowContentViewController *content, const bool &listed, QDate from, QDate to) {
        return [content, &listed, from, to, range = rangeOf(from, to)] {
            if (!listed)
                return false;
            if (from != to)
                return true;
            const auto prepared = content->timelineDataSource().preparedTimelineState().value();
            return prepared && prepared->rows && prepared->rows->dateRange == range && prepared->rows->appActivitiesRow >= 0
                   && !prepared->rows->rows[std::size_t(prepared->rows->appActivitiesRow)].elements.empty();
        };
    };
    std::atomic<int> reads = 0;
    VantryDatabase::PerformanceLogger::setRecorderForTesting([&reads](const VantryDatabase::PerformanceRecord &record) {
        if (record.name == VantryUI::UnfilteredActivityListViewModel::fetchEventName)
            ++reads;
    });
    qint64 longest = 0;
    double madeToReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        storeRange(first, last);
        reads = 0;
        // The window starts reading as it is made, before it is shown: that time counts too.
        QElapsedTimer sinceMade;
        sinceMade.start();
        auto controller = std::make_unique<MainWindowController>();
        controller->window();
        MainWindowContentViewController *content = controller->currentContentViewController();
        // The listed time is known once there is nothing to explain: the day has data.
        bool listed = false;
        auto subscription = content->noDataExplanation()->subscribe(
            [&](const std::optional<NoDataExplanation> &explanation) { listed = !explanation; });
        // Idle queues count once the results they handed to the main thread were taken in too.
        int idleChecks = 0;
        const auto readyOn = [&](QDate from, QDate to, bool settled) {
            return [&, shown = shownOn(content, listed, from, to), settled] {
                const bool idle = !controller->backgroundQueue().hasUnfinishedWork() && !controller->prefetchQueue().hasUnfinishedWork();
                idleChecks = idle ? idleChecks + 1 : 0;
                return shown() && (!settled || idleChecks >= 2);
            };
        };
        TimedApplication::longestStretch = 0;
        bool ready = true;
        if (switchTo) {
            controller->showWindow();
            ready = processEventsUntil(readyOn(first, last, true));
            // The listed time stays known; the day's own timeline rows say it is shown.
            idleChecks = 0;
            TimedApplication::longestStretch = 0;
            sinceMade.start();
            state.ResumeTiming();
            controller->dateRangePicker()->setDateRange(DateRangePicker::PickedDateRange::absolute(switchTo->first, switchTo->second));
            ready = ready && processEventsUntil(readyOn(switchTo->first, switchTo->second, settle));
        } else {
            state.ResumeTiming();
            controller->showWindow();
            ready = processEventsUntil(readyOn(first, last, settle));
        }
        state.PauseTiming();
        madeToReady += double(sinceMade.nsecsElapsed()) / 1e6;
        // What the window does right after (laying out and painting what came last) freezes it
        // just as much; it is not timed, but its stretches count.
        if (ready) {
            QElapsedTimer after;
            after.start();
            while (after.elapsed() < 500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        longest = std::max(longest, TimedApplication::longestStretch);
        if (const auto listedActivities = content->activityList().filteredAppActivities().value())
            state.counters["listed activities"] = double(listedActivities->size());
        if (!ready) {
            state.SkipWithError("the window did not get ready");
            break;
        }
        if (const auto prepared = content->timelineDataSource().preparedTimelineState().value();
            prepared && prepared->rows && prepared->rows->appActivitiesRow >= 0)
            state.counters["elements"] = double(prepared->rows->rows[std::size_t(prepared->rows->appActivitiesRow)].elements.size());
        // Reads of the range's records until then.
        state.counters["reads"] = double(reads.load());
        subscription.dispose();
        controller.reset();
        state.ResumeTiming();
    }
    // Over all iterations, showing the window included.
    state.counters["longest main-thread stretch (ms)"] = double(longest) / 1e6;
    state.counters["from making the window (ms)"] = madeToReady / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    VantryDatabase::PerformanceLogger::setRecorderForTesting({});
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

void BM_OpenMainWindowOnDayOfBusyMonth(benchmark::State &state)
{
    openMainWindow(state, busyDay, busyDay, false);
}
BENCHMARK(BM_OpenMainWindowOnDayOfBusyMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenMainWindowOnDayOfBusyMonthUntilSettled(benchmark::State &state)
{
    openMainWindow(state, busyDay, busyDay, true);
}
BENCHMARK(BM_OpenMainWindowOnDayOfBusyMonthUntilSettled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenMainWindowOnBusyMonthUntilSettled(benchmark::State &state)
{
    openMainWindow(state, QDate(2026, 1, 1), QDate(2026, 1, 31), true);
}
BENCHMARK(BM_OpenMainWindowOnBusyMonthUntilSettled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SwitchFromBusyMonthToADayUntilSettled(benchmark::State &state)
{
    openMainWindow(state, QDate(2026, 1, 1), QDate(2026, 1, 31), true, std::pair(busyDay, busyDay));
}
BENCHMARK(BM_SwitchFromBusyMonthToADayUntilSettled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Private settings and data: the benchmark never reads or writes the user's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    if (!QFileInfo::exists(databasePath())) {
        // The generator belongs to the database benchmark; one quick run of it makes the file.
        std::fprintf(stderr, "Generating the month with DatabaseDataEngineBenchmark…\n");
        QProcess generator;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTRY_BENCHMARK_DATA"), dataBase());
        generator.setProcessEnvironment(environment);
        generator.setProcessChannelMode(QProcess::ForwardedChannels);
        generator.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DatabaseDataEngineBenchmark")),
                        {QStringLiteral("--benchmark_filter=BM_ReadDayFromFile")});
        generator.waitForFinished(-1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
