#pragma once

#include <QStringList>

#include <chrono>
#include <optional>

// The hidden tuning settings of call detection that are read once per process: a change takes
// effect when the helper starts again.
struct CallDetectionSettings {
    bool pmAssertionBasedCallDetectionEnabled = true;
    bool browserBasedCallDetectionEnabled = true;
    bool callDetectionEnabledForUnknownApps = true;
    bool callDetectionAlwaysRequiresSeparateAudioAssertions = false;
    bool callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown = true;
    std::chrono::milliseconds thresholdForConsideringACallToBeOver{2200};
    std::optional<QStringList> appsWithCallTrackingDisabled;
    std::optional<QStringList> appsWithCallTrackingEnabled;
    std::optional<QStringList> extraAppsForCallTracking;

    // The power-management snapshot's settings.
    double maximumPMAssertionAgeSeconds = 14400;
    bool suppressUSBAudioDevices = false;
    bool treatWebRTCLikeAudioInAndOutAssertions = false;
    bool treatOnACallLikeAudioInAndOutAssertions = true;
    bool dumpRecordedAssertions = false;

    // Reads the helper's preference domain.
    static CallDetectionSettings read();

    // The values read at first use in this process.
    static const CallDetectionSettings &shared();
    // Tests: the next shared() reads the domain again (and the tables built from it are rebuilt).
    static void resetForTesting();
    // Tests: a generation number that changes with every reset, so dependants rebuild.
    static int generation();
};
