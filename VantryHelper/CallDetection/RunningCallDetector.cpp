#include "VantryHelper/CallDetection/RunningCallDetector.h"

#include "Frameworks/Packages/SupportTickets/SupportRequestClient.h"
#include "Frameworks/VantryDatabase/Formatting/DateRounding.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "VantryHelper/CallDetection/CallCandidateFinder.h"
#include "VantryHelper/CallDetection/CallDetectionSettings.h"
#include "VantryHelper/CallDetection/CallDetectionTables.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <mutex>

using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::SamplingFrequency;
using Flag = VantryLegacy::AnalyticsWrapper::Flag;

namespace {

QString orNil(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("(nil)");
}

QString durationText(const CallProperties &call)
{
    return VantryDatabase::DurationFormatter::format(call.durationSeconds(), 4);
}

QString defaultDateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

} // namespace

const VantryUI::TaskActivityDescriptor::AnalyticsAttributes &RunningCallDetector::analyticsAttributes()
{
    static const VantryUI::TaskActivityDescriptor::AnalyticsAttributes attributes{false, 5};
    return attributes;
}

RunningCallDetector &RunningCallDetector::sharedInstance()
{
    static RunningCallDetector *instance = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { instance = new RunningCallDetector(); });
    return *instance;
}

RunningCallDetector::RunningCallDetector()
{
    Platform::UserNotificationCenter &center = Platform::UserNotificationCenter::current();
    Platform::NotificationCategory category;
    category.identifier = callEndedCategoryIdentifier;
    category.options = Platform::NotificationCategory::Option::CustomDismissAction;
    category.actions = {
        {createTaskForCallAction,
         VTR("Create Time Entry", "Running Call Detector: Button title to create a time entry describing a video call."),
         Platform::NotificationAction::Option::Foreground},
        {reportFalsePositiveAction,
         VTR("Report False Positive", "Running Call Detector: Button title to report a false-positive for call detection."),
         Platform::NotificationAction::Option::None},
        {doNotAskAgainAction,
         VTR("Don’t Ask Again", "Running Call Detector: Button title to not ask whether to create a time entry for a video call again."),
         Platform::NotificationAction::Option::Destructive},
    };
    QList<Platform::NotificationCategory> categories = center.notificationCategories();
    categories.removeIf([](const Platform::NotificationCategory &c) { return c.identifier == callEndedCategoryIdentifier; });
    categories.append(category);
    center.setNotificationCategories(categories);
    // The centre has one delegate; the detector takes the answers unless another part of the
    // helper already does (it then forwards this category's answers here).
    if (!center.delegate())
        center.setDelegate(this);
}

RunningCallDetector::~RunningCallDetector()
{
    *m_alive = false;
    Platform::UserNotificationCenter &center = Platform::UserNotificationCenter::current();
    if (center.delegate() == this)
        center.setDelegate(nullptr);
}

bool RunningCallDetector::hasRunningCall() const
{
    for (const CallProperties &call : m_runningCallsByBundleIdentifier) {
        if (call.metadata.effectiveServiceName())
            return true;
    }
    return false;
}

std::optional<QString> RunningCallDetector::descriptionOfRunningCalls() const
{
    QList<CallProperties> calls = m_runningCallsByBundleIdentifier.values();
    std::stable_sort(calls.begin(), calls.end(),
                     [](const CallProperties &a, const CallProperties &b) { return a.startedAt < b.startedAt; });
    QStringList texts;
    for (const CallProperties &call : calls) {
        const std::optional<QString> name = call.metadata.effectiveServiceName();
        if (!name)
            continue;
        QString text = VTRF("%@ call", "Running Call Detector: Template for a time entry title based on a video call, e.g. 'Zoom Call'.",
                            *name);
        if (call.metadata.meetingTitle)
            text += QStringLiteral(": ") + *call.metadata.meetingTitle;
        text += QStringLiteral(" (") + durationText(call) + QLatin1Char(')');
        texts.append(text);
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QStringLiteral(", "));
}

QList<ApplicationAndMetadata> RunningCallDetector::findCandidateCalls(
    const QList<PowerManagementAssertions::Assertion> &assertions,
    const QList<PowerManagementAssertions::PIDAndRunningApplication> &meetingApps, VantryUI::VQActivity *activity) const
{
    return CallCandidateFinder::findCandidateCalls(assertions, meetingApps, activity);
}

