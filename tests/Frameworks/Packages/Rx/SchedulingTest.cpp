/*
 * Covers the operators that delay values or move them to another thread. Timed operators run on a
 * fake clock: runTimed() sends values at given moments, and expected results pair each value with
 * the millisecond it came out, so no test waits in real time for them. The thread tests use a real
 * worker and a real queue, and have to wait for the work to finish before they read the results.
 */
#include "Frameworks/Packages/Rx/Rx.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

using namespace Rx;
using namespace std::chrono_literals;

namespace {

using Timed = std::pair<int, qint64>; // value, ms since start

// Sends `events` (time, value) into a relay on the fake clock and records what `operate`
// makes of them, with the time each came out.
std::vector<Timed> runTimed(const std::function<Observable<int>(Observable<int>)> &operate, const std::vector<Timed> &events,
                            bool complete = false)
{
    // Installed before the sequence is built and subscribed, so that time moves only through
    // advance().
    Platform::FakeScheduler clock;
    clock.install();
    PublishSubject<int> input;
    std::vector<Timed> out;
    DisposeBag bag;
    operate(input.asObservable()).subscribe([&](int v) { out.push_back({v, clock.uptime().count()}); }).disposed(bag);
    for (const auto &[value, at] : events) {
        // Event times are absolute while advance() takes a step: going from 100 to 500 moves the
        // clock by 400 ms. Timers due on the way, or exactly at the new time, fire before the
        // value is sent. Events must therefore be listed in ascending time.
        clock.advance(Platform::Milliseconds(at) - clock.uptime());
        input.onNext(value);
    }
    if (complete)
        input.onCompleted();
    // Far longer than the intervals used here, so a value still pending after the last event comes
    // out too.
    clock.advance(10s);
    return out;
}

} // namespace

TEST(Scheduling, DebounceEmitsTheLatestAfterAQuietInterval)
{
    const auto debounced = [](Observable<int> o) { return o.debounce(300ms); };
    // At 100 the 2 replaces the pending 1 and is due at 400. The 3 sent at 500 would be due at
    // 800, but the 4 sent at 700 replaces it and comes out at 1000.
    EXPECT_EQ(runTimed(debounced, {{1, 0}, {2, 100}, {3, 500}, {4, 700}}), (std::vector<Timed>{{2, 400}, {4, 1000}}));
    // Exactly one interval apart is quiet enough.
    EXPECT_EQ(runTimed(debounced, {{1, 0}, {2, 300}}), (std::vector<Timed>{{1, 300}, {2, 600}}));
    // Completion lets the pending value out at once.
    EXPECT_EQ(runTimed(debounced, {{1, 0}, {2, 10}}, true), (std::vector<Timed>{{2, 10}}));
}

TEST(Scheduling, ThrottleKeepsOnePerIntervalWithOrWithoutTheLatest)
{
    const std::vector<Timed> events = {{1, 0}, {2, 50}, {3, 150}, {4, 250}, {5, 700}};
    // The 1 opens an interval up to 200, where the latest held value, 3, comes out and opens the
    // next one. The 4 waits in it until 400, and that interval has run out by 700, so 5 passes at
    // once.
    EXPECT_EQ(runTimed([](Observable<int> o) { return o.throttle(200ms, true); }, events),
              (std::vector<Timed>{{1, 0}, {3, 200}, {4, 400}, {5, 700}}));
    // Without the latest, 2 and 3 fall inside the first interval and are lost, while 4 arrives
    // after it and passes at 250.
    EXPECT_EQ(runTimed([](Observable<int> o) { return o.throttle(200ms, false); }, events),
              (std::vector<Timed>{{1, 0}, {4, 250}, {5, 700}}));
    // A value due at the end of an interval comes before one sent at that same moment.
    EXPECT_EQ(runTimed([](Observable<int> o) { return o.throttle(200ms); }, {{1, 0}, {2, 100}, {3, 200}}),
              (std::vector<Timed>{{1, 0}, {2, 200}, {3, 400}}));
}

TEST(Scheduling, DelayedInnerSequencesAreCancelledBySwitching)
{
    // A busy indicator: shown 200 ms after work starts, hidden 100 ms after it ends; a change
    // that comes before its predecessor is shown replaces it.
    const auto indicator = [](Observable<int> busy) {
        // Each change becomes a one-value sequence with its own delay. Switching to the next one
        // unsubscribes it, which also cancels a delay still running.
        return busy.flatMapLatest([](int b) { return Observable<int>::just(b).delay(b ? 200ms : 100ms); });
    };
    // The 1 sent at 0 was due at 200, but the 0 sent at 150 replaces it and comes out at 250. The
    // later pair is far enough apart for both to show, at 1200 and 1600.
    EXPECT_EQ(runTimed(indicator, {{1, 0}, {0, 150}, {1, 1000}, {0, 1500}}), (std::vector<Timed>{{0, 250}, {1, 1200}, {0, 1600}}));
}

