// Callers of the shell's services call them without looking: the program's own wiring leaves no
// call empty (an empty one would end the program with std::bad_function_call).
#include "Vantry/Shell/MainApplicationServices.h"

#include <gtest/gtest.h>

namespace {

template <typename... Functions>
void expectSet(const char *set, const Functions &...functions)
{
    int index = 0;
    const auto check = [&](bool isSet) { EXPECT_TRUE(isSet) << set << ": call " << index++ << " is empty"; };
    (check(bool(functions)), ...);
}

TEST(MainApplicationServicesTest, TheStandardWiringLeavesNoCallEmpty)
{
    const MainApplicationServices s = MainApplicationServices::standard();
    const auto &h = s.helpers;
    expectSet("helpers", h.registerHelper, h.startHelper, h.runningHelpers, h.terminateHelper, h.migrateInvalidHelperLoginItems,
              h.activateLogging, h.activateRetentionHeartbeat, h.installDateRangeErrorLogger);
    const auto &d = s.data;
    expectSet("data", d.database, d.combinedProjectsHolder, d.syncCoordinator, d.generateSampleDataIfNeeded, d.createSampleProjects,
              d.createSampleFilters);
    EXPECT_FALSE(d.flushRequestedNotificationName.isEmpty());
    const auto &w = s.screens;
    expectSet("screens", w.whatsNewController, w.updateLastLaunchedVersionNumbers, w.makeScreenTimeOnboardingPage,
              w.makeAIOnboardingWindowController, w.makeOnboardingWindowController, w.instantiateMainWindowController,
              w.welcomeViewObservable, w.hasPendingResumableIntegration, w.processResumableIntegrationSetup, w.makeSyncLoginController,
              w.makeNewsletterOnboardingController, w.showAboutWindow);
    const auto &u = s.updates;
    expectSet("updates", u.touchUpdateHandler, u.prepareInAppNotificationCheck, u.setNotificationsListURL,
              u.setShowsNotificationsOnFirstLaunch, u.checkForNotifications);
    EXPECT_TRUE(u.notificationsBaseURL.isEmpty());
    const auto &l = s.links;
    expectSet("links", l.handleFrameworkURL, l.recapNotificationFrequencyUnit, l.editTimeEntryFromURL, l.describeProjects,
              l.importBackupFiles);
    EXPECT_FALSE(l.showRecapURL.isEmpty());
    EXPECT_FALSE(l.presentScreenTimeURL.isEmpty());
    expectSet("site", s.site.createSupportRequest);
    EXPECT_TRUE(s.site.siteAddress.isValid());
    EXPECT_TRUE(s.site.baseHelpURL.startsWith(s.site.siteAddress.toString(QUrl::StripTrailingSlash)));
}

} // namespace