void RunningCallDetector::updateCallStatusForActivity(VantryUI::VQActivity *activity)
{
    const CallDetectionSettings &settings = CallDetectionSettings::shared();
    if (!settings.pmAssertionBasedCallDetectionEnabled)
        return;
    const QDateTime now = Platform::Scheduler::shared().now();
    const PowerManagementAssertions snapshot = PowerManagementAssertions::take();

    for (const auto &record : snapshot.appsWithMeetingRelatedPMAssertions) {
        if (!record.application || !record.application->bundleIdentifier)
            continue;
        const QString &bundleIdentifier = *record.application->bundleIdentifier;
        if (m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers.contains(bundleIdentifier)
            || !record.audioInAndOutAssertionsHaveBeenRecordedSeparately)
            continue;
        m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers.insert(bundleIdentifier);
        AnalyticsWrapper::logEvent(
            QStringLiteral("RunningCallDetector.meetingPMAssertionDetected"),
            {{QStringLiteral("bundleIdentifier"), bundleIdentifier}, {QStringLiteral("applicationName"), orNil(record.applicationName)}},
            SamplingFrequency::always, Flag::sensitive);
    }

    QList<ApplicationAndMetadata> candidates = findCandidateCalls(snapshot.assertions, snapshot.appsWithMeetingRelatedPMAssertions,
                                                                  activity);
    if (settings.browserBasedCallDetectionEnabled)
        candidates += CallCandidateFinder::browserCandidateCalls(snapshot.appsWithMeetingRelatedPMAssertions, activity);

    for (const ApplicationAndMetadata &candidate : candidates) {
        auto existing = m_runningCallsByBundleIdentifier.find(candidate.bundleIdentifier);
        if (existing == m_runningCallsByBundleIdentifier.end()) {
            m_runningCallsByBundleIdentifier.insert(candidate.bundleIdentifier, CallProperties{now, now, candidate.metadata});
            AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.callStartDetected"),
                                       {{QStringLiteral("bundleIdentifier"), candidate.bundleIdentifier}}, SamplingFrequency::medium,
                                       Flag::sensitive);
            if (!candidate.metadata.serviceName)
                logUnknownApplicationEvent(QStringLiteral("RunningCallDetector.callStartDetected.forUnknownApplication"),
                                           candidate.bundleIdentifier, candidate.metadata.appName);
        } else {
            CallProperties &call = existing.value();
            call.lastSeen = now;
            if (candidate.metadata.serviceName)
                call.metadata.serviceName = candidate.metadata.serviceName;
            if (candidate.metadata.appName)
                call.metadata.appName = candidate.metadata.appName;
            if (candidate.metadata.meetingTitle)
                call.metadata.meetingTitle = candidate.metadata.meetingTitle;
            call.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately =
                call.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately
                || candidate.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately;
        }
    }

    if (candidates.size() > 1 && !m_hasSentAnalyticsEventForMultipleParallelPMAssertions) {
        QStringList identifiers;
        for (const ApplicationAndMetadata &candidate : candidates)
            identifiers.append(candidate.bundleIdentifier);
        std::sort(identifiers.begin(), identifiers.end());
        AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.multipleParallelPMAssertionsDetected"),
                                   {{QStringLiteral("numberOfParallelPMAssertions"), int(candidates.size())},
                                    {QStringLiteral("bundleIdentifiers"), identifiers.join(QLatin1Char(','))}},
                                   SamplingFrequency::always, Flag::sensitive);
        m_hasSentAnalyticsEventForMultipleParallelPMAssertions = true;
    }

    // Handling an ended call may show an editor or notification; work on a copy so that nothing
    // it does can disturb the walk.
    const QMap<QString, CallProperties> calls = m_runningCallsByBundleIdentifier;
    QMap<QString, CallProperties> kept;
    for (auto it = calls.constBegin(); it != calls.constEnd(); ++it) {
        if (handleEndIfOver(it.key(), it.value(), now))
            kept.insert(it.key(), it.value());
    }
    m_runningCallsByBundleIdentifier = kept;
}

void RunningCallDetector::logUnknownApplicationEvent(const QString &name, const QString &bundleIdentifier,
                                                     const std::optional<QString> &appName, const QVariantMap &attributes)
{
    const QString lowered = bundleIdentifier.toLower();
    for (const QString &browser : CallDetectionTables::lowercasedWebBrowserBundleIdentifiers()) {
        if (lowered.contains(browser))
            return;
    }
    if (lowered.contains(QStringLiteral("firefox")) || lowered.contains(QStringLiteral("mozilla"))
        || lowered.contains(QStringLiteral("stack.io")))
        return;
    QVariantMap all = attributes;
    all.insert(QStringLiteral("bundleIdentifier"), bundleIdentifier);
    all.insert(QStringLiteral("appName"), orNil(appName));
    AnalyticsWrapper::logEvent(name, all, SamplingFrequency::always, Flag::sensitive);
}