TEST(Scheduling, DisposingCancelsPendingTimedValues)
{
    Platform::FakeScheduler clock;
    clock.install();
    PublishRelay<int> input;
    int seen = 0;
    Disposable a = input.asObservable().debounce(100ms).subscribe([&](int) { ++seen; });
    Disposable b = input.asObservable().throttle(100ms).subscribe([&](int) { ++seen; });
    Disposable c = input.asObservable().delay(100ms).subscribe([&](int) { ++seen; });
    input.accept(1); // throttle passes this one at once
    input.accept(2);
    // By now debounce and throttle each hold the 2, and delay holds both values. Disposing must
    // withdraw the timers as well as silence the handlers, hence the check of pendingCount()
    // below.
    a.dispose();
    b.dispose();
    c.dispose();
    clock.advance(1s);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(Scheduling, ObserveOnMainHopsFromAWorkerThread)
{
    PublishRelay<int> relay;
    QThread *const mainThread = QCoreApplication::instance()->thread();
    std::mutex mutex;
    std::vector<int> seen;
    std::vector<bool> onMain;
    // A plain bool is enough: the worker writes it during accept(), and this thread reads it only
    // after join().
    bool sentFromWorker = false;
    DisposeBag bag;
    relay.asObservable().subscribe([&](int) { sentFromWorker = QThread::currentThread() != mainThread; }).disposed(bag);
    relay.asObservable()
        .observeOnMain()
        .subscribe([&](int v) {
            std::lock_guard lock(mutex);
            seen.push_back(v);
            onMain.push_back(QThread::currentThread() == mainThread);
        })
        .disposed(bag);

    std::thread worker([&] {
        for (int v = 1; v <= 100; ++v)
            relay.accept(v);
    });
    worker.join();
    EXPECT_TRUE(sentFromWorker);
    // The hopped values are handled on this very thread, so simply blocking it would hold up the
    // work being waited for.
    ASSERT_TRUE(VantryTest::waitFor([&] {
        std::lock_guard lock(mutex);
        return seen.size() == 100;
    }));
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 1);
    // Comparing with 1 to 100 in sequence checks the order as well as the number of values.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), true), 100);
}

TEST(Scheduling, ObserveOnMainPostsEvenOnTheMainThreadWhileDriversDeliverAtOnce)
{
    Platform::FakeScheduler clock;
    clock.install();
    BehaviorRelay<int> relay(1);
    std::vector<int> posted, driven;
    bool completed = false;
    DisposeBag bag;
    relay.asObservable().observeOnMain().subscribe([&](int v) { posted.push_back(v); }).disposed(bag);
    relay.asObservable().asDriver().subscribe([&](int v) { driven.push_back(v); }).disposed(bag);
    relay.accept(2);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(driven, (std::vector<int>{1, 2}));
    // The posted values, including the initial 1 from subscribing, are handled only now, when the
    // fake scheduler runs its pending work.
    clock.runPending();
    EXPECT_EQ(posted, (std::vector<int>{1, 2}));

    // The source completes inside subscribe(), yet its completion is posted like the values and
    // cannot overtake them.
    Observable<int>::from({1, 2}).observeOnMain().subscribe([](int) {}, [&] { completed = true; });
    EXPECT_FALSE(completed);
    clock.runPending();
    EXPECT_TRUE(completed);
}

TEST(Scheduling, SubscribeOnStartsTheSourceOnTheQueue)
{
    Platform::DispatchQueue queue(QStringLiteral("subscribe-on"));
    std::atomic<bool> startedOffMain{false};
    std::atomic<int> value{0};
    std::atomic<bool> completed{false};
    auto source = Observable<int>::create([&](const Observer<int> &observer) {
        startedOffMain = !Platform::DispatchQueue::isMainThread();
        observer.onNext(7);
        observer.onCompleted();
        return Disposable();
    });
    source.subscribeOn(queue).subscribe([&](int v) { value = v; }, [&] { completed = true; });
    // The source and the handlers refer to locals of this test, so the queue must have finished
    // with them before they are read and before the test returns.
    queue.waitUntilIdle();
    EXPECT_TRUE(startedOffMain);
    EXPECT_EQ(value.load(), 7);
    EXPECT_TRUE(completed);
}
