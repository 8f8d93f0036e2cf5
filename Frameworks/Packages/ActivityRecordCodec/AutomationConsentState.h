#pragma once

#include <QtGlobal>

namespace ActivityRecordCodec {

// The outcome of the automation permission check of a sample's target application, as the
// extraction service reports it. Values outside 0…6 name no case.
enum class AutomationConsentState : qint64 {
    notChecked = 0,
    allowed = 1,
    denied = 2,
    consentRequired = 3,
    checkFailed = 4,
    timedOut = 5,
    pending = 6,
};

} // namespace ActivityRecordCodec
