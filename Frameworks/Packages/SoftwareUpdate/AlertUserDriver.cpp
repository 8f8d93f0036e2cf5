/*
 * Answers a user's update check that found nothing newer by building an informational alert from
 * localized texts and running it modally.
 */
#include "Frameworks/Packages/SoftwareUpdate/AlertUserDriver.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/Foundation/Localization.h"

namespace SoftwareUpdate {

void AlertUserDriver::showUpdateNotFound(const QString &runningVersion)
{
    Platform::Alert alert;
    alert.setAlertStyle(Platform::Alert::Style::Informational);
    alert.setMessageText(VTR("You’re up to date!", "Software Update: Title of the alert shown when no update was found."));
    // The running version fills the placeholder as the caller passed it, without being parsed or
    // checked.
    alert.setInformativeText(VTRF("Vantry %@ is the newest version available.",
                                  "Software Update: Message shown when no update was found; the placeholder is the running version.",
                                  runningVersion));
    alert.runModal();
}

} // namespace SoftwareUpdate
