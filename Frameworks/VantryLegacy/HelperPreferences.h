#pragma once

#include "Frameworks/VantryLegacy/PreferencesHolder.h"

#include <QJsonObject>
#include <QVariantMap>

#include <optional>

namespace VantryLegacy {

// What happens after a detected call ended (raw values as stored).
enum class CallNotificationMode {
    notification = 0,  // a notification offers to save the call as a time entry
    editorPopover = 1, // the time-entry editor opens
    nothing = 2,
};

// The helper's settings (domain "info.norvaxel.VantryHelper"), which the main application's
// preferences window edits too. Every typed property below is declared in Settings with its key
// and the value it answers while the key is unset; a key that no caller names elsewhere is the
// property's own name. The helper's hidden settings are read by key (getBool and friends).
class HelperPreferences : public PreferencesHolder {
public:
    static inline const QString defaultsDomainName = QStringLiteral("info.norvaxel.VantryHelper");

    // key                                                              type                       default
    // callNotificationMode                                             CallNotificationMode (Int) notification (0)
    // RunningCallDetector_playSoundWhenMeetingDetected                 Bool                       false
    // statusItemVisible                                                Bool                       true
    // shouldAskForTaskAfterIdle                                        Bool                       true
    // shouldSuspendTrackingUponIdle                                    Bool                       true
    // startTaskShortcut                                                dictionary?                none
    // advancedAccessibilityTrackingEnabled                             Bool                       false
    // ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault      Bool                       false
    // colorStatusItemForCurrentTaskProject                             Bool                       true
    // exclusionsPredicate                                              String? (JSON object text) none
    struct Settings {
        static inline const PreferenceSetting<int> callNotificationMode{QStringLiteral("callNotificationMode"),
                                                                        int(CallNotificationMode::notification)};
        static inline const PreferenceSetting<bool> playSoundWhenMeetingDetected{
            QStringLiteral("RunningCallDetector_playSoundWhenMeetingDetected"), false};
        static inline const PreferenceSetting<bool> statusItemVisible{QStringLiteral("statusItemVisible"), true};
        static inline const PreferenceSetting<bool> shouldAskForTaskAfterIdle{QStringLiteral("shouldAskForTaskAfterIdle"), true};
        static inline const PreferenceSetting<bool> shouldSuspendTrackingUponIdle{QStringLiteral("shouldSuspendTrackingUponIdle"), true};
        static inline const PreferenceSetting<std::optional<QVariantMap>> startTaskShortcut{QStringLiteral("startTaskShortcut"),
                                                                                            std::nullopt};
        static inline const PreferenceSetting<bool> advancedAccessibilityTrackingEnabled{
            QStringLiteral("advancedAccessibilityTrackingEnabled"), false};
        static inline const PreferenceSetting<bool> ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault{
            QStringLiteral("ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault"), false};
        static inline const PreferenceSetting<bool> colorStatusItemForCurrentTaskProject{
            QStringLiteral("colorStatusItemForCurrentTaskProject"), true};
        static inline const PreferenceSetting<std::optional<QString>> exclusionsPredicate{QStringLiteral("exclusionsPredicate"),
                                                                                          std::nullopt};
    };

    // The key under which the start-task shortcut is stored (the shortcut binder watches it).
    static inline const QString startTaskShortcutKey = QStringLiteral("startTaskShortcut");

    explicit HelperPreferences(const QString &domainName = defaultsDomainName);

    // The holder over the helper's domain, made on first use.
    static HelperPreferences &sharedInstance();

    // A stored value outside 0…2 reads as notification.
    CallNotificationMode callNotificationMode() const;
    void setCallNotificationMode(CallNotificationMode mode);

    bool playSoundWhenMeetingDetected() const { return value(Settings::playSoundWhenMeetingDetected); }
    void setPlaySoundWhenMeetingDetected(bool on) { setValue(Settings::playSoundWhenMeetingDetected, on); }

    bool statusItemVisible() const { return value(Settings::statusItemVisible); }
    void setStatusItemVisible(bool visible) { setValue(Settings::statusItemVisible, visible); }

    bool shouldAskForTaskAfterIdle() const { return value(Settings::shouldAskForTaskAfterIdle); }
    void setShouldAskForTaskAfterIdle(bool on) { setValue(Settings::shouldAskForTaskAfterIdle, on); }
    bool shouldSuspendTrackingUponIdle() const { return value(Settings::shouldSuspendTrackingUponIdle); }
    void setShouldSuspendTrackingUponIdle(bool on) { setValue(Settings::shouldSuspendTrackingUponIdle, on); }

    // The stored shortcut in the keyboard-shortcut package's dictionary form; nothing when none is
    // set. Setting nothing removes it.
    std::optional<QVariantMap> startTaskShortcut() const { return value(Settings::startTaskShortcut); }
    void setStartTaskShortcut(const std::optional<QVariantMap> &shortcut) { setValue(Settings::startTaskShortcut, shortcut); }

    bool advancedAccessibilityTrackingEnabled() const { return value(Settings::advancedAccessibilityTrackingEnabled); }
    void setAdvancedAccessibilityTrackingEnabled(bool on) { setValue(Settings::advancedAccessibilityTrackingEnabled, on); }

    bool ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault() const
    {
        return value(Settings::ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault);
    }
    void setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(bool on)
    {
        setValue(Settings::ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault, on);
    }

    bool colorStatusItemForCurrentTaskProject() const { return value(Settings::colorStatusItemForCurrentTaskProject); }
    void setColorStatusItemForCurrentTaskProject(bool on) { setValue(Settings::colorStatusItemForCurrentTaskProject, on); }

    // The exclusion rules as the predicate's JSON object; nothing when there are none (or the
    // stored text is no JSON object). Kept as compact JSON text, the form the database keeps
    // predicates in. Setting nothing removes them.
    std::optional<QJsonObject> exclusionsPredicate() const;
    void setExclusionsPredicate(const std::optional<QJsonObject> &predicate);
};

} // namespace VantryLegacy
