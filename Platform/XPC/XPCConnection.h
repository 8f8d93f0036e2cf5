#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/XPC/XPCServiceListener.h"
#include "Platform/XPC/XPCTransport.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace Platform {

// The client of a service: sends a record and the process it is about, and hands the reply to a
// callback, without ever blocking the main thread.
//
// The callback is called exactly once, on the main thread and never from inside getDetails():
// with the reply, or with nullopt when the service cannot be reached, fails, answers something
// that is not a record (or not of the allowed class), or does not answer within the time-out
// (measured by the shared Scheduler). A reply that comes after the time-out is dropped.
//
// Destroying the connection drops the callbacks still pending without calling them, so that they
// never run into an owner that is going away; invalidate() first to have them answered.
class XPCConnection {
public:
    // Long enough for a service that the bus starts on demand and that asks an application or two;
    // short next to the once-a-second samples, which go on without the reply.
    static constexpr Milliseconds defaultTimeout{1000};

    // To the service at address on the session bus.
    explicit XPCConnection(XPCServiceAddress address);
    XPCConnection(XPCServiceAddress address, QDBusConnection bus);
    // Through any transport (InProcessXPCTransport in tests).
    explicit XPCConnection(std::shared_ptr<XPCTransport> transport);
    ~XPCConnection();
    XPCConnection(const XPCConnection &) = delete;
    XPCConnection &operator=(const XPCConnection &) = delete;

    // Empty (the default) accepts replies of any class.
    void setAllowedRecordClass(const QString &className);

    void getDetails(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback callback);
    void getDetails(const QVariantMap &record, int processIdentifier, XPCDetailsCallback callback)
    {
        getDetails(record, processIdentifier, defaultTimeout, std::move(callback));
    }

    // Answers every pending call with nullopt; later calls are answered nullopt at once.
    void invalidate();
    bool isValid() const;
    int pendingCount() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace Platform
