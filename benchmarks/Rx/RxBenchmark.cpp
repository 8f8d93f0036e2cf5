// Costs of one value travelling through typical relay graphs of the user interface.
#include "Frameworks/Packages/Rx/Rx.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace Rx;

// Inputs rise by one, so distinctUntilChanged() never finds a repeat, and the filter drops every
// third value: 1 gives 2, 2 gives 4, 3 gives 6, which is dropped. The bag is declared after the
// sum so that it ends the subscription before the sum goes away.
static void RelayThroughMapFilterDistinct(benchmark::State &state)
{
    BehaviorRelay<int> relay(0);
    long long sum = 0;
    DisposeBag bag;
    relay.asObservable()
        .map([](int v) { return v * 2; })
        .filter([](int v) { return v % 3 != 0; })
        .distinctUntilChanged()
        .subscribe([&](int v) { sum += v; })
        .disposed(bag);
    int i = 0;
    for (auto _ : state)
        relay.accept(++i);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(RelayThroughMapFilterDistinct);

// One accept() changes both inputs of combineLatest(). For 1 they settle at 2 and 2, sum 4;
// combining after only the first has changed would give 2 + 0 = 2. The argument runs the graph
// with debounce off and on.
static void DiamondCombineLatest(benchmark::State &state)
{
    const bool debounce = state.range(0) != 0;
    BehaviorRelay<int> a(0);
    auto b = a.asObservable().map([](int v) { return v + 1; });
    auto c = a.asObservable().map([](int v) { return v * 2; });
    long long sum = 0;
    DisposeBag bag;
    combineLatest(b, c, debounce, [](int x, int y) { return x + y; }).subscribe([&](int v) { sum += v; }).disposed(bag);
    int i = 0;
    for (auto _ : state)
        a.accept(++i);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(DiamondCombineLatest)->Arg(0)->Arg(1);

static void TextRelaySharedByEightSubscribers(benchmark::State &state)
{
    BehaviorRelay<QString> relay(QStringLiteral("start"));
    auto shared = relay.asObservable().distinctUntilChanged().shareReplay(1);
    qsizetype total = 0;
    DisposeBag bag;
    for (int s = 0; s < 8; ++s)
        shared.subscribe([&](const QString &v) { total += v.size(); }).disposed(bag);
    const QString values[] = {QStringLiteral("first value"), QStringLiteral("second value")};
    // Alternates between the two strings, so each value differs from the last and passes
    // distinctUntilChanged() to all eight subscribers.
    int i = 0;
    for (auto _ : state)
        relay.accept(values[++i & 1]);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(TextRelaySharedByEightSubscribers);

static void SubscribeAndDispose(benchmark::State &state)
{
    BehaviorRelay<int> relay(0);
    // Disposing within the iteration keeps subscriptions from piling up on the relay.
    for (auto _ : state)
        relay.asObservable().map([](int v) { return v + 1; }).subscribe([](int) {}).dispose();
}
BENCHMARK(SubscribeAndDispose);

BENCHMARK_MAIN();
