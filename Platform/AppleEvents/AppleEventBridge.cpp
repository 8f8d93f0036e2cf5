#include "Platform/AppleEvents/AppleEventBridge.h"

#include "Platform/AppleEvents/LinuxAppleEventBridge.h"

#include <atomic>

namespace Platform {

namespace {
std::atomic<AppleEventBridge *> installedBridge{nullptr};
} // namespace

AppleEventResult AppleEventBridge::sendGetEvent(const AppleEventTarget &target, const ObjectSpecifier &specifier, Milliseconds timeout)
{
    AppleEvent event{target, AE::coreSuite, AE::getData, AEDescriptor::record({{AE::keyDirectObject, specifier.descriptor()}})};
    return send(event, timeout);
}

AppleEventResult AppleEventBridge::sendEvent(const AppleEventTarget &target, FourCharCode eventClass, FourCharCode eventID,
                                             const AEDescriptor &parameters, Milliseconds timeout)
{
    AEDescriptor record = AEDescriptor::record({});
    if (parameters.isRecord() && parameters.type() == AE::typeRecord)
        record = parameters;
    else if (!parameters.isNull())
        record = record.withValue(AE::keyDirectObject, parameters);
    AppleEvent event{target, eventClass, eventID, record};
    return send(event, timeout);
}

AppleEventBridge &AppleEventBridge::shared()
{
    if (AppleEventBridge *bridge = installedBridge.load())
        return *bridge;
    static LinuxAppleEventBridge backend;
    return backend;
}

void AppleEventBridge::setShared(AppleEventBridge *bridge)
{
    installedBridge.store(bridge);
}

} // namespace Platform
