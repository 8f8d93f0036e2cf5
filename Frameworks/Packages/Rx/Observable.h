#pragma once

#include "Frameworks/Packages/Rx/Disposable.h"
#include "Frameworks/Packages/Rx/Observer.h"
#include "Frameworks/Packages/Rx/Propagation.h"
#include "Frameworks/Packages/Rx/SerialDisposable.h"
#include "Frameworks/Packages/Rx/detail/CreateSink.h"
#include "Frameworks/Packages/Rx/detail/DebounceState.h"
#include "Frameworks/Packages/Rx/detail/DelayState.h"
#include "Frameworks/Packages/Rx/detail/FunctionCore.h"
#include "Frameworks/Packages/Rx/detail/MainHandoff.h"
#include "Frameworks/Packages/Rx/detail/MergeState.h"
#include "Frameworks/Packages/Rx/detail/ShareReplayState.h"
#include "Frameworks/Packages/Rx/detail/SwitchState.h"
#include "Frameworks/Packages/Rx/detail/TakeState.h"
#include "Frameworks/Packages/Rx/detail/TerminalSink.h"
#include "Frameworks/Packages/Rx/detail/ThrottleState.h"
#include "Frameworks/Packages/Rx/detail/WithLatestFromState.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Rx {

template <class T>
class Observable;

namespace detail {

template <class T, class F>
Observable<T> makeObservable(F subscribe, std::shared_ptr<const Node> node)
{
    return Observable<T>(std::make_shared<const FunctionCore<T, F>>(std::move(subscribe), std::move(node)));
}

// Every source shares one node: they all rank 0.
inline const std::shared_ptr<const Node> &sourceNode()
{
    static const auto node = std::make_shared<const Node>();
    return node;
}

template <class T, class F>
Observable<T> makeObservable(F subscribe, Node::Parents parents = {}, bool combining = false)
{
    if (parents.empty() && !combining)
        return makeObservable<T>(std::move(subscribe), sourceNode());
    return makeObservable<T>(std::move(subscribe), std::make_shared<const Node>(std::move(parents), combining));
}

template <class F, class T>
using MapResult = std::decay_t<std::invoke_result_t<const F &, const T &>>;

template <class O>
struct IsObservable : std::false_type {
};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {
};

template <class O>
struct OptionalValue;
template <class U>
struct OptionalValue<std::optional<U>> {
    using type = U;
};

} // namespace detail

// A sequence of values followed, possibly, by a completion. Relays never end and nothing here
// fails, so there is no error event. An Observable is a cheap handle to an immutable
// description; copies describe the same sequence, and each subscribe() runs it anew (unless it
// is shared, see shareReplay()).
//
// Threads: relays accept values on any thread and deliver them on that thread; observeOnMain()
// moves delivery to the main thread; debounce, throttle and delay emit on the main thread.
// The other operators pass values on as they come and expect one thread at a time, as the
// graphs of a user interface have it.
//
// Disposing a subscription stops delivery at once, also from inside its own handlers, and
// subscribing from inside a handler is safe. A subscription lives as long as the source that
// feeds it, until it is disposed or completes; keep its Disposable in a DisposeBag. Functions
// given to operators live as long as the subscriptions made with them, and so does what they
// capture (a relay captured by a flatMapLatest selector is kept until the subscription ends).
template <class T>
class Observable {
public:
    using Element = T;

    // A sequence that never emits.
    Observable() : Observable(never()) { }
    explicit Observable(std::shared_ptr<const detail::ObservableCore<T>> core) : m_core(std::move(core)) { }

    // --- Sources

    // A sequence made by code: subscribe(observer) starts it, sends values to the observer (from
    // any thread) and returns what stops it. Each value sent is a change of its own.
    template <class F>
    static Observable create(F subscribe);
    static Observable just(T value);
    static Observable from(std::vector<T> values);
    static Observable empty();
    static Observable never();
    // The values of all sources as they come; completes when all have completed.
    template <class... Rest>
    static Observable merge(const Observable &first, const Rest &...rest);
    static Observable merge(std::vector<Observable> sources);

    // --- Subscribing

    Disposable subscribe(std::function<void(const T &)> onNext, std::function<void()> onCompleted = {}) const;
    // Runs the sequence without handlers, to keep a shared sequence connected.
    Disposable subscribe() const { return subscribe(std::function<void(const T &)>()); }
    // Connects an observer as it is, without the guard of the handler forms.
    Disposable subscribe(const Observer<T> &observer) const { return m_core->subscribe(observer); }
    // Sends every value into a relay (anything with accept(value)).
    template <class Relay>
    Disposable bind(Relay relay) const;

    // --- Operators

