#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

namespace VantryTest {

// The real tracker (build/bin/VantryHelper) on the test's buses and XDG folders, and what it
// wrote into the database since it started.
class TrackerProcess {
public:
    TrackerProcess();
    ~TrackerProcess();
    TrackerProcess(const TrackerProcess &) = delete;
    TrackerProcess &operator=(const TrackerProcess &) = delete;

    // Starts it with the test's environment plus these variables.
    bool start(const QProcessEnvironment &extra);
    void stop();
    // What it logged so far.
    QString log();
    qint64 pid() const { return m_process.processId(); }
    QProcess::ProcessState state() const { return m_process.state(); }

    std::vector<VantryDatabase::AppActivityWithStrings> recorded() const;
    // One line per row: title, identifier, executable (for failure messages).
    QString describeRecorded() const;
    // The last activity recorded with that window title.
    std::optional<VantryDatabase::AppActivityWithStrings> activityTitled(const QString &title) const;

private:
    QProcess m_process;
    QByteArray m_log;
    QDateTime m_started;
};

} // namespace VantryTest
