#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

CalendarPreferencesViewController::CalendarPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent)
{
}

QString CalendarPreferencesViewController::preferenceTitle() const
{
    return VTR("Calendar", "Preferences: Calendar: Title of the preferences pane.");
}
