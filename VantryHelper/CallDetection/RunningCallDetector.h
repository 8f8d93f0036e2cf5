#pragma once

#include "Frameworks/Packages/SupportTickets/SupportRequestResult.h"
#include "Frameworks/VantryUI/InfoLoggerCallDetector.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"
#include "Platform/UserNotifications/UserNotificationCenterDelegate.h"
#include "VantryHelper/CallDetection/ApplicationAndMetadata.h"
#include "VantryHelper/CallDetection/CallEditorPresenter.h"
#include "VantryHelper/CallDetection/CallProperties.h"
#include "VantryHelper/CallDetection/PowerManagementAssertions.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace VantryUI {
class DatabaseWrapper;
}

// Decides once per activity sample whether the user is in an audio or video call, describes the
// running calls to the sampling engine, and when a call ends records it as a time entry or
// offers to (notification or editor).
class RunningCallDetector : public VantryUI::InfoLoggerCallDetector, public Platform::UserNotificationCenterDelegate {
public:
    using CallProperties = ::CallProperties;
    using CallMetadata = ::CallMetadata;
    using ApplicationAndMetadata = ::ApplicationAndMetadata;

    static inline const QString callEndedCategoryIdentifier = QStringLiteral("info.norvaxel.Vantry2.callEnded");
    static inline const QString createTaskForCallAction = QStringLiteral("createTaskForCall");
    static inline const QString reportFalsePositiveAction = QStringLiteral("reportFalsePositive");
    static inline const QString doNotAskAgainAction = QStringLiteral("doNotAskAgain");
    static inline const QString callPropertiesKey = QStringLiteral("callProperties");
    static inline const QString bundleIdentifierKey = QStringLiteral("bundleIdentifier");
    static inline const char *sourceFile = "VantryHelper/RunningCallDetector";

    // Every entry the detector makes comes from this editor origin.
    static const VantryUI::TaskActivityDescriptor::AnalyticsAttributes &analyticsAttributes();

    // The one detector of the process, made on first use (thread-safe).
    static RunningCallDetector &sharedInstance();

    // Registers the call-ended notification category with the process's notification centre.
    RunningCallDetector();
    ~RunningCallDetector() override;
    RunningCallDetector(const RunningCallDetector &) = delete;
    RunningCallDetector &operator=(const RunningCallDetector &) = delete;

    // InfoLoggerCallDetector
    bool hasRunningCall() const override;
    std::optional<QString> descriptionOfRunningCalls() const override;
    void updateCallStatusForActivity(VantryUI::VQActivity *activity) override;

    // Platform::UserNotificationCenterDelegate
    void didReceiveResponse(const Platform::NotificationResponse &response) override;
    void handleNotificationResponse(const QString &categoryIdentifier, const QString &actionIdentifier, const QVariantMap &userInfo);

    // Candidate calls of one snapshot and sample.
    QList<ApplicationAndMetadata> findCandidateCalls(const QList<PowerManagementAssertions::Assertion> &assertions,
                                                     const QList<PowerManagementAssertions::PIDAndRunningApplication> &meetingApps,
                                                     VantryUI::VQActivity *activity) const;

    // True while the call still runs; for a call that is over, handles it and answers false.
    bool handleEndIfOver(const QString &bundleIdentifier, const CallProperties &callProperties, const QDateTime &now);
    void saveTimeEntryFromEditor(const VantryUI::TaskActivityDescriptor &descriptor,
                                 const std::shared_ptr<VantryUI::DatabaseWrapper> &database, const QString &bundleIdentifier,
                                 const CallProperties &callProperties);
    void presentEditorForCall(const CallProperties &callProperties, const QString &bundleIdentifier);
    void presentCallEndedNotification(const CallProperties &callProperties, const QString &bundleIdentifier);
    // Files the false-positive report; answers what became of it.
    SupportTickets::SupportRequestResult reportFalsePositive(const QVariantMap &userInfo);

    static void logUnknownApplicationEvent(const QString &name, const QString &bundleIdentifier, const std::optional<QString> &appName,
                                           const QVariantMap &attributes = {});
    // The call's entry as saved at once: whole seconds, the call's title, the detector's origin.
    static VantryUI::TaskActivityDescriptor timeEntryDescriptor(const CallProperties &callProperties);

    const QMap<QString, CallProperties> &runningCallsByBundleIdentifier() const { return m_runningCallsByBundleIdentifier; }
    const QSet<QString> &analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers() const
    {
        return m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers;
    }
    bool hasSentAnalyticsEventForMultipleParallelPMAssertions() const { return m_hasSentAnalyticsEventForMultipleParallelPMAssertions; }

    // The window-owning program installs these; without a presenter the editor is not shown.
    void setEditorPresenter(CallEditorPresenter *presenter) { m_editorPresenter = presenter; }
    void setProjectSuggester(CallProjectSuggester suggester) { m_projectSuggester = std::move(suggester); }

private:
    void handleNotificationPermission(bool granted, const CallProperties &callProperties, const QString &bundleIdentifier);
    // The ended call's unknown-application event, with the action its handling settled on.
    void recordActionTaken(const QString &actionTaken, const CallProperties &callProperties, const QString &bundleIdentifier);

    QMap<QString, CallProperties> m_runningCallsByBundleIdentifier;
    QSet<QString> m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers;
    bool m_hasSentAnalyticsEventForMultipleParallelPMAssertions = false;
    CallEditorPresenter *m_editorPresenter = nullptr;
    CallProjectSuggester m_projectSuggester;
    // Lets late permission answers find out that the detector is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
