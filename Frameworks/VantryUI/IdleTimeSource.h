#pragma once

#include <chrono>
#include <optional>

namespace VantryUI {

// How long the user of this session has not touched keyboard or pointer.
class IdleTimeSource {
public:
    using Milliseconds = std::chrono::milliseconds;

    virtual ~IdleTimeSource();
    // Nothing when it cannot be told; the caller then treats the user as present.
    virtual std::optional<Milliseconds> idleTime() = 0;

    // The process-wide source: the session's unless a test installed another.
    static IdleTimeSource &shared();
    // Installs source (nullptr restores the session's). Not owned.
    static void setShared(IdleTimeSource *source);
};

} // namespace VantryUI
