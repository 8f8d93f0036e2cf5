#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"

#include "Platform/Foundation/Localization.h"

ExclusionsPreferencesViewController::ExclusionsPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db,
                                                                         QObject *parent)
    : PreferencePaneViewController(parent), m_db(db)
{
}

QString ExclusionsPreferencesViewController::preferenceTitle() const
{
    return VTR("Exclusions", "Preferences: Exclusions: Title of the preferences pane.");
}
