#pragma once

namespace VantryUI {

class ExportSettingsController;

// Told when the user presses the export button.
class ExportSettingsControllerDelegate {
public:
    virtual ~ExportSettingsControllerDelegate() = default;
    virtual void exportButtonPressed(ExportSettingsController &controller) = 0;
};

} // namespace VantryUI
