#include "Vantry/Preferences/GeneralPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

GeneralPreferencesViewController::GeneralPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent)
{
}

QString GeneralPreferencesViewController::preferenceTitle() const
{
    return VTR("General", "Preferences: General: Title of the preferences pane.");
}
