#pragma once

namespace VantryUI {

// A software-update mechanism. Programs installed from a distribution's packages get their
// updates from it and have none.
class Updater {
public:
    virtual ~Updater() = default;
    virtual bool canCheckForUpdates() const = 0;
    // Asked by the user: shows what it finds.
    virtual void checkForUpdates() = 0;
    // Quietly; tells the user only of an update.
    virtual void checkForUpdatesInBackground() = 0;
};

} // namespace VantryUI
