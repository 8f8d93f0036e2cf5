#include "Platform/XPC/XPCConnection.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/XPC/DBusXPCTransport.h"
#include "Platform/XPC/XPCWireValue.h"

#include <set>

namespace Platform {

struct XPCConnection::State {
    struct Call {
        XPCDetailsCallback callback;
        ScheduledWork timeout;
        bool done = false;
    };

    std::shared_ptr<XPCTransport> transport;
    QString allowedClass;
    bool valid = true;
    std::set<std::shared_ptr<Call>> pending;

    // Takes the call out of the pending set and answers it, once.
    void finish(const std::shared_ptr<Call> &call, std::optional<QVariantMap> reply)
    {
        if (call->done)
            return;
        call->done = true;
        call->timeout.cancel();
        pending.erase(call);
        if (reply && !allowedClass.isEmpty() && XPCWireValue::recordClass(*reply) != allowedClass)
            reply.reset();
        XPCDetailsCallback callback = std::move(call->callback);
        callback(std::move(reply));
    }
};

XPCConnection::XPCConnection(XPCServiceAddress address) : XPCConnection(std::move(address), QDBusConnection::sessionBus()) { }

XPCConnection::XPCConnection(XPCServiceAddress address, QDBusConnection bus)
    : XPCConnection(std::make_shared<DBusXPCTransport>(std::move(address), std::move(bus)))
{
}

XPCConnection::XPCConnection(std::shared_ptr<XPCTransport> transport) : d(std::make_shared<State>())
{
    d->transport = std::move(transport);
    d->valid = bool(d->transport);
}

XPCConnection::~XPCConnection()
{
    for (const auto &call : d->pending) {
        call->done = true;
        call->timeout.cancel();
    }
    d->pending.clear();
}

void XPCConnection::setAllowedRecordClass(const QString &className)
{
    d->allowedClass = className;
}

void XPCConnection::getDetails(const QVariantMap &record, int processIdentifier, Milliseconds timeout, XPCDetailsCallback callback)
{
    if (!callback)
        return;
    if (!d->valid) {
        DispatchQueue::main().async([callback = std::move(callback)] { callback(std::nullopt); });
        return;
    }
    if (timeout <= Milliseconds(0))
        timeout = defaultTimeout;

    auto call = std::make_shared<State::Call>();
    call->callback = std::move(callback);
    d->pending.insert(call);

    const std::weak_ptr<State> weakState = d;
    const std::weak_ptr<State::Call> weakCall = call;
    auto answer = [weakState, weakCall](std::optional<QVariantMap> reply) {
        const auto state = weakState.lock();
        const auto c = weakCall.lock();
        if (state && c)
            state->finish(c, std::move(reply));
    };
    call->timeout = Scheduler::shared().schedule(timeout, [answer] { answer(std::nullopt); });
    d->transport->send(record, processIdentifier, timeout, answer);
}

void XPCConnection::invalidate()
{
    d->valid = false;
    const auto pending = d->pending;
    for (const auto &call : pending) {
        // Answered through the main queue like every other answer, never from inside this call.
        call->timeout.cancel();
        call->timeout = DispatchQueue::main().asyncAfter(
            Milliseconds(0), [weakState = std::weak_ptr<State>(d), weakCall = std::weak_ptr<State::Call>(call)] {
                const auto state = weakState.lock();
                const auto c = weakCall.lock();
                if (state && c)
                    state->finish(c, std::nullopt);
            });
    }
}

bool XPCConnection::isValid() const
{
    return d->valid;
}
int XPCConnection::pendingCount() const
{
    return int(d->pending.size());
}

} // namespace Platform
