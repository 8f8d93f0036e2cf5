#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace Rx::detail {

// A sequence's place in the graph, for ordering the end-of-change work of debouncing
// combinations (see Propagation): sources rank 0; a combination ranks one above its highest
// input; other operators take their inputs' rank; a switching operator also learns, at run
// time, the rank of the inner sequences it follows.
//
// Nodes refer only to other nodes, never to subscriptions, so a subscription may hold its
// sequence's node without keeping its sources alive.
class Node {
public:
    using Parents = std::vector<std::shared_ptr<const Node>>;

    Node() = default;
    Node(Parents parents, bool combining);
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    ~Node();

    int rank() const;

    // Raises a switching operator's learnt rank; ranks computed before are recomputed.
    void learnRank(int rank) const;

private:
    Parents m_parents;
    bool m_combining = false;
    mutable std::atomic<int> m_learnt{0};
    mutable std::atomic<unsigned> m_cachedGeneration{~0u};
    mutable std::atomic<int> m_cachedRank{0};
};

} // namespace Rx::detail
