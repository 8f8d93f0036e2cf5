#pragma once

#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryLegacy/PreferencesHolder.h"

#include <QDateTime>
#include <QString>

// Every test of the window starts from a first launch: no stored settings, no pending link.
inline void resetWindowSettings(VantryLegacy::PreferencesHolder &preferences)
{
    for (const QString &key : preferences.defaults().allKeys())
        preferences.removeObject(key);
    PendingInitialDateRange::resetForTesting();
}

// One recorded activity of the application, with its window's title, from start to end.
inline VantryDatabase::Identifier<VantryDatabase::AppActivity> insertWindowActivity(
    VantryDatabase::DatabaseMutator &m, VantryDatabase::Identifier<VantryDatabase::Application> application, const QString &title,
    const QDateTime &start, const QDateTime &end)
{
    VantryDatabase::AppActivity activity;
    activity.applicationID = application;
    activity.windowTitle = title;
    activity.startDate = start;
    activity.endDate = end;
    return m.insertAppActivity(activity).id;
}
