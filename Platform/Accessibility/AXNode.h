#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QString>

#include <cstdint>

namespace Platform {

// What an element handle points at: one object of one backend. Each backend derives its own
// node type; the base keeps what every backend shares (the owner's identity, the element's own
// messaging time-out).
class AXNode {
public:
    virtual ~AXNode();
    AXNode(const AXNode &) = delete;
    AXNode &operator=(const AXNode &) = delete;

    // The AXBackend::id() of the backend that made this node; a node is only ever served by it.
    std::uint64_t backendId() const { return m_backendId; }
    bool isSystemWide() const { return m_systemWide; }

    // Time-out of requests to this element; zero means the backend's global time-out.
    Milliseconds messagingTimeout() const { return m_messagingTimeout; }
    void setMessagingTimeout(Milliseconds timeout) { m_messagingTimeout = timeout; }

    // A short text that tells people which object this is, for logs and test failures.
    virtual QString debugDescription() const = 0;

protected:
    AXNode(std::uint64_t backendId, bool systemWide) : m_backendId(backendId), m_systemWide(systemWide) { }

private:
    std::uint64_t m_backendId;
    bool m_systemWide;
    Milliseconds m_messagingTimeout{0};
};

} // namespace Platform
