#pragma once

#include "Platform/AppKit/SymbolImage.h"

#include <QString>

namespace PreferencesWindow {

// What a pane controller tells the window about itself. The window builds one toolbar item per
// pane from these answers and finds the item again by the identifier.
class PreferencePane {
public:
    virtual ~PreferencePane() = default;

    virtual QString preferenceIdentifier() const = 0;
    virtual QString preferenceTitle() const = 0;
    // May be null; the toolbar item then shows the title alone.
    virtual Platform::SymbolImage preferenceIcon() const = 0;
};

} // namespace PreferencesWindow
