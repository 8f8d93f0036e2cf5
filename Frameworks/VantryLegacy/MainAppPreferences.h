#pragma once

#include "Frameworks/VantryLegacy/PreferencesHolder.h"
#include "Frameworks/VantryLegacy/ReportMode.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace VantryLegacy {

// The main application's settings (domain "info.norvaxel.Vantry2"), shared with the helper, which
// reads some of them. Every typed property below is declared in Settings with its key and the
// value it answers while the key is unset; a key that no caller names elsewhere is the property's
// own name.
class MainAppPreferences : public PreferencesHolder {
public:
    static inline const QString defaultsDomainName = QStringLiteral("info.norvaxel.Vantry2");

    // Where the timeline goes in the main window (raw values as stored).
    enum class Orientation {
        horizontal = 0,
        vertical = 1,
    };
    // Which calendars' events the timeline shows.
    enum class CalendarSelectionMode {
        allExceptHidden = 0, // all but hiddenCalendarIdentifiers
        onlyIncluded = 1,    // only includedCalendarIdentifiers
    };

    // key                                         type                   default
    // onboardingHasCompleted                      Bool                   false
    // firstLaunchAt                               Date?                  none
    // firstLaunchAtDirect                         Date?                  none
    // inAppNotificationsEnabled                   Bool                   true
    // hourShift                                   Int                    0
    // popoverAnimationsEnabled                    Bool                   true
    // secondaryPopoverAnimationsEnabled           Bool                   true
    // timelineOrientation                         Orientation (Int)      horizontal (0)
    // shouldHideHintAboutMissingTimeline          Bool                   false
    // deviceSelection                             dictionary?            none (all devices)
    // ReportsLayout_lastReportMode                ReportMode (Int)       new (0)
    // ignoredActivityKeywords                     [String]               []
    // includeTaskActivitiesInProductivityScore    Bool                   false
    // activityDurationThreshold                   Double (seconds)       0
    // mergeProjectsWithExistingIfAvailable        Bool                   true
    // calendarIntegrationEnabled                  Bool?                  none (counts as false)
    // calendarIntegrationExcludeCanceledEvents    Bool                   true
    // calendarSelectionMode                       CalendarSelectionMode  allExceptHidden (0)
    // hiddenCalendarIdentifiers                   [String]               []
    // includedCalendarIdentifiers                 [String]               []
    // automaticUpdatesEnabled                     Bool                   true
    // topLevelProjectColorScheme                  Int (scheme raw value) 0
    // childProjectColorScheme                     Int (scheme raw value) 0
    struct Settings {
        static inline const PreferenceSetting<bool> onboardingHasCompleted{QStringLiteral("onboardingHasCompleted"), false};
        static inline const PreferenceSetting<std::optional<QDateTime>> firstLaunchAt{QStringLiteral("firstLaunchAt"), std::nullopt};
        static inline const PreferenceSetting<std::optional<QDateTime>> firstLaunchAtDirect{QStringLiteral("firstLaunchAtDirect"),
                                                                                            std::nullopt};
        static inline const PreferenceSetting<bool> inAppNotificationsEnabled{QStringLiteral("inAppNotificationsEnabled"), true};
        static inline const PreferenceSetting<int> hourShift{QStringLiteral("hourShift"), 0};
        static inline const PreferenceSetting<bool> popoverAnimationsEnabled{QStringLiteral("popoverAnimationsEnabled"), true};
        static inline const PreferenceSetting<bool> secondaryPopoverAnimationsEnabled{QStringLiteral("secondaryPopoverAnimationsEnabled"),
                                                                                      true};
        static inline const PreferenceSetting<int> timelineOrientation{QStringLiteral("timelineOrientation"), int(Orientation::horizontal)};
        static inline const PreferenceSetting<bool> shouldHideHintAboutMissingTimeline{QStringLiteral("shouldHideHintAboutMissingTimeline"),
                                                                                       false};
        static inline const PreferenceSetting<std::optional<QVariantMap>> deviceSelection{QStringLiteral("deviceSelection"), std::nullopt};
        static inline const PreferenceSetting<int> lastReportMode{QStringLiteral("ReportsLayout_lastReportMode"), int(ReportMode::new_)};
        static inline const PreferenceSetting<QStringList> ignoredActivityKeywords{QStringLiteral("ignoredActivityKeywords"), {}};
        static inline const PreferenceSetting<bool> includeTaskActivitiesInProductivityScore{
            QStringLiteral("includeTaskActivitiesInProductivityScore"), false};
        static inline const PreferenceSetting<double> activityDurationThreshold{QStringLiteral("activityDurationThreshold"), 0.0};
        static inline const PreferenceSetting<bool> mergeProjectsWithExistingIfAvailable{
            QStringLiteral("mergeProjectsWithExistingIfAvailable"), true};
        static inline const PreferenceSetting<std::optional<bool>> calendarIntegrationEnabled{QStringLiteral("calendarIntegrationEnabled"),
                                                                                              std::nullopt};
        static inline const PreferenceSetting<bool> calendarIntegrationExcludeCanceledEvents{
            QStringLiteral("calendarIntegrationExcludeCanceledEvents"), true};
        static inline const PreferenceSetting<int> calendarSelectionMode{QStringLiteral("calendarSelectionMode"),
                                                                         int(CalendarSelectionMode::allExceptHidden)};
        static inline const PreferenceSetting<QStringList> hiddenCalendarIdentifiers{QStringLiteral("hiddenCalendarIdentifiers"), {}};
        static inline const PreferenceSetting<QStringList> includedCalendarIdentifiers{QStringLiteral("includedCalendarIdentifiers"), {}};
        static inline const PreferenceSetting<bool> automaticUpdatesEnabled{QStringLiteral("automaticUpdatesEnabled"), true};
        static inline const PreferenceSetting<int> topLevelProjectColorScheme{QStringLiteral("topLevelProjectColorScheme"), 0};
        static inline const PreferenceSetting<int> childProjectColorScheme{QStringLiteral("childProjectColorScheme"), 0};
    };

