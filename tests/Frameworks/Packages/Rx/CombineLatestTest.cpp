/*
 * Checks when combineLatest emits, with debouncing on and off. Relays and subjects feed the
 * combinations, and subscribers append each result to a vector that is compared with the full
 * expected sequence, so an extra or stale emission fails as surely as a missing one. With
 * debouncing, a change travels through all dependent inputs before the combination emits once;
 * Propagation::Scope widens that to several changes. Later tests cover nested combinations,
 * feedback into a relay, completion, disposal and a nested event loop.
 */
#include "Frameworks/Packages/Rx/Rx.h"

#include "Platform/Foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <QEventLoop>

#include <tuple>
#include <vector>

using namespace Rx;

using Pair = std::pair<int, int>;

namespace {
Pair makePair(int a, int b)
{
    return {a, b};
}
} // namespace

TEST(CombineLatest, DiamondEmitsOncePerChangeWithDebouncingAndOncePerInputWithout)
{
    struct Case {
        bool debounce;
        std::vector<Pair> expected;
    };
    // The relay replays its value on subscription, giving {10, 2}. On accept(2), the first input
    // becomes 20 while the second is still 2: without debouncing that halfway pair {20, 2} is
    // emitted before {20, 3}, and with it only {20, 3} appears.
    for (const Case &c : {Case{true, {{10, 2}, {20, 3}, {30, 4}}}, Case{false, {{10, 2}, {20, 2}, {20, 3}, {30, 3}, {30, 4}}}}) {
        BehaviorRelay<int> a(1);
        auto b = a.asObservable().map([](int v) { return v * 10; });
        auto c2 = a.asObservable().map([](int v) { return v + 1; });
        std::vector<Pair> seen;
        // Declared after the vector, so the subscriptions end before the vector their handler
        // writes to is destroyed.
        DisposeBag bag;
        combineLatest(b, c2, c.debounce, makePair).subscribe([&](const Pair &p) { seen.push_back(p); }).disposed(bag);
        a.accept(2);
        a.accept(3);
        EXPECT_EQ(seen, c.expected) << "debounce " << c.debounce;
    }
}

TEST(CombineLatest, SeparateChangesEmitOnceEach)
{
    BehaviorRelay<int> a(1), b(10);
    std::vector<Pair> seen;
    DisposeBag bag;
    // The inputs share no source, so debouncing has nothing to merge: three accepts give three
    // emissions after the initial pair.
    combineLatest(a.asObservable(), b.asObservable(), true, makePair).subscribe([&](const Pair &p) { seen.push_back(p); }).disposed(bag);
    a.accept(2);
    b.accept(20);
    b.accept(30);
    EXPECT_EQ(seen, (std::vector<Pair>{{1, 10}, {2, 10}, {2, 20}, {2, 30}}));
}

TEST(CombineLatest, ChangesGroupedInOneScopeEmitOnce)
{
    // A store that refreshes two relays together presents them as one change.
    BehaviorRelay<int> projects(1), memberships(10);
    std::vector<Pair> seen;
    DisposeBag bag;
    // The two relays are unrelated as far as the streams show, so the dependency of the second on
    // the first is declared explicitly.
    combineLatest(projects.asObservable(), memberships.asObservable().withIndirectDependency(projects.asObservable()), true, makePair)
        .subscribe([&](const Pair &p) { seen.push_back(p); })
        .disposed(bag);
    {
        Propagation::Scope change;
        projects.accept(2);
        memberships.accept(20);
        // Only the initial pair is there while the scope is open. Its destructor at the closing
        // brace releases a single {2, 20}, without an intermediate {2, 10}.
        EXPECT_EQ(seen.size(), 1u);
    }
    EXPECT_EQ(seen, (std::vector<Pair>{{1, 10}, {2, 20}}));
}

