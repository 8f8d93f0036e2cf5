#pragma once

#include "Platform/AppleEvents/AEDescriptor.h"
#include "Platform/AppleEvents/AppleEventCodes.h"
#include "Platform/AppleEvents/AppleEventTarget.h"

#include <optional>

namespace Platform {

// One event as the bridge sends it: where to, which event, and its parameters (a record keyed by
// four-character codes; the direct parameter under '----').
struct AppleEvent {
    AppleEventTarget target;
    FourCharCode eventClass;
    FourCharCode eventID;
    AEDescriptor parameters = AEDescriptor::record({});

    std::optional<AEDescriptor> directParameter() const { return parameters.value(AE::keyDirectObject); }
    bool is(FourCharCode cls, FourCharCode id) const { return eventClass == cls && eventID == id; }
};

} // namespace Platform
