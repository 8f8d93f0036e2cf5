#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

namespace VantryLegacy {

MainAppPreferences::MainAppPreferences(const QString &domainName) : PreferencesHolder(domainName) { }

MainAppPreferences &MainAppPreferences::sharedInstance()
{
    static MainAppPreferences *instance = new MainAppPreferences; // lives as long as the process
    return *instance;
}

MainAppPreferences::Orientation MainAppPreferences::timelineOrientation() const
{
    switch (value(Settings::timelineOrientation)) {
    case int(Orientation::vertical):
        return Orientation::vertical;
    default:
        return Orientation::horizontal;
    }
}

void MainAppPreferences::setTimelineOrientation(Orientation orientation)
{
    setValue(Settings::timelineOrientation, int(orientation));
}

ReportMode MainAppPreferences::lastReportMode() const
{
    const auto mode = reportModeFromRawValue(value(Settings::lastReportMode));
    if (!mode || !offeredReportModes().contains(*mode))
        return ReportMode::new_;
    return *mode;
}

void MainAppPreferences::setLastReportMode(ReportMode mode)
{
    if (mode != lastReportMode())
        AnalyticsWrapper::logEvent(QStringLiteral("MainAppPreferences.lastReportMode.set"),
                                   {{QStringLiteral("reportMode"), caseName(mode)}}, SamplingFrequency::always, {});
    setValue(Settings::lastReportMode, int(mode));
}

MainAppPreferences::CalendarSelectionMode MainAppPreferences::calendarSelectionMode() const
{
    switch (value(Settings::calendarSelectionMode)) {
    case int(CalendarSelectionMode::onlyIncluded):
        return CalendarSelectionMode::onlyIncluded;
    default:
        return CalendarSelectionMode::allExceptHidden;
    }
}

void MainAppPreferences::setCalendarSelectionMode(CalendarSelectionMode mode)
{
    setValue(Settings::calendarSelectionMode, int(mode));
}

} // namespace VantryLegacy
