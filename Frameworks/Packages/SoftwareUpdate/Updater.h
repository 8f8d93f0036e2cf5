#pragma once

#include <QString>

namespace SoftwareUpdate {

class UserDriver;

// Checks for a newer version. Builds of this system are updated by whoever installed them, so
// there is no update feed: every check finds that the running version is the newest. User-driven
// checks say so through the user driver; background checks stay silent.
class Updater {
public:
    // userDriver is not owned and may be null.
    explicit Updater(UserDriver *userDriver, QString runningVersion);

    UserDriver *userDriver() const { return m_userDriver; }
    QString runningVersion() const { return m_runningVersion; }

    // Whether a check may start now (none is running).
    bool canCheckForUpdates() const { return !m_checking; }
    // A check the user asked for.
    void checkForUpdates();
    // A check nobody waits for.
    void checkForUpdatesInBackground();

    int userInitiatedCheckCount() const { return m_userChecks; }
    int backgroundCheckCount() const { return m_backgroundChecks; }

private:
    UserDriver *m_userDriver;
    QString m_runningVersion;
    bool m_checking = false;
    int m_userChecks = 0;
    int m_backgroundChecks = 0;
};

} // namespace SoftwareUpdate