TEST(CombineLatest, CombinationsOfCombinationsSettleInnerOnesFirst)
{
    // outer takes a directly and through inner, and subscribes to a first: a naive end-of-change
    // order would run outer before inner and emit a stale inner value.
    BehaviorRelay<int> a(1);
    auto b = a.asObservable().map([](int v) { return v * 10; });
    auto c = a.asObservable().map([](int v) { return v * 100; });
    auto inner = combineLatest(b, c, true, [](int x, int y) { return x + y; });
    auto outer = combineLatest(a.asObservable(), inner, true, makePair);
    auto top = combineLatest(outer, b, true, [](const Pair &p, int x) { return std::make_tuple(p.first, p.second, x); });

    std::vector<Pair> outerSeen;
    std::vector<std::tuple<int, int, int>> topSeen;
    DisposeBag bag;
    outer.subscribe([&](const Pair &p) { outerSeen.push_back(p); }).disposed(bag);
    top.subscribe([&](const std::tuple<int, int, int> &t) { topSeen.push_back(t); }).disposed(bag);
    // With a at 2, inner must first settle to 20 + 200 = 220; then outer emits {2, 220} and top
    // {2, 220, 20}. Running outer too early would show {2, 110}.
    a.accept(2);
    a.accept(3);
    EXPECT_EQ(outerSeen, (std::vector<Pair>{{1, 110}, {2, 220}, {3, 330}}));
    EXPECT_EQ(topSeen, (std::vector<std::tuple<int, int, int>>{{1, 110, 10}, {2, 220, 20}, {3, 330, 30}}));
}

TEST(CombineLatest, InnerCombinationBehindASwitchSettlesFirst)
{
    // The rank of what flatMapLatest follows is only known once it runs.
    BehaviorRelay<int> a(1);
    BehaviorRelay<int> which(0);
    // The lambda holds its own copy of the relay, which has to share state with the original for
    // accept() below to reach the inner combination.
    auto followed = which.asObservable().flatMapLatest([a](int) {
        return combineLatest(a.asObservable(), a.asObservable().map([](int v) { return -v; }), true,
                             [](int x, int y) { return x * 1000 + y; });
    });
    std::vector<Pair> seen;
    DisposeBag bag;
    combineLatest(a.asObservable(), followed, true, makePair).subscribe([&](const Pair &p) { seen.push_back(p); }).disposed(bag);
    a.accept(2);
    // The inner value is 1 * 1000 - 1 = 999 at first and 2 * 1000 - 2 = 1998 after the change. The
    // stale pair {2, 999} must not appear.
    EXPECT_EQ(seen, (std::vector<Pair>{{1, 999}, {2, 1998}}));
}

TEST(CombineLatest, ResultFedBackIntoARelayJoinsTheSameChange)
{
    BehaviorRelay<int> a(1);
    BehaviorRelay<int> doubled(0);
    DisposeBag bag;
    // Binding runs at once and sets doubled to 1 + 1 = 2, so the second combination, subscribed
    // later, starts with {1, 2} and does not see the initial 0.
    combineLatest(a.asObservable(), a.asObservable(), true, [](int x, int y) { return x + y; }).bind(doubled).disposed(bag);
    std::vector<Pair> seen;
    combineLatest(a.asObservable(), doubled.asObservable(), true, makePair)
        .subscribe([&](const Pair &p) { seen.push_back(p); })
        .disposed(bag);
    // The sum 10 is written back while this change is still being processed, and the second
    // combination has to wait for it instead of emitting {5, 2} first.
    a.accept(5);
    EXPECT_EQ(seen, (std::vector<Pair>{{1, 2}, {5, 10}}));
    EXPECT_EQ(doubled.value(), 10);
}

TEST(CombineLatest, ManyInputsAndTheTupleForm)
{
    BehaviorRelay<int> r(1);
    auto o = r.asObservable();
    std::vector<int> sums;
    DisposeBag bag;
    combineLatest(o, o.map([](int v) { return v * 2; }), o, o, o, o.map([](int v) { return v * 3; }), true,
                  [](int a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f; })
        .subscribe([&](int v) { sums.push_back(v); })
        .disposed(bag);
    r.accept(2);
    // For 1 the six inputs add up to 1 + 2 + 1 + 1 + 1 + 3 = 9, and for 2 to 18. All six change
    // together, yet there is one sum per change.
    EXPECT_EQ(sums, (std::vector<int>{9, 18}));

    std::vector<std::tuple<int, QString>> tuples;
    BehaviorRelay<QString> text(QStringLiteral("t"));
    // With no combining function the values arrive as a tuple. The relay already holds 2 here, so
    // the first tuple is {2, "t"}.
    combineLatest(o, text.asObservable(), false).subscribe([&](const std::tuple<int, QString> &t) { tuples.push_back(t); }).disposed(bag);
    text.accept(QStringLiteral("u"));
    EXPECT_EQ(tuples, (std::vector<std::tuple<int, QString>>{{2, QStringLiteral("t")}, {2, QStringLiteral("u")}}));
}

