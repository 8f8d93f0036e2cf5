#pragma once

#include "Frameworks/VantryUI/IdleTimeSource.h"

namespace VantryUI {

// Idle time for tests: a fixed value, or the time since the last userActed() on the shared
// scheduler's monotonic clock, so a FakeScheduler makes the user go idle as it advances.
class SimulatedIdleTimeSource final : public IdleTimeSource {
public:
    std::optional<Milliseconds> idleTime() override;

    // The user touched something now; idle time counts from here.
    void userActed();
    // A fixed answer (nothing: unknown) until the next userActed().
    void setIdleTime(std::optional<Milliseconds> idleTime);
    int requestCount() const { return m_requests; }

private:
    std::optional<Milliseconds> m_fixed = Milliseconds(0);
    std::optional<Milliseconds> m_lastInputUptime;
    int m_requests = 0;
};

} // namespace VantryUI