VantryUI::TaskActivityDescriptor RunningCallDetector::timeEntryDescriptor(const CallProperties &call)
{
    VantryUI::TaskActivityDescriptor descriptor;
    descriptor.start = VantryDatabase::DateRounding::withoutFractionalSeconds(call.startedAt);
    descriptor.end = VantryDatabase::DateRounding::withoutFractionalSeconds(call.lastSeen);
    descriptor.title = call.metadata.timeEntryTitle();
    descriptor.analyticsAttributes = analyticsAttributes();
    return descriptor;
}

bool RunningCallDetector::handleEndIfOver(const QString &bundleIdentifier, const CallProperties &call, const QDateTime &now)
{
    const CallDetectionSettings &settings = CallDetectionSettings::shared();
    if (call.lastSeen.msecsTo(now) <= settings.thresholdForConsideringACallToBeOver.count())
        return true;

    const CallMetadata &metadata = call.metadata;
    QVariantMap attributes{
        {QStringLiteral("bundleIdentifier"), bundleIdentifier},
        {QStringLiteral("appName"), orNil(metadata.appName)},
        {QStringLiteral("appNamePresent"), metadata.appName.has_value()},
        {QStringLiteral("serviceName"), orNil(metadata.serviceName)},
        {QStringLiteral("serviceNamePresent"), metadata.serviceName.has_value()},
        {QStringLiteral("meetingTitlePresent"), metadata.meetingTitle.has_value()},
        {QStringLiteral("duration"), AnalyticsWrapper::roundNumberToLogScale(call.durationSeconds())},
    };
    if (metadata.meetingTitle)
        attributes.insert(QStringLiteral("bundleIdentifier_meetingTitlePresent"), bundleIdentifier);
    if (metadata.serviceName)
        attributes.insert(QStringLiteral("bundleIdentifier_serviceNamePresent"), bundleIdentifier);
    AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.callEndDetected"), attributes, SamplingFrequency::medium,
                               Flag::sensitive);

    QString actionTaken = QStringLiteral("tooShort");
    bool actionAwaitsPermission = false;
    auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
    const double minimum = preferences.getDouble(QStringLiteral("RunningCallDetector_minimumCallDurationForNotifying")).value_or(60.0);
    const std::shared_ptr<VantryUI::DatabaseWrapper> database = VantryUI::DatabaseWrapper::sharedInstance();
    const bool longEnough = !(call.durationSeconds() < minimum);
    if (longEnough && database && database->activityWriter()
        && !database->activityWriter()->ongoingTaskActivityManager().hasRunningActivity()) {
        const VantryLegacy::CallNotificationMode mode = preferences.callNotificationMode();
        if (preferences.getBool(QStringLiteral("RunningCallDetector_immediatelySaveTimeEntriesForCalls")).value_or(false)) {
            actionTaken = QStringLiteral("save");
            const VantryUI::TaskActivityDescriptor descriptor = timeEntryDescriptor(call);
            std::optional<VantryDatabase::TaskActivity> created;
            if (const auto open = VantryUI::DatabaseWrapper::sharedInstance()) {
                open->db().mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
                    created = descriptor.createTaskActivity(mutator, true);
                });
            }
            if (mode != VantryLegacy::CallNotificationMode::nothing && created) {
                actionTaken = QStringLiteral("saveAndEdit");
                const auto open = VantryUI::DatabaseWrapper::sharedInstance();
                if (open && open->activityWriter())
                    open->activityWriter()->ongoingTaskActivityManager().editTaskActivity(*created, false);
            }
        } else if (mode == VantryLegacy::CallNotificationMode::nothing) {
            actionTaken = QStringLiteral("none");
        } else if (mode == VantryLegacy::CallNotificationMode::editorPopover) {
            actionTaken = QStringLiteral("popover");
            presentEditorForCall(call, bundleIdentifier);
        } else {
            // The action is settled by the permission answer, which may come after this sample:
            // the answer records it.
            std::weak_ptr<bool> alive = m_alive;
            Platform::UserNotificationCenter::current().requestAuthorization(
                Platform::UserNotificationCenter::AuthorizationOption::Alert | Platform::UserNotificationCenter::AuthorizationOption::Sound,
                [this, alive, call, bundleIdentifier](bool granted, const std::optional<QString> &) {
                    if (alive.lock())
                        handleNotificationPermission(granted, call, bundleIdentifier);
                });
            actionAwaitsPermission = true;
        }
        preferences.set(Platform::Scheduler::shared().now(), QStringLiteral("RunningCallDetector_lastDetectedCallDate"));
    }

    if (!actionAwaitsPermission)
        recordActionTaken(actionTaken, call, bundleIdentifier);
    return false;
}

