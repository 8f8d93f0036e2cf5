#pragma once

#include "Frameworks/Packages/SoftwareUpdate/UserDriver.h"

namespace SoftwareUpdate {

// Tells the user through an alert.
class AlertUserDriver final : public UserDriver {
public:
    void showUpdateNotFound(const QString &runningVersion) override;
};

} // namespace SoftwareUpdate
