#pragma once

#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCTransport.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

namespace Platform {

// Calls GetDetails(a{sv}, i) -> a{sv} of a service on a bus without blocking: the reply arrives
// through the event loop. A service that is not running is started by the bus when it is
// activatable; one that cannot be reached answers nullopt.
class DBusXPCTransport final : public XPCTransport {
public:
    explicit DBusXPCTransport(XPCServiceAddress address, QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusXPCTransport() override;

    void send(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback done) override;

private:
    XPCServiceAddress m_address;
    QDBusConnection m_bus;
    // Parent of the calls in flight, so that they end with the transport.
    std::unique_ptr<QObject> m_calls;
};

} // namespace Platform
