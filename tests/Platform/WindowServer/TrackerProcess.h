#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>
#include <vector>

namespace VantryTest {

class WaylandTestWindow;

// The rows a tracker wrote into the test's database (in the test's XDG folders) that began from a
// minute before since on.
std::vector<VantryDatabase::AppActivityWithStrings> recordedActivities(const QDateTime &since);
// Of those, the one with that window title that began last.
std::optional<VantryDatabase::AppActivityWithStrings> lastActivityTitled(const QDateTime &since, const QString &title);
// One line per row: title, identifier, executable (for failure messages).
QString describeActivities(const QDateTime &since);
// Removes the test's database with its journals, so that the next tracker starts on an empty one.
void removeRecordedActivities();

// The real tracker (build/bin/VantryHelper) on the test's buses and XDG folders, and what it
// wrote into the database since it started.
class TrackerProcess {
public:
    TrackerProcess();
    ~TrackerProcess();
    TrackerProcess(const TrackerProcess &) = delete;
    TrackerProcess &operator=(const TrackerProcess &) = delete;

    // Starts it in that environment (a desktop's sessionEnvironment(), say).
    bool start(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // Asks it to quit; answers whether it ended normally within the time.
    bool stop();
    // What it logged so far.
    QString log();
    qint64 pid() const { return m_process.processId(); }
    QProcess::ProcessState state() const { return m_process.state(); }

    std::vector<VantryDatabase::AppActivityWithStrings> recorded() const { return recordedActivities(m_started); }
    QString describeRecorded() const { return describeActivities(m_started); }
    // The activity with that window title recorded last.
    std::optional<VantryDatabase::AppActivityWithStrings> activityTitled(const QString &title) const
    {
        return lastActivityTitled(m_started, title);
    }

private:
    QProcess m_process;
    QByteArray m_log;
    QDateTime m_started;
};

// Expects a row titled title of window's application (its desktop file's id and name) and
// process, written by the tracker within a minute.
void expectWindowRecorded(TrackerProcess &tracker, const QString &title, const WaylandTestWindow &window);

} // namespace VantryTest
