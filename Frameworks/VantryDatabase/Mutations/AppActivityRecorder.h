#pragma once

#include "Frameworks/VantryDatabase/Mutations/ActivitySample.h"
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Store/DatabaseObservation.h"

#include <QDateTime>
#include <QHash>

#include <chrono>
#include <optional>

namespace VantryDatabase {

class PotentiallyMutableDatabase;

// Writes the helper's samples. A sample equal to the latest activity of this computer, taken
// at most maximumGap after that activity's end, extends it; any other sample starts a new
// activity (and closes the gap to the previous one when it was short). Each sample commits
// at once, so a crash loses at most the sample being written.
class AppActivityRecorder {
public:
    explicit AppActivityRecorder(PotentiallyMutableDatabase &database, std::chrono::milliseconds maximumGap = std::chrono::seconds(5));

    // Answers the activity that now covers the sample. Throws DatabaseError.
    AppActivity recordSample(const ActivitySample &sample, const QDateTime &at);
    // The same, waiting for the database's lock at most patience: when another program holds
    // it longer, nothing is written and the answer is nothing.
    std::optional<AppActivity> recordSampleWaitingAtMost(std::chrono::milliseconds patience, const ActivitySample &sample,
                                                         const QDateTime &at);

    // Forgets what it knows of the latest activity (it is read again on the next sample).
    void reset();
    // The next sample starts a new activity, however soon it comes, and leaves the latest one
    // ending where it ends now: the time between belongs to neither.
    void breakLatest();

private:
    struct Latest {
        AppActivity activity;
        ActivitySample sample;
    };
    Identifier<Application> applicationID(class DatabaseMutator &mutator, const ActivitySample &sample);
    std::optional<AppActivity> record(const ActivitySample &sample, const QDateTime &at, std::optional<std::chrono::milliseconds> patience);

    PotentiallyMutableDatabase &m_database;
    std::chrono::milliseconds m_maximumGap;
    std::optional<Latest> m_latest;
    bool m_loaded = false;
    QHash<QString, Identifier<Application>> m_applications;
    DatabaseObservation m_observation;
};

} // namespace VantryDatabase