    template <class F>
    Observable<detail::MapResult<F, T>> map(F transform) const;
    template <class P>
    Observable filter(P predicate) const;
    // transform gives an optional; present values pass, absent ones are skipped.
    template <class F>
    Observable<typename detail::OptionalValue<detail::MapResult<F, T>>::type> compactMap(F transform) const;
    // Drops a value equal to the one before (operator==, or equal(a, b) answering true).
    Observable distinctUntilChanged() const;
    template <class Equal>
    Observable distinctUntilChanged(Equal equal) const;
    Observable skip(std::size_t count) const;
    Observable take(std::size_t count) const;
    Observable startWith(T value) const;

    // The latest value once `interval` has passed without a newer one. The pending value is
    // emitted at once when the source completes.
    Observable debounce(Platform::Milliseconds interval) const;
    // At most one value per interval: the first passes at once; with `latest`, the newest value
    // that came during the interval is emitted when it ends, otherwise those values are dropped.
    Observable throttle(Platform::Milliseconds interval, bool latest = true) const;
    // Every value and the completion, `interval` later.
    Observable delay(Platform::Milliseconds interval) const;

    // Delivers on the main thread through the main queue. From another thread this hops to the
    // main thread; on the main thread it still posts, so delivery always comes later, after the
    // current work (never inside the sender's call). Order is kept.
    Observable observeOnMain() const;
    // Subscribes (and so starts the source) on queue; values come on whatever thread the source
    // sends them.
    Observable subscribeOn(Platform::DispatchQueue &queue) const;

    // One subscription to this sequence shared by all subscribers, while there are any (see
    // detail::ShareReplayState): a late subscriber gets the last `bufferSize` values at once;
    // when the last subscriber leaves, the source subscription is dropped and the buffer cleared.
    Observable shareReplay(std::size_t bufferSize = 1) const;
    Observable share() const { return shareReplay(0); }
    // For user interface bindings: delivers on the main thread (at once when already there,
    // otherwise through the main queue) and shares the latest value.
    Observable asDriver() const;

    // Follows the sequence made from the latest value, dropping the previous one.
    template <class F>
    Observable<typename detail::MapResult<F, T>::Element> flatMapLatest(F selector) const;
    // Each value with the latest value of other (nothing until other has one).
    template <class U>
    Observable<U> withLatestFrom(const Observable<U> &other) const;
    template <class U, class F>
    Observable<std::decay_t<std::invoke_result_t<const F &, const T &, const U &>>> withLatestFrom(const Observable<U> &other,
                                                                                                   F combine) const;

    // Markers for dependency debouncing (see combineLatest). Every emission is tracked here, so a
    // sequence needs no mark to be free of dependencies.
    Observable withoutDependencies() const { return *this; }
    // Declares that this sequence changes as a consequence of other (for example two relays a
    // store updates together): combinations that use both then settle after other's.
    template <class U>
    Observable withIndirectDependency(const Observable<U> &other) const;

    const std::shared_ptr<const detail::Node> &node() const { return m_core->node(); }

private:
    std::shared_ptr<const detail::ObservableCore<T>> m_core;
};

// --- Sources

template <class T>
template <class F>
Observable<T> Observable<T>::create(F subscribe)
{
    return detail::makeObservable<T>([subscribe = std::move(subscribe)](const Observer<T> &downstream) {
        auto sink = std::make_shared<detail::CreateSink<T>>(downstream);
        // Each call holds the sink: the sequence's code may drop its observer while using it.
        Observer<T> guarded(
            [sink](const T &value) {
                const auto keep = sink;
                keep->forwardNext(value);
            },
            [sink] {
                const auto keep = sink;
                keep->forwardCompleted();
            });
        sink->setResource(subscribe(guarded));
        // Owned: what the sequence's code returned is released only by dispose or completion.
        return Disposable(sink);
    });
}

