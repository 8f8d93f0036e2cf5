#pragma once

#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCTransport.h"

#include <QPointer>

namespace Platform {

// Connects a client to a listener of the same process, without a bus: requests join the
// listener's one-at-a-time queue, and both directions go through the main queue, as they would
// through the bus. Records are cut to what the bus could carry. A listener that has gone away
// answers nullopt.
class InProcessXPCTransport final : public XPCTransport {
public:
    explicit InProcessXPCTransport(XPCServiceListener &listener);

    void send(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback done) override;

private:
    QPointer<XPCServiceListener> m_listener;
};

} // namespace Platform
