#pragma once

#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/VantryLegacy/PreferencesHolder.h"

// Every test of the window starts from a first launch: no stored settings, no pending link.
inline void resetWindowSettings(VantryLegacy::PreferencesHolder &preferences)
{
    for (const QString &key : preferences.defaults().allKeys())
        preferences.removeObject(key);
    PendingInitialDateRange::resetForTesting();
}
