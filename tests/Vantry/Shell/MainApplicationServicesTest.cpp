// What the shell's own wiring does: each start-up step either does its work or, where this system
// has nothing behind it, answers that there is nothing (and the control that would offer it is not
// shown). Callers call the services without looking, so no call is ever empty.
#include "Vantry/Shell/MainApplicationServices.h"

#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/WhatsNewPage.h"
#include "Vantry/Shell/WhatsNewScreenHandler.h"

#include "Frameworks/Packages/DateRangePicker/DateRangeErrorLogger.h"
#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/AnalyticsDateErrorLogger.h"
#include "Frameworks/VantryUI/TimeRecapNotifier.h"
#include "Frameworks/Packages/SupportTickets/SupportRequestClient.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using VantryLegacy::MainAppPreferences;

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
    expectSet("updates", u.touchUpdateHandler, u.updater, u.userDriver, u.prepareInAppNotificationCheck, u.setNotificationsListURL,
              u.setShowsNotificationsOnFirstLaunch, u.checkForNotifications);
    const auto &l = s.links;
    expectSet("links", l.handleFrameworkURL, l.recapNotificationFrequencyUnit, l.editTimeEntryFromURL, l.describeProjects,
              l.importBackupFiles);
    expectSet("site", s.site.createSupportRequest);
    EXPECT_TRUE(s.site.siteAddress.isValid());
    EXPECT_TRUE(s.site.baseHelpURL.startsWith(s.site.siteAddress.toString(QUrl::StripTrailingSlash)));
}

class MainApplicationServicesBehaviour : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &key : preferences().defaults().allKeys())
            preferences().removeObject(key);
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events.append(event); });
    }
    void TearDown() override
    {
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        DateRangePicker::DateRangeErrorLogger::setGlobalErrorLogger({});
    }
    static MainAppPreferences &preferences() { return MainAppPreferences::sharedInstance(); }

    MainApplicationServices services = MainApplicationServices::standard();
    QList<VantryLegacy::AnalyticsEvent> events;
};

TEST_F(MainApplicationServicesBehaviour, TheDateRangePickersErrorsBecomeUsageEvents)
{
    EXPECT_FALSE(DateRangePicker::PickedDateRange::decode("{ not json"));
    EXPECT_TRUE(events.isEmpty()) << "nobody listens before the logger is installed";

    services.helpers.installDateRangeErrorLogger();
    EXPECT_FALSE(DateRangePicker::PickedDateRange::decode("{ not json"));
    EXPECT_FALSE(DateRangePicker::PickedDateRange::decode(R"({"kind":"someday"})"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.first().name, VantryUI::AnalyticsDateErrorLogger::eventName);
    EXPECT_FALSE(events.first().attributes.value(QStringLiteral("message")).toString().isEmpty());

    // A range that reads back is no error.
    const QByteArray good = DateRangePicker::PickedDateRange::relative(-1, DateRangePicker::CalendarUnit::Week).encode();
    EXPECT_TRUE(DateRangePicker::PickedDateRange::decode(good));
    EXPECT_EQ(events.size(), 2);
}

TEST_F(MainApplicationServicesBehaviour, WhatsNewShowsAfterAnUpdateAndEachLaunchNotesItsVersion)
{
    // A first launch: nothing to compare with.
    EXPECT_FALSE(services.screens.whatsNewController());
    services.screens.updateLastLaunchedVersionNumbers();
    EXPECT_EQ(preferences().getStringArray(WhatsNewScreenHandler::lastLaunchedVersionNumbersKey),
              QStringList{Platform::Bundle::main().version()});
    EXPECT_FALSE(services.screens.whatsNewController());

    // After an update from an older version: this release's notes.
    preferences().set(QStringList{QStringLiteral("1.9.5")}, WhatsNewScreenHandler::lastLaunchedVersionNumbersKey);
    auto whatsNew = services.screens.whatsNewController();
    ASSERT_TRUE(whatsNew);
    ASSERT_FALSE(whatsNew->pages().isEmpty());
    auto *page = qobject_cast<WhatsNewPage *>(whatsNew->pages().first());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->release().version, Platform::Bundle::main().version());
    qDeleteAll(whatsNew->pages());
}

TEST_F(MainApplicationServicesBehaviour, WhatThisSystemHasNoCounterpartForAnswersNothing)
{
    // No Screen Time to set up, no AI summaries without the web service, and integrations are
    // set up in one sheet, so nothing is ever left half done to resume.
    EXPECT_EQ(services.screens.makeScreenTimeOnboardingPage(false), nullptr);
    EXPECT_EQ(services.screens.makeAIOnboardingWindowController(), nullptr);
    EXPECT_FALSE(services.screens.hasPendingResumableIntegration());
    // The package manager updates Vantry: no updater, and the menu item is hidden.
    EXPECT_EQ(services.updates.updater(), nullptr);
    EXPECT_EQ(services.updates.userDriver(), nullptr);
    // No news service publishes a notifications list.
    EXPECT_TRUE(services.updates.notificationsBaseURL.isEmpty());
}

TEST_F(MainApplicationServicesBehaviour, TheMenuOffersNoUpdateCheckAndNoNewsletter)
{
    MainApplicationServices::install(MainApplicationServices::standard());
    AppDelegate delegate;
    std::shared_ptr<Platform::MenuItem> updates;
    QStringList actions;
    for (const auto &top : delegate.mainMenu()->items())
        if (top->submenu())
            for (const auto &item : top->submenu()->items()) {
                actions.append(item->actionName());
                if (item->actionName() == u"checkForUpdates:")
                    updates = item;
            }
    EXPECT_FALSE(actions.contains(QStringLiteral("showNewsletterSignupForm:")));
    ASSERT_TRUE(updates);
    EXPECT_FALSE(delegate.validateMenuItem(*updates));
    EXPECT_TRUE(updates->isHidden());
}

