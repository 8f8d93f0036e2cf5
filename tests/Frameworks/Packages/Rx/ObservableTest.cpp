/*
 * Checks the operators by comparing what reaches a subscriber with a literal list of values, and
 * where it matters, with whether the sequence completed. Finite sequences deliver everything
 * inside subscribe(), so a table of cases run through record() covers them. Operators that depend
 * on when values arrive are driven step by step through relays, subjects or a captured observer.
 * Observer counts show whether an operator lets go of a source it no longer needs.
 */
#include "Frameworks/Packages/Rx/Rx.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Rx;

namespace {

// What one subscriber saw. The defaulted equality covers both fields, so a missing or unexpected
// completion fails a case just as a wrong value does.
struct Recorded {
    std::vector<int> values;
    bool completed = false;
    bool operator==(const Recorded &) const = default;
};

// The handlers write to the local `out` by reference, so this suits only sequences that emit
// everything inside subscribe() or stay silent afterwards, as never() does.
Recorded record(const Observable<int> &sequence)
{
    Recorded out;
    sequence.subscribe([&](int v) { out.values.push_back(v); }, [&] { out.completed = true; });
    return out;
}

// Lets gtest print a readable value when a comparison fails, for example {1 2 | completed}.
std::ostream &operator<<(std::ostream &os, const Recorded &r)
{
    os << "{";
    for (int v : r.values)
        os << v << " ";
    return os << (r.completed ? "| completed}" : "| open}");
}

} // namespace

TEST(Observable, OperatorBasics)
{
    // Has equal neighbours (2 2 and 3 3 3) as well as a 1 that returns later, so
    // distinctUntilChanged must drop the former and keep the latter.
    const auto input = Observable<int>::from({1, 2, 2, 3, 3, 3, 1, 4});
    struct Case {
        const char *name;
        Observable<int> sequence;
        Recorded expected;
    };
    // The comparator case treats values as equal when they lie on the same side of 2: 1 passes,
    // both 2s match it, the first 3 passes, then 1 and 4 each switch sides, giving 1 3 1 4. In the
    // chain case the filter leaves 1 2 2 1 4, the map makes 2 3 3 2 5, the repeated 3 goes, and
    // skip(1) removes the leading 2.
    const std::vector<Case> cases = {
        {"map", input.map([](int v) { return v * 10; }), {{10, 20, 20, 30, 30, 30, 10, 40}, true}},
        {"filter", input.filter([](int v) { return v % 2 == 1; }), {{1, 3, 3, 3, 1}, true}},
        {"distinctUntilChanged", input.distinctUntilChanged(), {{1, 2, 3, 1, 4}, true}},
        {"distinctUntilChanged with comparator",
         input.distinctUntilChanged([](int a, int b) { return (a > 2) == (b > 2); }),
         {{1, 3, 1, 4}, true}},
        {"skip", input.skip(5), {{3, 1, 4}, true}},
        {"take", input.take(3), {{1, 2, 2}, true}},
        {"take none", input.take(0), {{}, true}},
        {"take more than there is", input.take(100), {{1, 2, 2, 3, 3, 3, 1, 4}, true}},
        {"startWith", input.take(2).startWith(9), {{9, 1, 2}, true}},
        {"compactMap", input.compactMap([](int v) { return v > 2 ? std::optional<int>(v) : std::nullopt; }), {{3, 3, 3, 4}, true}},
        {"merge", Observable<int>::merge(Observable<int>::just(1), Observable<int>::from({2, 3})), {{1, 2, 3}, true}},
        {"merge of nothing", Observable<int>::merge(std::vector<Observable<int>>{}), {{}, true}},
        {"merge waits for every source", Observable<int>::merge(Observable<int>::just(1), Observable<int>::never()), {{1}, false}},
        {"empty", Observable<int>::empty(), {{}, true}},
        {"never", Observable<int>::never(), {{}, false}},
        {"default is never", Observable<int>(), {{}, false}},
        {"chain",
         input.filter([](int v) { return v != 3; }).map([](int v) { return v + 1; }).distinctUntilChanged().skip(1),
         {{3, 2, 5}, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(record(c.sequence), c.expected) << c.name;
}

TEST(Observable, MergeInterleavesLiveSources)
{
    PublishRelay<int> a, b;
    std::vector<int> seen;
    DisposeBag bag;
    // Relay `a` feeds two of the merged sources. They are served in the order they were
    // subscribed, so each value from `a` comes out plain first and then negated.
    Observable<int>::merge(a.asObservable(), b.asObservable(), a.asObservable().map([](int v) { return -v; }))
        .subscribe([&](int v) { seen.push_back(v); })
        .disposed(bag);
    a.accept(1);
    b.accept(2);
    a.accept(3);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 2, 3, -3}));
}

TEST(Observable, DistinctUntilChangedOnTexts)
{
    // The relay starts with nullopt, so the first nullopt sent below already repeats the current
    // value and is dropped. The nullopt at the end differs from the text before it and passes.
    BehaviorRelay<std::optional<QString>> relay;
    std::vector<std::optional<QString>> seen;
    DisposeBag bag;
    relay.asObservable().distinctUntilChanged().subscribe([&](const std::optional<QString> &v) { seen.push_back(v); }).disposed(bag);
    for (auto v : {std::optional<QString>(), std::optional<QString>(QStringLiteral("a")), std::optional<QString>(QStringLiteral("a")),
                   std::optional<QString>(QStringLiteral("")), std::optional<QString>()})
        relay.accept(v);
    EXPECT_EQ(seen, (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("a"), QStringLiteral(""), std::nullopt}));
}

