/*
 * Exercises how subscriptions end: through an explicit dispose(), through the container that holds
 * the handle, through completion of the source, or through the sources themselves going away. Each
 * test watches this from outside, with counters and vectors filled by the handlers and with the
 * relay's observerCount(). The later tests dispose or subscribe from inside a running handler,
 * where subscription order decides who still gets the value in progress.
 */
#include "Frameworks/Packages/Rx/Rx.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Rx;

TEST(Disposable, ActionRunsOnceWhateverTheNumberOfCopiesAndCalls)
{
    int runs = 0;
    Disposable d = Disposable::create([&] { ++runs; });
    Disposable copy = d;
    EXPECT_FALSE(d.isDisposed());
    d.dispose();
    copy.dispose();
    d.dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(copy.isDisposed());
    EXPECT_TRUE(Disposable().isDisposed());
    Disposable().dispose(); // an empty handle releases nothing and does not fail
}

TEST(Disposable, CompositeAndSerialReleaseInOrderAndDisposeLateComers)
{
    std::vector<int> order;
    auto composite = std::make_shared<CompositeDisposable>();
    composite->add(Disposable::create([&] { order.push_back(1); }));
    composite->add(Disposable::create([&] { order.push_back(2); }));
    EXPECT_EQ(composite->count(), 2u);
    // The handle shares ownership of the composite, so the test can go on using the same object
    // after disposing it.
    Disposable(composite).dispose();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The composite has already been disposed, so add() runs the newcomer's action at once instead
    // of storing it.
    composite->add(Disposable::create([&] { order.push_back(3); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    order.clear();
    SerialDisposable serial;
    serial.setDisposable(Disposable::create([&] { order.push_back(1); }));
    serial.setDisposable(Disposable::create([&] { order.push_back(2); }));
    // Setting the second disposable released the first. The second is still held and runs only on
    // serial.dispose().
    EXPECT_EQ(order, (std::vector<int>{1}));
    serial.dispose();
    serial.setDisposable(Disposable::create([&] { order.push_back(3); }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Disposable, CompositeDropsEndedSubscriptionsAsItGrows)
{
    CompositeDisposable composite;
    PublishRelay<int> relay;
    for (int i = 0; i < 1000; ++i) {
        Disposable d = relay.asObservable().subscribe([](int) {});
        // The handle goes in while live and ends on the next line. Without pruning, the composite
        // would hold 1000 dead entries by the end of the loop.
        composite.add(d);
        d.dispose();
    }
    EXPECT_EQ(composite.count(), 0u);
    EXPECT_EQ(relay.observerCount(), 0u);
}

TEST(DisposeBag, DestroyedBagStopsDelivery)
{
    BehaviorRelay<int> relay(0);
    std::vector<int> seen;
    {
        DisposeBag bag;
        // Subscribing delivers the current 0 at once and accept(1) gives 2 through the map. The
        // later accept(2) would have added a 4.
        relay.asObservable().map([](int v) { return v * 2; }).subscribe([&](int v) { seen.push_back(v); }).disposed(bag);
        relay.accept(1);
    }
    relay.accept(2);
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    EXPECT_EQ(relay.observerCount(), 0u);
}

TEST(DisposeBag, AssigningANewBagEndsTheOldSubscriptions)
{
    PublishRelay<int> relay;
    int seen = 0;
    DisposeBag bag;
    relay.asObservable().subscribe([&](int) { ++seen; }).disposed(bag);
    // The old bag's content is disposed by the assignment, while the variable stays usable for the
    // next subscription.
    bag = DisposeBag();
    relay.accept(1);
    EXPECT_EQ(seen, 0);
    relay.asObservable().subscribe([&](int) { ++seen; }).disposed(bag);
    relay.accept(2);
    EXPECT_EQ(seen, 1);
}

TEST(DisposeBag, DisposingDuringDeliveryIsSafe)
{
    PublishRelay<int> relay;
    std::vector<std::pair<char, int>> seen;
    // Both handles exist before the first handler is written because it captures them by
    // reference. A PublishRelay emits nothing on subscribing, so the handler cannot run before
    // they are assigned.
    Disposable self, sibling;
    // a disposes itself and its not-yet-delivered sibling b; c still gets the value.
    self = relay.asObservable().subscribe([&](int v) {
        seen.push_back({'a', v});
        self.dispose();
        sibling.dispose();
    });
    sibling = relay.asObservable().subscribe([&](int v) { seen.push_back({'b', v}); });
    DisposeBag bag;
    relay.asObservable().subscribe([&](int v) { seen.push_back({'c', v}); }).disposed(bag);

    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'a', 1}, {'c', 1}, {'c', 2}}));
    EXPECT_EQ(relay.observerCount(), 1u);
}

TEST(DisposeBag, DestroyingTheBagFromInsideAHandlerIsSafe)
{
    PublishRelay<int> relay;
    auto bag = std::make_unique<DisposeBag>();
    int seen = 0;
    relay.asObservable()
        .filter([](int v) { return v > 0; })
        .subscribe([&](int) {
            ++seen;
            // The bag destroyed here owns the very subscription whose handler is running, so the
            // handler and the filter stage above it must survive until this call has returned.
            bag.reset();
        })
        .disposed(*bag);
    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(seen, 1);
}

TEST(DisposeBag, SubscribingInsideAHandlerIsSafe)
{
    BehaviorRelay<int> relay(0);
    DisposeBag bag;
    std::vector<int> inner;
    bool subscribed = false;
    // The initial 0 arrives during this subscribe and skips the branch, so the inner subscription
    // is made only later, from within accept(1).
    relay.asObservable()
        .subscribe([&](int v) {
            if (v == 1 && !subscribed) {
                subscribed = true;
                // The newcomer gets the current value once, not the delivery in progress as well.
                relay.asObservable().subscribe([&](int w) { inner.push_back(w); }).disposed(bag);
            }
        })
        .disposed(bag);
    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(inner, (std::vector<int>{1, 2}));
}

TEST(DisposeBag, AbandonedSubscriptionsAreFreedWithTheirSources)
{
    // Subscriptions that are never disposed must not keep each other alive once nothing feeds
    // them: the token captured by the handler is the only thing left afterwards.
    auto token = std::make_shared<int>(0);
    {
        BehaviorRelay<int> a(1);
        PublishRelay<int> b;
        // The map turns 1 into 2 and startWith supplies 0, so the first sum is 2. After
        // a.accept(2) it is 3 + 0 = 3.
        auto combined = combineLatest(a.asObservable().map([](int v) { return v + 1; }), b.asObservable().startWith(0), true,
                                      [](int x, int y) { return x + y; });
        auto shared = combined.distinctUntilChanged().shareReplay(1);
        // The returned handle is dropped, yet the subscription goes on: a.accept(2) below still
        // reaches the token.
        shared.flatMapLatest([](int v) { return Observable<int>::just(v); }).withLatestFrom(shared).subscribe([token](int v) {
            *token = v;
        });
        shared.debounce(std::chrono::milliseconds(5)).throttle(std::chrono::milliseconds(5)).subscribe([token](int) {});
        a.accept(2);
        EXPECT_EQ(*token, 3);
    }
    // The one remaining use is the local `token`. A higher count would mean that a handler's
    // captured copy is still alive.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(DisposeBag, HandleOfAnEndedSubscriptionReportsDisposed)
{
    int values = 0;
    // just() emits and completes inside subscribe(), so the handle is already ended when it is
    // returned.
    Disposable d = Observable<int>::just(1).subscribe([&](int) { ++values; });
    EXPECT_EQ(values, 1);
    EXPECT_TRUE(d.isDisposed());
}
