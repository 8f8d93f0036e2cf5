#pragma once

namespace VantryUI {

// What shows an updater's progress and questions to the user.
class UpdaterUserDriver {
public:
    virtual ~UpdaterUserDriver() = default;
    virtual void showUpdateInProgress(bool inProgress) = 0;
};

} // namespace VantryUI
