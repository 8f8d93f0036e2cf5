#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <atomic>
#include <memory>

namespace VantryUI {

// Each value of source, transformed on queue; the results arrive on the main queue. A result
// overtaken by a newer value is dropped unseen, and transforms already outdated when their
// turn comes do not run. Nothing arrives after the subscription is disposed.
template <class Out, class In, class F>
Rx::Observable<Out> preparedOnQueue(const Rx::Observable<In> &source, Platform::DispatchQueue &queue, F transform)
{
    Platform::DispatchQueue *target = &queue;
    return Rx::Observable<Out>::create([source, target, transform](const Rx::Observer<Out> &observer) {
        struct State {
            std::atomic<quint64> generation{0};
            std::atomic<bool> alive{true};
        };
        auto state = std::make_shared<State>();
        auto subscription = source.subscribe([state, target, transform, observer](const In &value) {
            const quint64 generation = ++state->generation;
            target->async([state, transform, observer, value, generation] {
                if (!state->alive || state->generation != generation)
                    return;
                auto result = std::make_shared<const Out>(transform(value));
                Platform::DispatchQueue::main().async([state, observer, result, generation] {
                    if (state->alive && state->generation == generation)
                        observer.onNext(*result);
                });
            });
        });
        return Rx::Disposable::create([state, subscription] {
            state->alive = false;
            subscription.dispose();
        });
    });
}

} // namespace VantryUI
