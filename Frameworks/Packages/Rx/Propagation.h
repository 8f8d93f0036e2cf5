#pragma once

#include <memory>

namespace Rx {

// One change travelling through the graph of subscriptions on the calling thread.
//
// Every source (relays, subjects, created sequences, timers, main-queue hand-offs) opens a Scope
// around each value it emits; scopes nest, so everything that one change causes synchronously,
// through however many paths, happens inside the outermost scope. A combination that debounces
// its dependencies registers itself to be told when that outermost scope ends, and emits once
// then with all of its inputs up to date.
//
// A nested event loop (a modal dialog opened by a handler) starts a propagation of its own for
// what happens inside it, so those changes are not held back until the dialog closes.
//
// Listeners run in ascending rank (a combination ranks above everything it is built from), so
// a combination of combinations runs after its inputs have settled; equal ranks run in the
// order they registered. Work done by a listener may cause further changes; their listeners
// run in the same pass.
class Propagation {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void propagationDidEnd() = 0;
    };

    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        bool m_startedFrame = false;
    };

    Propagation() = delete;

    // Whether a change is travelling on this thread (including the end-of-change pass).
    static bool isActive();
    // Tells listener when the change in progress on this thread has ended. Without one the
    // listener runs at once.
    static void notifyAtEnd(std::shared_ptr<Listener> listener, int rank);
};

} // namespace Rx