template <class T>
Observable<T> Observable<T>::just(T value)
{
    return detail::makeObservable<T>([value = std::move(value)](const Observer<T> &observer) {
        {
            Propagation::Scope scope;
            observer.onNext(value);
        }
        observer.onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::from(std::vector<T> values)
{
    return detail::makeObservable<T>([values = std::move(values)](const Observer<T> &observer) {
        for (const T &value : values) {
            Propagation::Scope scope;
            observer.onNext(value);
        }
        observer.onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::empty()
{
    return detail::makeObservable<T>([](const Observer<T> &observer) {
        observer.onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::never()
{
    static const Observable instance = detail::makeObservable<T>([](const Observer<T> &) { return Disposable(); });
    return instance;
}

template <class T>
template <class... Rest>
Observable<T> Observable<T>::merge(const Observable &first, const Rest &...rest)
{
    return merge(std::vector<Observable>{first, Observable(rest)...});
}

template <class T>
Observable<T> Observable<T>::merge(std::vector<Observable> sources)
{
    detail::Node::Parents parents;
    for (const auto &source : sources)
        parents.push_back(source.node());
    return detail::makeObservable<T>(
        [sources = std::move(sources)](const Observer<T> &downstream) {
            if (sources.empty()) {
                downstream.onCompleted();
                return Disposable();
            }
            auto state = std::make_shared<detail::MergeState<T>>(downstream, sources.size());
            for (const auto &source : sources)
                state->addSource(
                    source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->sourceCompleted(); })));
            return Disposable::weak(state);
        },
        std::move(parents));
}

// --- Subscribing

template <class T>
Disposable Observable<T>::subscribe(std::function<void(const T &)> onNext, std::function<void()> onCompleted) const
{
    auto sink = std::make_shared<detail::TerminalSink<T>>(std::move(onNext), std::move(onCompleted));
    sink->setUpstream(m_core->subscribe(Observer<T>([sink](const T &value) { sink->next(value); },
                                                    [sink] {
                                                        const auto keep = sink;
                                                        keep->completed();
                                                    })));
    return Disposable::weak(sink);
}

template <class T>
template <class Relay>
Disposable Observable<T>::bind(Relay relay) const
{
    return subscribe([relay = std::move(relay)](const T &value) { relay.accept(value); });
}

// --- Operators

template <class T>
template <class F>
Observable<detail::MapResult<F, T>> Observable<T>::map(F transform) const
{
    using U = detail::MapResult<F, T>;
    return detail::makeObservable<U>(
        [source = *this, transform = std::move(transform)](const Observer<U> &downstream) {
            return source.subscribe(
                Observer<T>([transform, downstream](const T &value) { downstream.onNext(std::invoke(transform, value)); },
                            [downstream] { downstream.onCompleted(); }));
        },
        {node()});
}

template <class T>
template <class P>
Observable<T> Observable<T>::filter(P predicate) const
{
    return detail::makeObservable<T>(
        [source = *this, predicate = std::move(predicate)](const Observer<T> &downstream) {
            return source.subscribe(Observer<T>(
                [predicate, downstream](const T &value) {
                    if (std::invoke(predicate, value))
                        downstream.onNext(value);
                },
                [downstream] { downstream.onCompleted(); }));
        },
        {node()});
}

template <class T>
template <class F>
Observable<typename detail::OptionalValue<detail::MapResult<F, T>>::type> Observable<T>::compactMap(F transform) const
{
    using U = typename detail::OptionalValue<detail::MapResult<F, T>>::type;
    return detail::makeObservable<U>(
        [source = *this, transform = std::move(transform)](const Observer<U> &downstream) {
            return source.subscribe(Observer<T>(
                [transform, downstream](const T &value) {
                    if (auto result = std::invoke(transform, value))
                        downstream.onNext(*result);
                },
                [downstream] { downstream.onCompleted(); }));
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::distinctUntilChanged() const
{
    return distinctUntilChanged([](const T &a, const T &b) { return a == b; });
}

template <class T>
template <class Equal>
Observable<T> Observable<T>::distinctUntilChanged(Equal equal) const
{
    struct State {
        Equal equal;
        std::optional<T> last;
    };
    return detail::makeObservable<T>(
        [source = *this, equal = std::move(equal)](const Observer<T> &downstream) {
            auto state = std::make_shared<State>(State{equal, std::nullopt});
            return source.subscribe(Observer<T>(
                [state, downstream](const T &value) {
                    if (state->last && std::invoke(state->equal, *state->last, value))
                        return;
                    state->last = value;
                    downstream.onNext(value);
                },
                [downstream] { downstream.onCompleted(); }));
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::skip(std::size_t count) const
{
    return detail::makeObservable<T>(
        [source = *this, count](const Observer<T> &downstream) {
            auto remaining = std::make_shared<std::size_t>(count);
            return source.subscribe(Observer<T>(
                [remaining, downstream](const T &value) {
                    if (*remaining > 0)
                        --*remaining;
                    else
                        downstream.onNext(value);
                },
                [downstream] { downstream.onCompleted(); }));
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::take(std::size_t count) const
{
    return detail::makeObservable<T>(
        [source = *this, count](const Observer<T> &downstream) {
            if (count == 0) {
                downstream.onCompleted();
                return Disposable();
            }
            auto state = std::make_shared<detail::TakeState<T>>(downstream, count);
            state->setUpstream(
                source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::startWith(T value) const
{
    return detail::makeObservable<T>(
        [source = *this, value = std::move(value)](const Observer<T> &downstream) {
            {
                Propagation::Scope scope;
                downstream.onNext(value);
            }
            return source.subscribe(downstream);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::debounce(Platform::Milliseconds interval) const
{
    return detail::makeObservable<T>(
        [source = *this, interval](const Observer<T> &downstream) {
            auto state = std::make_shared<detail::DebounceState<T>>(downstream, interval);
            state->setUpstream(
                source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::throttle(Platform::Milliseconds interval, bool latest) const
{
    return detail::makeObservable<T>(
        [source = *this, interval, latest](const Observer<T> &downstream) {
            auto state = std::make_shared<detail::ThrottleState<T>>(downstream, interval, latest);
            state->setUpstream(
                source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::delay(Platform::Milliseconds interval) const
{
    return detail::makeObservable<T>(
        [source = *this, interval](const Observer<T> &downstream) {
            auto state = std::make_shared<detail::DelayState<T>>(downstream, interval);
            state->setUpstream(
                source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::observeOnMain() const
{
    return detail::makeObservable<T>(
        [source = *this](const Observer<T> &downstream) {
            auto state = std::make_shared<detail::MainHandoff<T>>(downstream, false);
            state->setUpstream(
                source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::subscribeOn(Platform::DispatchQueue &queue) const
{
    return detail::makeObservable<T>(
        [source = *this, queue = &queue](const Observer<T> &downstream) {
            auto subscription = std::make_shared<SerialDisposable>();
            queue->async([subscription, source, downstream] {
                if (!subscription->isDisposed())
                    subscription->setDisposable(source.subscribe(downstream));
            });
            return Disposable(subscription);
        },
        {node()});
}

template <class T>
Observable<T> Observable<T>::shareReplay(std::size_t bufferSize) const
{
    auto state = std::make_shared<detail::ShareReplayState<T>>(bufferSize);
    return detail::makeObservable<T>(
        [source = *this, state](const Observer<T> &downstream) { return state->subscribe(downstream, source); }, {node()});
}

template <class T>
Observable<T> Observable<T>::asDriver() const
{
    return detail::makeObservable<T>(
               [source = *this](const Observer<T> &downstream) {
                   auto state = std::make_shared<detail::MainHandoff<T>>(downstream, true);
                   state->setUpstream(
                       source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
                   return Disposable::weak(state);
               },
               {node()})
        .shareReplay(1);
}

template <class T>
template <class F>
Observable<typename detail::MapResult<F, T>::Element> Observable<T>::flatMapLatest(F selector) const
{
    using Inner = detail::MapResult<F, T>;
    static_assert(detail::IsObservable<Inner>::value, "flatMapLatest's selector must return an Observable");
    using U = typename Inner::Element;
    using State = detail::SwitchState<T, U, F>;
    auto switching = std::make_shared<const detail::Node>(detail::Node::Parents{node()}, false);
    return detail::makeObservable<U>(
        [source = *this, selector = std::move(selector), switching](const Observer<U> &downstream) {
            auto state = std::make_shared<State>(downstream, selector, switching);
            state->setOuter(
                source.subscribe(Observer<T>([state](const T &value) { state->outerNext(value); }, [state] { state->outerCompleted(); })));
            return Disposable::weak(state);
        },
        switching);
}

template <class T>
template <class U>
Observable<U> Observable<T>::withLatestFrom(const Observable<U> &other) const
{
    return withLatestFrom(other, [](const T &, const U &latest) { return latest; });
}

template <class T>
template <class U, class F>
Observable<std::decay_t<std::invoke_result_t<const F &, const T &, const U &>>> Observable<T>::withLatestFrom(const Observable<U> &other,
                                                                                                              F combine) const
{
    using R = std::decay_t<std::invoke_result_t<const F &, const T &, const U &>>;
    using State = detail::WithLatestFromState<T, U, R, F>;
    return detail::makeObservable<R>(
        [source = *this, other, combine = std::move(combine)](const Observer<R> &downstream) {
            auto state = std::make_shared<State>(downstream, combine);
            state->add(other.subscribe(Observer<U>([state](const U &value) { state->otherNext(value); })));
            state->add(source.subscribe(Observer<T>([state](const T &value) { state->next(value); }, [state] { state->completed(); })));
            return Disposable::weak(state);
        },
        {node(), other.node()});
}

template <class T>
template <class U>
Observable<T> Observable<T>::withIndirectDependency(const Observable<U> &other) const
{
    return detail::makeObservable<T>([source = *this](const Observer<T> &downstream) { return source.subscribe(downstream); },
                                     {node(), other.node()});
}

} // namespace Rx
