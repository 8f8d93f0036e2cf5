#pragma once

#include <QList>
#include <QString>

namespace VantryLegacy {

// One running VantryHelper process.
struct RunningHelper {
    qint64 processIdentifier = 0;
    QString executablePath;
};

// Control of the helper program from the main application.
class VQHelper {
public:
    VQHelper() = delete;

    // The session-bus name the helper owns while it runs.
    static QString busName();
    // The helper executable that belongs to this build: beside the running program.
    static QString helperExecutablePath();

    // Makes sure the helper can be started (its executable exists); logs when it cannot.
    static bool registerHelper();
    // Starts the helper detached; answers whether the process could be started.
    static bool startHelper();
    // The helpers running for this user: the owner of the helper's bus name, or without a session
    // bus the processes running the helper executable.
    static QList<RunningHelper> runningHelpers();

    // Overrides the helper executable (tests).
    static void setHelperExecutablePathForTesting(const QString &path);
};

} // namespace VantryLegacy
