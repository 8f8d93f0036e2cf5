#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/detail/CombineLatestState.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace Rx {

namespace detail {

struct MakeTuple {
    template <class... A>
    std::tuple<A...> operator()(const A &...values) const
    {
        return std::tuple<A...>(values...);
    }
};

template <class State, std::size_t... Is, class... Ts>
void subscribeInputs(const std::shared_ptr<State> &state, std::index_sequence<Is...>, const Observable<Ts> &...inputs)
{
    (state->addInput(inputs.subscribe(
         Observer<Ts>([state](const Ts &value) { state->template next<Is>(value); }, [state] { state->template completed<Is>(); }))),
     ...);
}

template <class F, class... Ts>
auto combineLatestOf(F combine, bool debounceDependencies, const Observable<Ts> &...inputs)
{
    using R = std::decay_t<std::invoke_result_t<const F &, const Ts &...>>;
    using State = CombineLatestState<R, F, Ts...>;
    return makeObservable<R>(
        [combine = std::move(combine), debounceDependencies, inputs...](const Observer<R> &downstream,
                                                                        const std::shared_ptr<const Node> &self) {
            auto state = std::make_shared<State>(downstream, combine, debounceDependencies, self);
            subscribeInputs(state, std::index_sequence_for<Ts...>{}, inputs...);
            return Disposable::weak(state);
        },
        {inputs.node()...}, true);
}

template <class Tuple, std::size_t... Is, class F>
auto combineLatestSplit(Tuple &arguments, std::index_sequence<Is...>, bool debounceDependencies, F &&combine)
{
    static_assert((IsObservable<std::decay_t<std::tuple_element_t<Is, Tuple>>>::value && ...),
                  "combineLatest takes Observables (relays through asObservable())");
    return combineLatestOf(std::decay_t<F>(std::forward<F>(combine)), debounceDependencies, std::get<Is>(arguments)...);
}

} // namespace detail

// The latest values of several sequences, combined each time one of them changes, once each
// has a value; completes when all have completed (or one completes without a value).
//
//   combineLatest(a, b, c, debounceDependencies, [](const A &, const B &, const C &) { ... })
//   combineLatest(a, b, debounceDependencies)   -> Observable<std::tuple<A, B>>
//
// With debounceDependencies on, what one change does to several inputs is combined once, when
// that change has travelled everywhere: relay r feeding both b = r.map(f) and c = r.map(g) makes
// combineLatest(b, c, true, ...) emit once per r.accept, with both new values, where the plain
// form (off) emits twice, first with the new b and the old c. Inputs changed separately emit
// once each, and combinations of such combinations settle inner ones first. A store that
// updates several relays as one change can accept them inside one Propagation::Scope.
template <class... Args>
auto combineLatest(Args &&...args)
{
    constexpr std::size_t count = sizeof...(Args);
    static_assert(count >= 2, "combineLatest(inputs..., debounceDependencies[, combine])");
    using Arguments = std::tuple<Args &&...>;
    Arguments arguments(std::forward<Args>(args)...);
    using Last = std::decay_t<std::tuple_element_t<count - 1, Arguments>>;
    if constexpr (std::is_same_v<Last, bool>) {
        return detail::combineLatestSplit(arguments, std::make_index_sequence<count - 1>{}, std::get<count - 1>(arguments),
                                          detail::MakeTuple{});
    } else {
        static_assert(count >= 3 && std::is_same_v<std::decay_t<std::tuple_element_t<count - 2, Arguments>>, bool>,
                      "combineLatest(inputs..., bool debounceDependencies, combine)");
        return detail::combineLatestSplit(arguments, std::make_index_sequence<count - 2>{}, std::get<count - 2>(arguments),
                                          std::get<count - 1>(arguments));
    }
}

} // namespace Rx
