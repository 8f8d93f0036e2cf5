/*
 * Counts and logs update checks without contacting anything. Only a check started by the user
 * reports its result, through the driver if there is one.
 */
#include "Frameworks/Packages/SoftwareUpdate/Updater.h"

#include "Frameworks/Packages/SoftwareUpdate/UserDriver.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcSoftwareUpdate, "vantry.softwareupdate")

namespace SoftwareUpdate {

Updater::Updater(UserDriver *userDriver, QString runningVersion) : m_userDriver(userDriver), m_runningVersion(std::move(runningVersion)) { }

void Updater::checkForUpdates()
{
    if (m_checking)
        return;
    // Set while the driver runs, so a check started from inside showUpdateNotFound() returns at
    // once and is not counted.
    m_checking = true;
    ++m_userChecks;
    qCInfo(lcSoftwareUpdate) << "No update feed; version" << m_runningVersion << "is the newest";
    if (m_userDriver)
        m_userDriver->showUpdateNotFound(m_runningVersion);
    m_checking = false;
}

void Updater::checkForUpdatesInBackground()
{
    if (m_checking)
        return;
    ++m_backgroundChecks;
    qCDebug(lcSoftwareUpdate) << "Background check: no update feed";
}

} // namespace SoftwareUpdate
