#include "Platform/XPC/InProcessXPCTransport.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/XPC/XPCWireValue.h"

namespace Platform {

InProcessXPCTransport::InProcessXPCTransport(XPCServiceListener &listener) : m_listener(&listener) { }

void InProcessXPCTransport::send(const QVariantMap &record, int processIdentifier, Milliseconds, XPCDetailsCallback done)
{
    DispatchQueue::main().async(
        [listener = m_listener, record = XPCWireValue::sendable(record), processIdentifier, done = std::move(done)] {
            if (!listener) {
                done(std::nullopt);
                return;
            }
            listener->submit(
                record, processIdentifier,
                [done](const QVariantMap &reply) {
                    DispatchQueue::main().async([done, reply = XPCWireValue::sendable(reply)] { done(reply); });
                },
                [done] { DispatchQueue::main().async([done] { done(std::nullopt); }); });
        });
}

} // namespace Platform
