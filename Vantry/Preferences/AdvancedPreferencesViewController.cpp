#include "Vantry/Preferences/AdvancedPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

AdvancedPreferencesViewController::AdvancedPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent)
{
}

QString AdvancedPreferencesViewController::preferenceTitle() const
{
    return VTR("Advanced", "Preferences: Advanced: Title of the preferences pane.");
}
