#pragma once

#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCTransport.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

namespace Platform {

// Calls GetDetails(a{sv}, i) -> a{sv} of a service on a bus without blocking: the reply arrives
// through the event loop. A service that is not running is started by the bus when it is
// activatable; one that cannot be reached answers nullopt.
class DBusXPCTransport final : public XPCTransport {
public:
    explicit DBusXPCTransport(XPCServiceAddress address, QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusXPCTransport() override;

    void send(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback done) override;
    // The calls that went out on the bus.
    quint64 callsSent() const { return m_sent; }

    // A service the bus can neither find nor start is asked again only after this pause, which
    // doubles up to the longest: every sample would otherwise cost a call and its error.
    static constexpr Milliseconds firstPauseAfterUnknownService{30'000};
    static constexpr Milliseconds longestPauseAfterUnknownService{300'000};

private:
    XPCServiceAddress m_address;
    QDBusConnection m_bus;
    quint64 m_sent = 0;
    std::optional<Milliseconds> m_unknownUntil;
    Milliseconds m_pause = firstPauseAfterUnknownService;
    // Parent of the calls in flight, so that they end with the transport.
    std::unique_ptr<QObject> m_calls;
};

} // namespace Platform
