#pragma once

#include "Frameworks/Packages/ActivityRecordCodec/ActivityDetailsRecord.h"
#include "Frameworks/VantryUI/AutomationConsentState.h"

namespace VantryUI {

// What one sample found out about the frontmost application's window: paths, titles and flags.
// The helper's record keeps an empty text as given (an empty window title read over
// accessibility is a title, and stops the sampler from asking the window server).
class VQActivityDetails : public ActivityRecordCodec::ActivityDetailsRecord<VQActivityDetails, ActivityRecordCodec::EmptyText::Kept> {
public:
    VQActivityDetails() = default;
};

} // namespace VantryUI
