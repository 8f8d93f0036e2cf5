/*
 * Keeps a per-thread count of open scopes and a heap of listeners waiting for the outermost one to
 * close. Scope raises and lowers the count, notifyAtEnd fills the heap, and the destructor that
 * brings the count to zero drains it. The state is thread-local, so no locking is needed.
 */
#include "Frameworks/Packages/Rx/Propagation.h"

#include <QThread>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Rx {

namespace {

struct Pending {
    int rank;
    std::uint64_t order;
    std::shared_ptr<Propagation::Listener> listener;
};

// Min-heap on (rank, order).
struct Later {
    bool operator()(const Pending &a, const Pending &b) const { return a.rank != b.rank ? a.rank > b.rank : a.order > b.order; }
};

// The propagation of one event-loop level.
struct Frame {
    int depth = 0;
    bool ending = false;
    int loopLevel = 0;
    std::vector<Pending> pending; // keeps its capacity, so a steady stream allocates nothing
};

struct ThreadState {
    Frame current;
    std::vector<Frame> outer; // propagations interrupted by a nested event loop
    std::uint64_t nextOrder = 0;
};

thread_local ThreadState t_state;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void runListeners(Frame &frame)
{
    // Depth is already zero here, so this flag stops scopes opened by listeners from starting a
    // second, nested drain.
    frame.ending = true;
    while (!frame.pending.empty()) {
        std::pop_heap(frame.pending.begin(), frame.pending.end(), Later{});
        // Taken out of the heap before the call, because the listener may register others and
        // reallocate the vector.
        auto listener = std::move(frame.pending.back().listener);
        frame.pending.pop_back();
        listener->propagationDidEnd();
    }
    frame.ending = false;
}

} // namespace

Propagation::Scope::Scope()
{
    ThreadState &state = t_state;
    Frame &frame = state.current;
    if (frame.depth == 0 && !frame.ending) {
        frame.loopLevel = loopLevel();
    } else if (const int level = loopLevel(); level > frame.loopLevel) {
        // With the frame begun at loop level 1 and a handler's dialog running at level 2, the
        // outer frame is set aside with its depth and pending listeners.
        state.outer.push_back(std::move(frame));
        frame = Frame();
        frame.loopLevel = level;
        m_startedFrame = true;
    }
    ++frame.depth;
}

Propagation::Scope::~Scope()
{
    ThreadState &state = t_state;
    Frame &frame = state.current;
    if (--frame.depth == 0 && !frame.ending && !frame.pending.empty())
        runListeners(frame);
    if (m_startedFrame) {
        frame = std::move(state.outer.back());
        state.outer.pop_back();
    }
}

bool Propagation::isActive()
{
    const Frame &frame = t_state.current;
    return frame.depth > 0 || frame.ending;
}

void Propagation::notifyAtEnd(std::shared_ptr<Listener> listener, int rank)
{
    ThreadState &state = t_state;
    Frame &frame = state.current;
    if (frame.depth == 0 && !frame.ending) {
        listener->propagationDidEnd();
        return;
    }
    // The growing order number breaks ties, as the heap alone does not keep equal ranks in
    // sequence.
    frame.pending.push_back({rank, state.nextOrder++, std::move(listener)});
    std::push_heap(frame.pending.begin(), frame.pending.end(), Later{});
}

} // namespace Rx
