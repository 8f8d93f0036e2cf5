/*
 * Checks that shareReplay(1) gives many subscribers one connection to the source: the first
 * subscriber opens it, later ones get the last value, and the last one to leave closes it and
 * clears the buffer. CountingSource makes the connection visible by counting subscriptions made
 * and still open. The remaining tests cover completion, and a subscription that outlives the
 * shared handle.
 */
#include "Frameworks/Packages/Rx/Rx.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Rx;

namespace {

// A source that counts its subscriptions and whether they are still open.
struct CountingSource {
    PublishRelay<int> values;
    // Only grows, so a reconnection shows as 2, whereas `open` falls back to 0 on disconnecting.
    int subscriptions = 0;
    int open = 0;

    Observable<int> observable()
    {
        // The lambdas capture `this`, so the CountingSource must stay in place and outlive its
        // subscriptions.
        return Observable<int>::create([this](const Observer<int> &observer) {
            ++subscriptions;
            ++open;
            Disposable inner = values.asObservable().subscribe(observer);
            // The action owns a copy of the inner handle. Without disposing it, the relay would go
            // on feeding an observer whose subscription has ended.
            return Disposable::create([this, inner] {
                --open;
                inner.dispose();
            });
        });
    }
};

} // namespace

TEST(ShareReplay, LateSubscriberGetsTheLastValueWhileConnected)
{
    CountingSource source;
    auto shared = source.observable().map([](int v) { return v * 10; }).shareReplay(1);
    std::vector<int> first, late;
    Disposable d1 = shared.subscribe([&](int v) { first.push_back(v); });
    source.values.accept(1);
    source.values.accept(2);
    // Joins the open connection and gets the buffered 20 at once. The buffer sits after the map,
    // so the value is replayed and not computed again.
    Disposable d2 = shared.subscribe([&](int v) { late.push_back(v); });
    source.values.accept(3);
    EXPECT_EQ(first, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(late, (std::vector<int>{20, 30}));
    EXPECT_EQ(source.subscriptions, 1);
    d1.dispose();
    d2.dispose();
}

TEST(ShareReplay, LastSubscriberLeavingDisconnectsAndClearsTheBuffer)
{
    CountingSource source;
    auto shared = source.observable().shareReplay(1);
    std::vector<int> seen;
    Disposable d1 = shared.subscribe([&](int v) { seen.push_back(v); });
    Disposable d2 = shared.subscribe([&](int) {});
    source.values.accept(1);
    d1.dispose();
    // One subscriber has left but the other remains, so the connection must stay open.
    EXPECT_EQ(source.open, 1);
    d2.dispose();
    EXPECT_EQ(source.open, 0);

    // The next subscriber connects afresh and gets nothing stale.
    std::vector<int> again;
    // The buffer held 1 before the disconnect. Had it survived, `again` would start with that
    // value.
    Disposable d3 = shared.subscribe([&](int v) { again.push_back(v); });
    EXPECT_EQ(source.subscriptions, 2);
    EXPECT_EQ(source.open, 1);
    EXPECT_TRUE(again.empty());
    source.values.accept(2);
    EXPECT_EQ(again, (std::vector<int>{2}));
    d3.dispose();
    EXPECT_EQ(source.open, 0);
}

TEST(ShareReplay, BehaviourSourceIsComputedOnceForAllSubscribers)
{
    BehaviorRelay<int> relay(1);
    int computed = 0;
    auto shared = relay.asObservable()
                      .map([&](int v) {
                          ++computed;
                          return v + 1;
                      })
                      .shareReplay(1);
    std::vector<int> a, b;
    DisposeBag bag;
    shared.subscribe([&](int v) { a.push_back(v); }).disposed(bag);
    shared.subscribe([&](int v) { b.push_back(v); }).disposed(bag);
    relay.accept(5);
    // One computation for the initial 1 and one for 5. With a separate chain for each of the two
    // subscribers it would be 4.
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(a, (std::vector<int>{2, 6}));
    EXPECT_EQ(b, (std::vector<int>{2, 6}));
}

TEST(ShareReplay, CompletionEndsTheConnection)
{
    PublishSubject<int> subject;
    auto shared = subject.asObservable().shareReplay(1);
    int completions = 0;
    shared.subscribe([](int) {}, [&] { ++completions; });
    shared.subscribe([](int) {}, [&] { ++completions; });
    subject.onNext(1);
    subject.onCompleted();
    EXPECT_EQ(completions, 2);
    // Reconnecting to a completed subject completes at once, without a stale value.
    std::vector<int> late;
    // The buffer had held 1 when the subject completed. This subscriber makes a new connection, so
    // it gets only the subject's completion, the third in all.
    shared.subscribe([&](int v) { late.push_back(v); }, [&] { ++completions; });
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(completions, 3);
}

TEST(ShareReplay, SubscribersKeepReceivingWhenTheSharedHandleIsGone)
{
    PublishRelay<int> relay;
    std::vector<int> seen;
    DisposeBag bag;
    {
        auto shared = relay.asObservable().shareReplay(1);
        shared.subscribe([&](int v) { seen.push_back(v); }).disposed(bag);
    }
    // The local `shared` is gone, so the subscription in the bag must itself keep the connection
    // and its buffer alive.
    relay.accept(7);
    EXPECT_EQ(seen, (std::vector<int>{7}));
}