TEST(CombineLatest, WaitsForEveryInputAndCompletesLikeItsInputs)
{
    for (bool debounce : {false, true}) {
        // Subjects hold no initial value, unlike the relays above, so nothing can be emitted until
        // both have sent one.
        PublishSubject<int> a, b;
        std::vector<Pair> seen;
        bool completed = false;
        combineLatest(a.asObservable(), b.asObservable(), debounce, makePair)
            .subscribe([&](const Pair &p) { seen.push_back(p); }, [&] { completed = true; });
        a.onNext(1);
        EXPECT_TRUE(seen.empty());
        b.onNext(2);
        a.onCompleted();
        EXPECT_FALSE(completed);
        // The completed input keeps contributing its last value, so this gives {1, 3}. The
        // combination completes only when the second input has ended too.
        b.onNext(3);
        b.onCompleted();
        EXPECT_TRUE(completed) << "debounce " << debounce;
        EXPECT_EQ(seen, (std::vector<Pair>{{1, 2}, {1, 3}})) << "debounce " << debounce;

        // An input that ends without a value ends the combination.
        PublishSubject<int> c;
        bool ended = false;
        // The empty input can no longer supply a value, so no pair can ever form, and the
        // combination ends although the other input is still open.
        combineLatest(c.asObservable(), Observable<int>::empty(), debounce, makePair).subscribe([](const Pair &) {}, [&] { ended = true; });
        EXPECT_TRUE(ended);
    }
}

TEST(CombineLatest, DisposingStopsPendingEmission)
{
    BehaviorRelay<int> a(1);
    int emissions = 0;
    Disposable d = combineLatest(a.asObservable(), a.asObservable(), true, makePair).subscribe([&](const Pair &) { ++emissions; });
    {
        Propagation::Scope change;
        a.accept(2);
        // Disposed while the emission for 2 is held back by the open scope; closing the scope must
        // not deliver it, so the count stays at the initial 1.
        d.dispose();
    }
    EXPECT_EQ(emissions, 1);
    // Both subscriptions to the relay, one per input, have to be released.
    EXPECT_EQ(a.observerCount(), 0u);
}

TEST(CombineLatest, NestedEventLoopRunsItsOwnPropagations)
{
    BehaviorRelay<int> trigger(0);
    BehaviorRelay<int> a(1);
    std::vector<Pair> seen;
    DisposeBag bag;
    combineLatest(a.asObservable(), a.asObservable().map([](int v) { return -v; }), true, makePair)
        .subscribe([&](const Pair &p) { seen.push_back(p); })
        .disposed(bag);
    std::size_t seenInsideLoop = 0;
    trigger.asObservable()
        .skip(1)
        .subscribe([&](int) {
            // As a modal dialog opened by a handler would: changes made while it runs show at once.
            QEventLoop loop;
            // The block runs only once the loop below is spinning, and so while the propagation
            // started by trigger is still under way.
            Platform::DispatchQueue::main().async([&] {
                a.accept(2);
                loop.quit();
            });
            loop.exec();
            seenInsideLoop = seen.size();
        })
        .disposed(bag);
    trigger.accept(1);
    // The initial pair and {2, -2} are both there before the loop returns. Had the emission waited
    // for the outer propagation to end, the size would be 1.
    EXPECT_EQ(seenInsideLoop, 2u);
    EXPECT_EQ(seen, (std::vector<Pair>{{1, -1}, {2, -2}}));
}
