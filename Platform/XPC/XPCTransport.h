#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QVariantMap>

#include <functional>
#include <optional>

namespace Platform {

using XPCDetailsCallback = std::function<void(std::optional<QVariantMap> reply)>;

// How an XPCConnection reaches its service: over the session bus in the programs, straight to a
// listener of the same process in tests.
class XPCTransport {
public:
    virtual ~XPCTransport() = default;

    // Sends one request. done is called once, on the main thread and never before send() has
    // returned: with the reply, or nullopt when the request failed. The time-out is a hint for the
    // transport's own bookkeeping; the connection enforces it.
    virtual void send(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback done) = 0;
};

} // namespace Platform
