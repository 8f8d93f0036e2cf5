/*
 * Works out ranks recursively from the parents and caches each result until the global generation
 * moves on.
 */
#include "Frameworks/Packages/Rx/detail/Node.h"

#include <algorithm>

namespace Rx::detail {

namespace {
// Bumped whenever a learnt rank rises, which invalidates every cached rank.
std::atomic<unsigned> g_rankGeneration{0};
} // namespace

Node::Node(Parents parents, bool combining) : m_parents(std::move(parents)), m_combining(combining) { }

Node::~Node() = default;

int Node::rank() const
{
    const unsigned generation = g_rankGeneration.load(std::memory_order_acquire);
    if (m_cachedGeneration.load(std::memory_order_acquire) == generation)
        return m_cachedRank.load(std::memory_order_relaxed);
    int rank = 0;
    for (const auto &parent : m_parents)
        rank = std::max(rank, parent->rank());
    // Parents ranked 0 and 2 give 2, or 3 when combining.
    if (m_combining)
        ++rank;
    rank = std::max(rank, m_learnt.load(std::memory_order_relaxed));
    m_cachedRank.store(rank, std::memory_order_relaxed);
    // Stamped with the generation read at the start, so a rise during the walk leaves this entry
    // stale. Stored after the rank, so a reader that sees the stamp sees the rank too.
    m_cachedGeneration.store(generation, std::memory_order_release);
    return rank;
}

void Node::learnRank(int rank) const
{
    int current = m_learnt.load(std::memory_order_relaxed);
    while (rank > current) {
        // A failed exchange reloads `current`, so the loop ends once another thread has learnt a
        // rank at least as high.
        if (m_learnt.compare_exchange_weak(current, rank, std::memory_order_relaxed)) {
            g_rankGeneration.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
    }
}

} // namespace Rx::detail
