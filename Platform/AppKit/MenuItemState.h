#pragma once

#include "Platform/AppKit/ModifierFlags.h"

#include <QString>

namespace Platform {

enum class ControlStateValue { Off = 0, On = 1, Mixed = -1 };

// What one item of an open menu shows, as Menu::simulateOpen() reports it.
struct MenuItemState {
    QString title;
    int tag = 0;
    bool isSeparator = false;
    bool enabled = true;
    ControlStateValue state = ControlStateValue::Off;
    QString keyEquivalent;
    ModifierFlags keyEquivalentModifierMask;
    QString symbolName;
    QString toolTip;
    int indentationLevel = 0;
    bool hasSubmenu = false;
    QString actionName;
};

} // namespace Platform
