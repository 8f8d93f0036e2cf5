/*
 * Sorts a new sample into one of three cases using only its arguments, with no clock or storage
 * read here. Time is judged first and details second, so an identical sample too far away still
 * starts a new activity.
 */
#include "Frameworks/VantryDatabase/Mutations/SampleMerge.h"

namespace VantryDatabase {

bool sameActivityDetails(const ActivitySample &a, const ActivitySample &b)
{
    return a.bundleIdentifier == b.bundleIdentifier && a.executable == b.executable && a.windowTitle == b.windowTitle
           && a.documentPath == b.documentPath && a.documentTitle == b.documentTitle && a.pathComponents == b.pathComponents
           && a.isPrivate == b.isPrivate;
}

SampleMerge decideSampleMerge(const std::optional<LatestSampledActivity> &latest, const ActivitySample &sample, qint64 atMs,
                              std::chrono::milliseconds maximumGap)
{
    if (!latest)
        return SampleMerge::startNew;
    // With an end at 1000 and a maximum gap of 500, times 1000 to 1500 are close.
    const bool close = atMs >= latest->endMs && atMs - latest->endMs <= qint64(maximumGap.count());
    if (!close)
        return SampleMerge::startNew;
    if (sameActivityDetails(latest->sample, sample))
        return SampleMerge::extend;
    // At the very end of the latest activity there is no gap to close.
    return atMs > latest->endMs ? SampleMerge::closeGapAndStartNew : SampleMerge::startNew;
}

} // namespace VantryDatabase