void RunningCallDetector::handleNotificationPermission(bool granted, const CallProperties &call, const QString &bundleIdentifier)
{
    if (granted)
        presentCallEndedNotification(call, bundleIdentifier);
    else
        presentEditorForCall(call, bundleIdentifier);
    recordActionTaken(granted ? QStringLiteral("notification") : QStringLiteral("popover_notificationWasDenied"), call, bundleIdentifier);
}

void RunningCallDetector::recordActionTaken(const QString &actionTaken, const CallProperties &call, const QString &bundleIdentifier)
{
    if (!call.metadata.serviceName)
        logUnknownApplicationEvent(QStringLiteral("RunningCallDetector.callEndDetected.forUnknownApplication"), bundleIdentifier,
                                   call.metadata.appName, {{QStringLiteral("actionTaken"), actionTaken}});
}

void RunningCallDetector::saveTimeEntryFromEditor(const VantryUI::TaskActivityDescriptor &descriptor,
                                                  const std::shared_ptr<VantryUI::DatabaseWrapper> &database,
                                                  const QString &bundleIdentifier, const CallProperties &call)
{
    if (database) {
        database->db().mutateAsynchronouslyOrPresentError(
            sourceFile, __LINE__, [descriptor](VantryDatabase::DatabaseMutator &mutator) { descriptor.createTaskActivity(mutator, true); });
    }
    AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.createTask.saved"),
                               {{QStringLiteral("bundleIdentifier"), bundleIdentifier},
                                {QStringLiteral("effectiveServiceName"), orNil(call.metadata.effectiveServiceName())},
                                {QStringLiteral("duration"), AnalyticsWrapper::roundNumberToLogScale(call.durationSeconds())}},
                               SamplingFrequency::always, Flag::sensitive);
}

void RunningCallDetector::presentEditorForCall(const CallProperties &call, const QString &bundleIdentifier)
{
    const std::optional<QString> title = call.metadata.timeEntryTitle();
    if (!title)
        return;
    const std::shared_ptr<VantryUI::DatabaseWrapper> database = VantryUI::DatabaseWrapper::sharedInstance();
    if (!database)
        return;
    AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.createTask.started"),
                               {{QStringLiteral("bundleIdentifier"), bundleIdentifier},
                                {QStringLiteral("effectiveServiceName"), orNil(call.metadata.effectiveServiceName())},
                                {QStringLiteral("duration"), AnalyticsWrapper::roundNumberToLogScale(call.durationSeconds())}},
                               SamplingFrequency::always, Flag::sensitive);

    CallEditorRequest request;
    request.headingLabel = VTR("Record Meeting Details",
                               "Running Call Detector: Title of the time entry editor when entering details for a video call.");
    request.start = VantryDatabase::DateRounding::withoutFractionalSeconds(call.startedAt);
    request.end = VantryDatabase::DateRounding::withoutFractionalSeconds(call.lastSeen);
    request.title = *title;
    request.analyticsAttributes = analyticsAttributes();
    request.provenanceMetadata.appName = call.metadata.appName;
    request.provenanceMetadata.serviceName = call.metadata.serviceName;
    request.provenanceMetadata.meetingTitle = call.metadata.meetingTitle;
    if (m_projectSuggester) {
        try {
            request.selectedProjectID = m_projectSuggester(*database, Platform::Scheduler::shared().now(), request.provenanceMetadata);
        } catch (...) {
            // A failed suggestion leaves the editor without a preselected project.
        }
    }
    std::weak_ptr<bool> alive = m_alive;
    request.saveHandler = [this, alive, database, bundleIdentifier, call](const VantryUI::TaskActivityDescriptor &edited) {
        if (alive.lock())
            saveTimeEntryFromEditor(edited, database, bundleIdentifier, call);
    };
    if (m_editorPresenter)
        m_editorPresenter->presentCallEditor(request);
    else
        qWarning() << "No editor presenter for the call editor";
}

