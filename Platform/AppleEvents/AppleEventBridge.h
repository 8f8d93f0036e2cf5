#pragma once

#include "Platform/AppleEvents/AEDescriptor.h"
#include "Platform/AppleEvents/AppleEvent.h"
#include "Platform/AppleEvents/AppleEventError.h"
#include "Platform/AppleEvents/AppleEventResult.h"
#include "Platform/AppleEvents/AppleEventTarget.h"
#include "Platform/AppleEvents/ObjectSpecifier.h"
#include "Platform/Foundation/Scheduler.h"

namespace Platform {

// Sends events to other processes and waits for their replies. Sending is synchronous: the
// caller's thread waits until the reply, an error, or the time-out.
//
// Error codes are the platform's: procNotFound (-600) when the target is not running,
// errAENoSuchObject (-1728) when the target has no such object, errAETimeout (-1712) when it did
// not answer in time, errAEEventNotPermitted (-1743) when automation is refused,
// errAEEventNotHandled (-1708) when it does not handle the event.
//
// Sending is used from one thread at a time (the service's main queue); the running test and the
// permission check may be called from any thread.
class AppleEventBridge {
public:
    // A reply that takes longer than this is given up. Short on purpose: a target that hangs
    // holds every request queued behind it, and the requests come once a second.
    static constexpr Milliseconds defaultTimeout{250};

    virtual ~AppleEventBridge() = default;

    // Whether the target's process runs now.
    virtual bool isRunning(const AppleEventTarget &target) const = 0;

    // Sends one event. A non-positive time-out means the default.
    virtual AppleEventResult send(const AppleEvent &event, Milliseconds timeout) = 0;

    // Whether this process may send eventClass/eventID to the target ('****' for any): noErr,
    // errAEEventNotPermitted, errAEEventWouldRequireUserConsent, procNotFound, or another error.
    // With askUserIfNeeded false it never asks the user. May block; call it off the main thread.
    virtual OSStatus determinePermissionToAutomate(const AppleEventTarget &target, FourCharCode eventClass, FourCharCode eventID,
                                                   bool askUserIfNeeded) = 0;

    // The standard get-data event ('core'/'getd') with the specifier as its direct parameter.
    AppleEventResult sendGetEvent(const AppleEventTarget &target, const ObjectSpecifier &specifier, Milliseconds timeout = defaultTimeout);
    // Any event. parameters is a record of parameters (the direct parameter under '----'), null for
    // none, or any other value, which goes as the direct parameter.
    AppleEventResult sendEvent(const AppleEventTarget &target, FourCharCode eventClass, FourCharCode eventID,
                               const AEDescriptor &parameters = AEDescriptor(), Milliseconds timeout = defaultTimeout);

    // The bridge the programs use: the Linux backend, unless another one was installed.
    static AppleEventBridge &shared();
    // Installs bridge as the shared one (nullptr restores the Linux backend). Not owned.
    static void setShared(AppleEventBridge *bridge);
};

} // namespace Platform