TEST(Observable, CreatedSequenceStopsAfterCompletionAndReleasesItsResource)
{
    int released = 0;
    Observer<int> sink;
    auto sequence = Observable<int>::create([&](const Observer<int> &observer) {
        // Keeps a copy of the observer, so the test can emit after subscribe() has returned. A
        // second subscription overwrites it.
        sink = observer;
        return Disposable::create([&] { ++released; });
    });
    Recorded seen;
    Disposable d = sequence.subscribe([&](int v) { seen.values.push_back(v); }, [&] { seen.completed = true; });
    sink.onNext(1);
    // Completion ends the subscription and runs the release action. The 2, the second completion
    // and the later d.dispose() then find nothing left to do.
    sink.onCompleted();
    sink.onNext(2);
    sink.onCompleted();
    EXPECT_EQ(seen, (Recorded{{1}, true}));
    EXPECT_EQ(released, 1);
    d.dispose();
    EXPECT_EQ(released, 1);

    // Disposing before completion releases it as well, and delivery stops.
    auto d2 = sequence.subscribe([&](int v) { seen.values.push_back(v); });
    d2.dispose();
    // The sink now belongs to the second subscription, already disposed, so 3 reaches nobody.
    sink.onNext(3);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(seen.values, (std::vector<int>{1}));
    // The sink was declared before `seen` and would outlive it. Emptying it here lets go of the
    // observer while everything its handlers refer to still exists.
    sink = Observer<int>();
}

TEST(Observable, TakeLetsGoOfItsSourceOnceSatisfied)
{
    BehaviorRelay<int> relay(1);
    Recorded seen;
    // The relay's current 1 counts as the first of the two values, so accept(2) satisfies take and
    // completes it, and 3 is no longer seen.
    relay.asObservable().take(2).subscribe([&](int v) { seen.values.push_back(v); }, [&] { seen.completed = true; });
    relay.accept(2);
    relay.accept(3);
    EXPECT_EQ(seen, (Recorded{{1, 2}, true}));
    EXPECT_EQ(relay.observerCount(), 0u);

    // Satisfied by the current value while subscribing.
    relay.asObservable().take(1).subscribe([&](int) {});
    // The one value arrived while subscribe() was still running, before it had returned any
    // handle, and the relay must still be left without an observer.
    EXPECT_EQ(relay.observerCount(), 0u);
}

TEST(Observable, FlatMapLatestFollowsOnlyTheNewestInner)
{
    // Starting at 0 makes the operator follow inners[0] from the moment of subscribing. Without a
    // current value the "a" below would be lost.
    BehaviorRelay<int> selector(0);
    std::vector<PublishRelay<QString>> inners(3);
    std::vector<QString> seen;
    DisposeBag bag;
    selector.asObservable()
        .flatMapLatest([&](int i) { return inners[i].asObservable(); })
        .subscribe([&](const QString &v) { seen.push_back(v); })
        .disposed(bag);
    inners[0].accept(QStringLiteral("a"));
    selector.accept(1);
    inners[0].accept(QStringLiteral("stale"));
    inners[1].accept(QStringLiteral("b"));
    selector.accept(2);
    inners[2].accept(QStringLiteral("c"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Switching must unsubscribe from the inner it leaves, not merely ignore its values, so only
    // the newest relay still has an observer.
    EXPECT_EQ(inners[0].observerCount(), 0u);
    EXPECT_EQ(inners[1].observerCount(), 0u);
    EXPECT_EQ(inners[2].observerCount(), 1u);
}

TEST(Observable, FlatMapLatestCompletesWhenOuterAndCurrentInnerHave)
{
    PublishSubject<int> outer;
    PublishSubject<int> inner;
    Recorded seen;
    outer.asObservable()
        .flatMapLatest([&](int) { return inner.asObservable(); })
        .subscribe([&](int v) { seen.values.push_back(v); }, [&] { seen.completed = true; });
    outer.onNext(1);
    // With the outer finished, the current inner goes on alone: 5 still passes, and completion
    // waits for inner.onCompleted().
    outer.onCompleted();
    inner.onNext(5);
    EXPECT_FALSE(seen.completed);
    inner.onCompleted();
    EXPECT_EQ(seen, (Recorded{{5}, true}));
}

TEST(Observable, WithLatestFromSamplesTheOtherSequence)
{
    PublishRelay<int> clicks;
    BehaviorRelay<QString> name(QStringLiteral("x"));
    std::vector<std::string> seen;
    DisposeBag bag;
    clicks.asObservable()
        .withLatestFrom(name.asObservable(), [](int n, const QString &s) { return std::to_string(n) + s.toStdString(); })
        .subscribe([&](const std::string &v) { seen.push_back(v); })
        .disposed(bag);
    // Only clicks produce output. This one samples the initial "x"; the changes to "y" and "z"
    // emit nothing, and the next click finds just the latest, giving "2z".
    clicks.accept(1);
    name.accept(QStringLiteral("y"));
    name.accept(QStringLiteral("z"));
    clicks.accept(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"1x", "2z"}));

    PublishRelay<int> never;
    int fired = 0;
    // The other relay has not emitted, so there is nothing to sample and click 3 is dropped.
    clicks.asObservable().withLatestFrom(never.asObservable()).subscribe([&](int) { ++fired; }).disposed(bag);
    clicks.accept(3);
    EXPECT_EQ(fired, 0);
}

TEST(Observable, BindSendsIntoARelay)
{
    PublishRelay<int> source;
    BehaviorRelay<int> target(0);
    DisposeBag bag;
    // bind() returns a handle like subscribe(), and the bag must hold it for as long as values
    // should flow.
    source.asObservable().map([](int v) { return v * 2; }).bind(target).disposed(bag);
    source.accept(21);
    EXPECT_EQ(target.value(), 42);
}
