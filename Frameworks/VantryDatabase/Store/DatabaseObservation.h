/*
 * A move-only handle that runs its stored cancel function at most once, on cancel(), on
 * destruction or when another observation is assigned over it.
 */
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace VantryDatabase {

// Keeps one observation alive; the observer is removed when this goes away or on cancel().
class DatabaseObservation {
public:
    DatabaseObservation() = default;
    explicit DatabaseObservation(std::function<void()> cancel) : m_cancel(std::move(cancel)) { }
    // A moved-from std::function has an unspecified value, so the source is explicitly emptied;
    // otherwise its destructor could cancel too.
    DatabaseObservation(DatabaseObservation &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) { }
    DatabaseObservation &operator=(DatabaseObservation &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    DatabaseObservation(const DatabaseObservation &) = delete;
    DatabaseObservation &operator=(const DatabaseObservation &) = delete;
    ~DatabaseObservation() { cancel(); }

    void cancel()
    {
        // Emptied before the call, so a nested or repeated cancel() finds nothing to run.
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

} // namespace VantryDatabase
