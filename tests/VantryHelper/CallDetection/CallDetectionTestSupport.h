/*
 * Gives the call-detection tests a process table they fill by hand and a way to return the
 * helper's preferences to their unset state. A test writes rows into the fake's public maps, and
 * the overrides answer from them by pid or path without asking the system. The reset clears the
 * stored values and then the objects that cache them. The fixtures run it both before and after a
 * test, so one test's settings don't reach the next.
 */
#pragma once

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/WindowServer/RunningApplication.h"
#include "VantryHelper/Sampling/AXUIElement.h"
#include "VantryHelper/Sampling/AdvancedAccessibility.h"
#include "VantryHelper/CallDetection/CallDetectionSettings.h"
#include "VantryHelper/CallDetection/ProcessApplicationLookup.h"

#include <QMap>

// Process lookup answering from tables.
class FakeProcessLookup final : public ProcessApplicationLookup {
public:
    // The tables are independent of each other: a pid present in executables but not here models a
    // process that has a path but no running application.
    QMap<qint32, Platform::RunningApplication> applications;
    QMap<qint32, QString> executables;
    QMap<QString, Bundle> bundles;

    std::optional<Platform::RunningApplication> runningApplication(qint32 pid) override
    {
        // Asking contains first keeps an unknown pid apart from a known one, since QMap::value
        // alone would answer an unknown pid with a default-constructed application.
        if (!applications.contains(pid))
            return std::nullopt;
        return applications.value(pid);
    }
    std::optional<QString> executablePath(qint32 pid) override
    {
        if (!executables.contains(pid))
            return std::nullopt;
        return executables.value(pid);
    }
    std::optional<Bundle> bundleAtPath(const QString &path) override
    {
        // The key is the exact path text, so "/opt/Outer.app" and "/opt/Outer.app/" would be two
        // different bundles.
        if (!bundles.contains(path))
            return std::nullopt;
        return bundles.value(path);
    }

    // Adding the same pid again replaces its row; a name of nullopt models an application without
    // a localized name.
    void addApplication(qint32 pid, const QString &bundleIdentifier, const std::optional<QString> &name)
    {
        Platform::RunningApplication application;
        application.processIdentifier = pid;
        application.bundleIdentifier = bundleIdentifier;
        application.localizedName = name;
        applications.insert(pid, application);
    }
};

// Clears the helper's call-detection keys and makes the once-read settings read again.
inline void resetCallDetectionPreferences(const QStringList &keys = {})
{
    auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
    // A test that sets a key outside this list has to pass it in keys, or its value outlives the
    // reset.
    static const QStringList known = {"RunningCallDetector_pmAssertionBasedCallDetectionEnabled",
                                      "RunningCallDetector_browserBasedCallDetectionEnabled",
                                      "RunningCallDetector_callDetectionEnabledForUnknownApps",
                                      "RunningCallDetector_callDetectionAlwaysRequiresSeparateAudioAssertions",
                                      "RunningCallDetector_callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown",
                                      "RunningCallDetector_thresholdForConsideringACallToBeOver",
                                      "RunningCallDetector_appsWithCallTrackingDisabled",
                                      "RunningCallDetector_appsWithCallTrackingEnabled",
                                      "RunningCallDetector_extraAppsForCallTracking",
                                      "RunningCallDetector_minimumCallDurationForNotifying",
                                      "RunningCallDetector_immediatelySaveTimeEntriesForCalls",
                                      "RunningCallDetector_lastDetectedCallDate",
                                      "RunningCallDetector_playSoundWhenMeetingDetected",
                                      "RunningCallDetector_maximumPMAssertionAge",
                                      "PowerManagementAssertions_suppressUSBAudioDevices",
                                      "PowerManagementAssertions_treatWebRTCLikeAudioInAndOutAssertions",
                                      "PowerManagementAssertions_treatOnACallLikeAudioInAndOutAssertions",
                                      "PowerManagementAssertions_dumpRecordedAssertions",
                                      "callNotificationMode",
                                      "AXUIElement_maxRecursionLevel",
                                      "advancedAccessibilityTrackingEnabled"};
    for (const QString &key : known + keys)
        preferences.set(QVariant(), key);
    // Runs after the keys are cleared, because a reader that reloaded earlier would pick up the
    // old values again.
    CallDetectionSettings::resetForTesting();
    AXUIElement::resetMaxRecursionLevelForTesting();
    AdvancedAccessibility::resetForTesting();
}