TEST_F(MainApplicationServicesBehaviour, ARecapLinkWithoutAUnitShowsTheUsersRecapPeriod)
{
    EXPECT_EQ(services.links.showRecapURL, VantryUI::TimeRecapNotifier::showRecapURL);
    // Recaps off: the day before.
    EXPECT_EQ(services.links.recapNotificationFrequencyUnit(), quint64(VantryUI::TimeRecapNotifier::Frequency::day));
    VantryUI::TimeRecapNotifier::sharedInstance().setFrequency(VantryUI::TimeRecapNotifier::Frequency::month);
    EXPECT_EQ(services.links.recapNotificationFrequencyUnit(), quint64(VantryUI::TimeRecapNotifier::Frequency::month));
    // What the recap's own notification links to opens the period it told about.
    EXPECT_TRUE(
        VantryUI::TimeRecapNotifier::recapURL(VantryUI::TimeRecapNotifier::Frequency::month).startsWith(services.links.showRecapURL));
}

TEST_F(MainApplicationServicesBehaviour, ASupportRequestIsWrittenFirstThenSaysWhereItWasSavedAndShowsIt)
{
    Platform::ScriptedAlertPresenter alerts;
    alerts.install();
    alerts.setHoldsSheets(true);
    Platform::RecordingWorkspace workspace;
    workspace.install();
    const auto savedRequests = [] {
        return QDir(SupportTickets::SupportRequestClient::defaultFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = savedRequests();
    // Cancel, or Save with a blank message, saves nothing.
    struct Case {
        const char *name;
        int button;
        QString text;
        QString followUp;
    };
    const Case nothingSaved[] = {
        {"cancelled", 1, QStringLiteral("It crashed"), QString()},
        {"blank", 0, QStringLiteral("  \n "), QStringLiteral("Support Request Not Saved")},
    };
    for (const Case &c : nothingSaved) {
        SCOPED_TRACE(c.name);
        const int shownBefore = alerts.presentedCount();
        alerts.enqueueAnswer(c.button);
        services.site.createSupportRequest(std::nullopt, std::nullopt, {}, std::nullopt);
        ASSERT_EQ(alerts.presentedCount(), shownBefore + 1);
        EXPECT_EQ(alerts.last().messageText, QStringLiteral("Contact Support"));
        EXPECT_EQ(alerts.last().buttonTitles, (QStringList{QStringLiteral("Save Request"), QStringLiteral("Cancel")}));
        auto *field = qobject_cast<QPlainTextEdit *>(alerts.last().alert.accessoryView());
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->accessibleName().isEmpty());
        field->setPlainText(c.text);
        alerts.completePendingSheets();
        EXPECT_EQ(savedRequests(), before);
        EXPECT_EQ(alerts.last().messageText, c.followUp.isEmpty() ? QStringLiteral("Contact Support") : c.followUp);
    }

    // Save, then Show Request.
    alerts.enqueueAnswer(0);
    alerts.enqueueAnswer(0);
    services.site.createSupportRequest(std::nullopt, std::nullopt, {}, std::nullopt);
    auto *field = qobject_cast<QPlainTextEdit *>(alerts.last().alert.accessoryView());
    ASSERT_NE(field, nullptr);
    field->setPlainText(QStringLiteral("The timeline stays empty."));
    alerts.completePendingSheets();
    EXPECT_EQ(savedRequests(), before + 1);
    const auto &alert = alerts.last();
    EXPECT_EQ(alert.messageText, QStringLiteral("Support Request Saved"));
    EXPECT_TRUE(alert.informativeText.contains(SupportTickets::SupportRequestClient::defaultFolder()))
        << alert.informativeText.toStdString();
    EXPECT_EQ(alert.buttonTitles, (QStringList{QStringLiteral("Show Request"), QStringLiteral("OK")}));
    const auto shown = workspace.callsOf(Platform::RecordingWorkspace::Kind::SelectFile);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().path.startsWith(SupportTickets::SupportRequestClient::defaultFolder()));
    QFile message(shown.first().path + QStringLiteral("/message.txt"));
    ASSERT_TRUE(message.open(QIODevice::ReadOnly));
    EXPECT_TRUE(message.readAll().contains("The timeline stays empty."));
}

struct EditLinkCase {
    const char *link;
    bool handled;
    std::optional<qint64> edited;
};

class MainApplicationServicesEditLinks : public ::testing::TestWithParam<EditLinkCase> { };

TEST_P(MainApplicationServicesEditLinks, OpenTheNamedTimeEntryOnly)
{
    std::optional<qint64> edited;
    const QUrl url(QString::fromLatin1(GetParam().link));
    EXPECT_EQ(MainApplicationServices::standard().links.editTimeEntryFromURL(url, [&](qint64 id) { edited = id; }), GetParam().handled)
        << GetParam().link;
    EXPECT_EQ(edited, GetParam().edited) << GetParam().link;
}

INSTANTIATE_TEST_SUITE_P(MainApplicationServices, MainApplicationServicesEditLinks,
                         ::testing::Values(EditLinkCase{"vantry2://editTimeEntry/42", true, 42},
                                           EditLinkCase{"vantry2://EDITTIMEENTRY/-7/", true, -7},
                                           EditLinkCase{"vantry2://editTimeEntry/abc", true, std::nullopt},
                                           EditLinkCase{"vantry2://editTimeEntry/99999999999999999999", true, std::nullopt},
                                           EditLinkCase{"vantry2://showRecap/42", false, std::nullopt},
                                           EditLinkCase{"https://editTimeEntry/42", false, std::nullopt}));

} // namespace