    // Keys that callers observe or bind by name.
    static inline const QString calendarIntegrationEnabledKey = QStringLiteral("calendarIntegrationEnabled");
    static inline const QString ignoredAppActivityKeywordsKey = QStringLiteral("ignoredActivityKeywords");

    explicit MainAppPreferences(const QString &domainName = defaultsDomainName);

    // The holder over the main application's domain, made on first use.
    static MainAppPreferences &sharedInstance();

    bool onboardingHasCompleted() const { return value(Settings::onboardingHasCompleted); }
    void setOnboardingHasCompleted(bool on) { setValue(Settings::onboardingHasCompleted, on); }

    std::optional<QDateTime> firstLaunchAt() const { return value(Settings::firstLaunchAt); }
    void setFirstLaunchAt(const std::optional<QDateTime> &date) { setValue(Settings::firstLaunchAt, date); }
    std::optional<QDateTime> firstLaunchAtDirect() const { return value(Settings::firstLaunchAtDirect); }
    void setFirstLaunchAtDirect(const std::optional<QDateTime> &date) { setValue(Settings::firstLaunchAtDirect, date); }

    bool inAppNotificationsEnabled() const { return value(Settings::inAppNotificationsEnabled); }
    void setInAppNotificationsEnabled(bool on) { setValue(Settings::inAppNotificationsEnabled, on); }

    // The hour at which a day starts.
    int hourShift() const { return value(Settings::hourShift); }
    void setHourShift(int hour) { setValue(Settings::hourShift, hour); }

    bool popoverAnimationsEnabled() const { return value(Settings::popoverAnimationsEnabled); }
    void setPopoverAnimationsEnabled(bool on) { setValue(Settings::popoverAnimationsEnabled, on); }
    bool secondaryPopoverAnimationsEnabled() const { return value(Settings::secondaryPopoverAnimationsEnabled); }
    void setSecondaryPopoverAnimationsEnabled(bool on) { setValue(Settings::secondaryPopoverAnimationsEnabled, on); }

    // A stored value that is no orientation reads as horizontal.
    Orientation timelineOrientation() const;
    void setTimelineOrientation(Orientation orientation);

