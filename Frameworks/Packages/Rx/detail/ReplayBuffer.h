#pragma once

#include <cstddef>
#include <vector>

namespace Rx::detail {

// The last `capacity` values, oldest first. Fixed storage, so once full a new value is assigned
// over the oldest one instead of allocating.
template <class T>
class ReplayBuffer {
public:
    explicit ReplayBuffer(std::size_t capacity) : m_capacity(capacity) { m_values.reserve(capacity); }

    void push(const T &value)
    {
        if (m_capacity == 0)
            return;
        if (m_values.size() < m_capacity) {
            m_values.push_back(Slot{value});
            return;
        }
        m_values[m_head].value = value;
        m_head = (m_head + 1) % m_capacity;
    }

    void clear()
    {
        m_values.clear();
        m_head = 0;
    }

    bool isEmpty() const { return m_values.empty(); }
    std::size_t size() const { return m_values.size(); }

    // The newest value; the buffer must not be empty.
    const T &latest() const { return m_values[(m_head + m_values.size() - 1) % m_values.size()].value; }

    // The values, oldest first.
    std::vector<T> values() const
    {
        std::vector<T> out;
        out.reserve(m_values.size());
        for (std::size_t i = 0; i < m_values.size(); ++i)
            out.push_back(m_values[(m_head + i) % m_values.size()].value);
        return out;
    }

private:
    // A wrapper, so that std::vector<bool> cannot hand out references to temporaries.
    struct Slot {
        T value;
    };
    std::size_t m_capacity;
    std::size_t m_head = 0; // index of the oldest value once full
    std::vector<Slot> m_values;
};

} // namespace Rx::detail
