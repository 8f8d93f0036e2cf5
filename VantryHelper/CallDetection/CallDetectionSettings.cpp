/*
 * Reads the tuning settings of call detection from the helper's preferences and keeps one set of
 * them for the process. shared() fills the set on first use; resetForTesting() drops it and raises
 * the generation, by which dependants see that what they derived is out of date. One mutex covers
 * both the set and the counter.
 */
#include "VantryHelper/CallDetection/CallDetectionSettings.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <cmath>
#include <memory>

namespace {

// Tells a missing list from an empty one. An absent key or a value of another type gives nullopt,
// while items that are not strings are skipped: a list of "a" and 3 gives just "a", and a list
// holding only 3 gives an empty list.
std::optional<QStringList> stringArray(const VantryLegacy::PreferencesHolder &preferences, const QString &key)
{
    const std::optional<QVariant> object = preferences.object(key);
    if (!object)
        return std::nullopt;
    const int type = object->typeId();
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList)
        return std::nullopt;
    QStringList result;
    for (const QVariant &item : object->toList()) {
        if (item.typeId() == QMetaType::QString)
            result.append(item.toString());
    }
    return result;
}

QMutex &settingsMutex()
{
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<CallDetectionSettings> &storage()
{
    static std::unique_ptr<CallDetectionSettings> settings;
    return settings;
}

int &generationCounter()
{
    static int generation = 0;
    return generation;
}

} // namespace

CallDetectionSettings CallDetectionSettings::read()
{
    const auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
    CallDetectionSettings s;
    // The fallbacks here repeat the member defaults in the struct, so a changed default has to be
    // changed in both places.
    auto boolean = [&](const char *key, bool fallback) { return preferences.getBool(QString::fromLatin1(key)).value_or(fallback); };
    s.pmAssertionBasedCallDetectionEnabled = boolean("RunningCallDetector_pmAssertionBasedCallDetectionEnabled", true);
    s.browserBasedCallDetectionEnabled = boolean("RunningCallDetector_browserBasedCallDetectionEnabled", true);
    s.callDetectionEnabledForUnknownApps = boolean("RunningCallDetector_callDetectionEnabledForUnknownApps", true);
    s.callDetectionAlwaysRequiresSeparateAudioAssertions = boolean("RunningCallDetector_callDetectionAlwaysRequiresSeparateAudioAssertions",
                                                                   false);
    s.callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown = boolean(
        "RunningCallDetector_callDetectionRequiresSeparateAudioAssertionsIfServiceNameUnknown", true);
    // Stored in seconds and kept in whole milliseconds, rounded: 2.2 becomes 2200 and 1.2346
    // becomes 1235. An infinite or NaN value can't be rounded to an integer, so the member's
    // default of 2200 ms stays.
    const double threshold = preferences.getDouble(QStringLiteral("RunningCallDetector_thresholdForConsideringACallToBeOver")).value_or(2.2);
    if (std::isfinite(threshold))
        s.thresholdForConsideringACallToBeOver = std::chrono::milliseconds(std::llround(threshold * 1000.0));
    s.appsWithCallTrackingDisabled = stringArray(preferences, QStringLiteral("RunningCallDetector_appsWithCallTrackingDisabled"));
    s.appsWithCallTrackingEnabled = stringArray(preferences, QStringLiteral("RunningCallDetector_appsWithCallTrackingEnabled"));
    s.extraAppsForCallTracking = stringArray(preferences, QStringLiteral("RunningCallDetector_extraAppsForCallTracking"));

    // 14400 seconds are four hours.
    s.maximumPMAssertionAgeSeconds = preferences.getDouble(QStringLiteral("RunningCallDetector_maximumPMAssertionAge")).value_or(14400);
    s.suppressUSBAudioDevices = boolean("PowerManagementAssertions_suppressUSBAudioDevices", false);
    s.treatWebRTCLikeAudioInAndOutAssertions = boolean("PowerManagementAssertions_treatWebRTCLikeAudioInAndOutAssertions", false);
    s.treatOnACallLikeAudioInAndOutAssertions = boolean("PowerManagementAssertions_treatOnACallLikeAudioInAndOutAssertions", true);
    s.dumpRecordedAssertions = boolean("PowerManagementAssertions_dumpRecordedAssertions", false);
    return s;
}

// read() runs while the mutex is held, so it must not call shared() or generation(): the mutex is
// not recursive and the thread would wait for itself. The returned reference outlives the lock and
// stays valid until resetForTesting() destroys the set, so it must not be kept across a reset.
const CallDetectionSettings &CallDetectionSettings::shared()
{
    QMutexLocker locker(&settingsMutex());
    auto &settings = storage();
    if (!settings)
        settings = std::make_unique<CallDetectionSettings>(read());
    return *settings;
}

void CallDetectionSettings::resetForTesting()
{
    // Both steps happen under one lock, so no thread can see the new generation together with the
    // old values.
    QMutexLocker locker(&settingsMutex());
    storage().reset();
    ++generationCounter();
}

int CallDetectionSettings::generation()
{
    QMutexLocker locker(&settingsMutex());
    return generationCounter();
}
