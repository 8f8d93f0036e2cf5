#pragma once

#include <QString>

namespace SoftwareUpdate {

// How an updater talks to the user about a check it was asked for.
class UserDriver {
public:
    virtual ~UserDriver() = default;

    // A check the user asked for found nothing newer than the running version.
    virtual void showUpdateNotFound(const QString &runningVersion) = 0;
};

} // namespace SoftwareUpdate
