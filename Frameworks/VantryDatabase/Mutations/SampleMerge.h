#pragma once

#include "Frameworks/VantryDatabase/Mutations/ActivitySample.h"

#include <chrono>
#include <optional>

namespace VantryDatabase {

// What a new sample does to the latest recorded activity of this computer.
enum class SampleMerge {
    // The sample is the latest activity going on: its end moves to the sample.
    extend,
    // Something else began shortly after the latest activity ended: the latest one is stretched
    // to the sample, so the short gap is not lost, and a new activity starts there.
    closeGapAndStartNew,
    // A new activity starts; the latest one stays as it is.
    startNew,
};

// The latest activity as the merge rule sees it: what was sampled for it, and when it ended.
struct LatestSampledActivity {
    ActivitySample sample;
    qint64 endMs = 0;
};

// Whether two samples describe the same activity. Every field that a user sees in a recorded
// activity counts: a change of document, of path or of private browsing must never be merged
// into the activity before it. The application's display name is not compared; it follows the
// application.
bool sameActivityDetails(const ActivitySample &a, const ActivitySample &b);

// The merge rule, apart from any storage. A sample taken before the latest activity ended (the
// clock went back) never touches it.
SampleMerge decideSampleMerge(const std::optional<LatestSampledActivity> &latest, const ActivitySample &sample, qint64 atMs,
                              std::chrono::milliseconds maximumGap);

} // namespace VantryDatabase