    bool shouldHideHintAboutMissingTimeline() const { return value(Settings::shouldHideHintAboutMissingTimeline); }
    void setShouldHideHintAboutMissingTimeline(bool hide) { setValue(Settings::shouldHideHintAboutMissingTimeline, hide); }

    // The device filter in its stored form; nothing means all devices.
    std::optional<QVariantMap> deviceSelection() const { return value(Settings::deviceSelection); }
    void setDeviceSelection(const std::optional<QVariantMap> &selection) { setValue(Settings::deviceSelection, selection); }

    // The report mode shown when the window opens. Unset, or a value that is not one of
    // offeredReportModes(), reads as new (a stored newWeb too). Setting a mode that differs from
    // what is read sends "MainAppPreferences.lastReportMode.set" with "reportMode" = its case name;
    // the raw value is stored either way.
    ReportMode lastReportMode() const;
    void setLastReportMode(ReportMode mode);

    // Texts whose activities are left out of the lists; kept sorted and free of duplicates by
    // the commands that edit it.
    QStringList ignoredActivityKeywords() const { return value(Settings::ignoredActivityKeywords); }
    void setIgnoredActivityKeywords(const QStringList &keywords) { setValue(Settings::ignoredActivityKeywords, keywords); }

    bool includeTaskActivitiesInProductivityScore() const { return value(Settings::includeTaskActivitiesInProductivityScore); }
    void setIncludeTaskActivitiesInProductivityScore(bool on) { setValue(Settings::includeTaskActivitiesInProductivityScore, on); }

    // Activities shorter than this many seconds are left out of the lists.
    double activityDurationThreshold() const { return value(Settings::activityDurationThreshold); }
    void setActivityDurationThreshold(double seconds) { setValue(Settings::activityDurationThreshold, seconds); }

    bool mergeProjectsWithExistingIfAvailable() const { return value(Settings::mergeProjectsWithExistingIfAvailable); }
    void setMergeProjectsWithExistingIfAvailable(bool on) { setValue(Settings::mergeProjectsWithExistingIfAvailable, on); }

    // Nothing while the user never chose.
    std::optional<bool> calendarIntegrationEnabled() const { return value(Settings::calendarIntegrationEnabled); }
    void setCalendarIntegrationEnabled(const std::optional<bool> &on) { setValue(Settings::calendarIntegrationEnabled, on); }
    // calendarIntegrationEnabled with never chosen counting as false.
    bool calendarIntegrationEnabledWithDefaultValue() const { return calendarIntegrationEnabled().value_or(false); }
    bool calendarIntegrationExcludeCanceledEvents() const { return value(Settings::calendarIntegrationExcludeCanceledEvents); }
    void setCalendarIntegrationExcludeCanceledEvents(bool on) { setValue(Settings::calendarIntegrationExcludeCanceledEvents, on); }
    // A stored value that is no mode reads as allExceptHidden.
    CalendarSelectionMode calendarSelectionMode() const;
    void setCalendarSelectionMode(CalendarSelectionMode mode);
    QStringList hiddenCalendarIdentifiers() const { return value(Settings::hiddenCalendarIdentifiers); }
    void setHiddenCalendarIdentifiers(const QStringList &identifiers) { setValue(Settings::hiddenCalendarIdentifiers, identifiers); }
    QStringList includedCalendarIdentifiers() const { return value(Settings::includedCalendarIdentifiers); }
    void setIncludedCalendarIdentifiers(const QStringList &identifiers) { setValue(Settings::includedCalendarIdentifiers, identifiers); }

    bool automaticUpdatesEnabled() const { return value(Settings::automaticUpdatesEnabled); }
    void setAutomaticUpdatesEnabled(bool on) { setValue(Settings::automaticUpdatesEnabled, on); }

    // Raw values of the colour-scheme enumerations that the views define.
    int topLevelProjectColorScheme() const { return value(Settings::topLevelProjectColorScheme); }
    void setTopLevelProjectColorScheme(int scheme) { setValue(Settings::topLevelProjectColorScheme, scheme); }
    int childProjectColorScheme() const { return value(Settings::childProjectColorScheme); }
    void setChildProjectColorScheme(int scheme) { setValue(Settings::childProjectColorScheme, scheme); }
};

} // namespace VantryLegacy