void RunningCallDetector::presentCallEndedNotification(const CallProperties &call, const QString &bundleIdentifier)
{
    const std::optional<QString> name = call.metadata.effectiveServiceName();
    if (!name)
        return;
    AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.presentCallEndedNotification"),
                               {{QStringLiteral("bundleIdentifier"), bundleIdentifier},
                                {QStringLiteral("effectiveServiceName"), *name},
                                {QStringLiteral("duration"), AnalyticsWrapper::roundNumberToLogScale(call.durationSeconds())}},
                               SamplingFrequency::always, Flag::sensitive);
    Platform::NotificationContent content;
    content.title = VTRF(
        "%@ call has ended (%@)",
        "Running Call Detector: Title for the notification asking whether to create a time entry for a video call that has ended.", *name,
        durationText(call));
    if (call.metadata.meetingTitle)
        content.title += QStringLiteral(": ") + *call.metadata.meetingTitle;
    content.body = VTR(
        "Click here to record time for this call.",
        "Running Call Detector: Title for the notification asking whether to create a time entry for a video call that has ended.");
    if (VantryLegacy::HelperPreferences::sharedInstance().playSoundWhenMeetingDetected())
        content.sound = Platform::NotificationSound::defaultSound();
    const QByteArray json = call.toJsonData();
    if (json.isEmpty())
        return;
    content.userInfo = {{callPropertiesKey, json}, {bundleIdentifierKey, bundleIdentifier}};
    content.categoryIdentifier = callEndedCategoryIdentifier;
    Platform::NotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.content = content;
    Platform::UserNotificationCenter::current().add(request);
}

void RunningCallDetector::didReceiveResponse(const Platform::NotificationResponse &response)
{
    const Platform::NotificationContent &content = response.notification.request.content;
    handleNotificationResponse(content.categoryIdentifier, response.actionIdentifier, content.userInfo);
}

void RunningCallDetector::handleNotificationResponse(const QString &categoryIdentifier, const QString &actionIdentifier,
                                                     const QVariantMap &userInfo)
{
    if (categoryIdentifier != callEndedCategoryIdentifier)
        return;
    AnalyticsWrapper::logEvent(QStringLiteral("RunningCallDetector.notificationResponse"), {{QStringLiteral("action"), actionIdentifier}},
                               SamplingFrequency::always, {});
    if (actionIdentifier == Platform::NotificationResponse::DismissActionIdentifier)
        return;
    if (actionIdentifier == Platform::NotificationResponse::DefaultActionIdentifier || actionIdentifier == createTaskForCallAction) {
        const QVariant data = userInfo.value(callPropertiesKey);
        if (data.typeId() != QMetaType::QByteArray)
            return;
        const std::optional<CallProperties> call = CallProperties::fromJsonData(data.toByteArray());
        const QVariant bundleIdentifier = userInfo.value(bundleIdentifierKey);
        if (!call || bundleIdentifier.typeId() != QMetaType::QString)
            return;
        presentEditorForCall(*call, bundleIdentifier.toString());
    } else if (actionIdentifier == reportFalsePositiveAction) {
        reportFalsePositive(userInfo);
    } else if (actionIdentifier == doNotAskAgainAction) {
        VantryLegacy::HelperPreferences::sharedInstance().setCallNotificationMode(VantryLegacy::CallNotificationMode::nothing);
    }
}

SupportTickets::SupportRequestResult RunningCallDetector::reportFalsePositive(const QVariantMap &userInfo)
{
    std::optional<CallProperties> call;
    const QVariant data = userInfo.value(callPropertiesKey);
    if (data.typeId() == QMetaType::QByteArray)
        call = CallProperties::fromJsonData(data.toByteArray());
    std::optional<QString> bundleIdentifier;
    if (userInfo.value(bundleIdentifierKey).typeId() == QMetaType::QString)
        bundleIdentifier = userInfo.value(bundleIdentifierKey).toString();

    QStringList lines{QStringLiteral("Dump created at: ") + defaultDateText(Platform::Scheduler::shared().now()),
                      QStringLiteral("Operating System: ") + Platform::PlatformInfo::systemDescription()};
    PowerManagementAssertions::take([&lines](const QString &piece) { lines.append(piece); });

    const QString body = VTRF(
        "App Name: %@\nApp ID: %@\nService Name: %@\nMeeting Title: %@\nCall Duration: %f s\n\nPlease describe what you were doing when "
        "the call notification appeared, and whether your computer’s speakers and/or microphone were active:\n\n",
        "Running Call Detector: Support request body when reporting a false positive for call detection.",
        orNil(call ? call->metadata.appName : std::nullopt), orNil(bundleIdentifier),
        orNil(call ? call->metadata.serviceName : std::nullopt), orNil(call ? call->metadata.meetingTitle : std::nullopt),
        QString::number(call ? call->durationSeconds() : -1.0, 'f', 6));

    const auto attachment = SupportTickets::SupportAttachment::text(lines.join(QLatin1Char('\n')), QStringLiteral("PMAssertions.txt"));
    QList<SupportTickets::SupportAttachment> attachments;
    if (attachment)
        attachments.append(*attachment);
    return SupportTickets::SupportRequestClient().createRequest(body, std::nullopt, attachments, std::nullopt);
}
