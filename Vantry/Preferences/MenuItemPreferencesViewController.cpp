#include "Vantry/Preferences/MenuItemPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

MenuItemPreferencesViewController::MenuItemPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent)
{
}

QString MenuItemPreferencesViewController::preferenceTitle() const
{
    return VTR("Tracking", "Preferences: Tracking: Title of the preferences pane.");
}
