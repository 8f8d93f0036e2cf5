#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace VantryLegacy {

// One running VantryHelper process.
struct RunningHelper {
    qint64 processIdentifier = 0;
    QString executablePath;
    // The short version of the build the process runs ("2.0.0"), when it can be told: a helper
    // started from this build's executable is of this build's version. Nothing otherwise.
    std::optional<QString> shortVersion;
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
    // Asks a running helper to quit (SIGTERM), after checking that the process still runs the
    // executable it was found with. Answers whether the request was sent.
    static bool terminateHelper(const RunningHelper &helper);

    // The executable a process runs, or nothing when it cannot be told (gone, another user's).
    static std::optional<QString> getPathForProcess(qint64 processIdentifier);
    // The identifier under which the helper finds the main application to open it.
    static QString mainAppBundleIdentifierForLaunching();

    // Whether other programs can be read: the accessibility bus answers (the session bus's
    // org.a11y.Bus gives its address) and applications are asked to expose their trees
    // (org.a11y.Status IsEnabled). Asked anew on every call; false without a session bus or an
    // answer.
    static bool accessibilityAvailable();
    // The desktop has no settings pane that grants this, so the offer's button switches the
    // desktop's accessibility support on for applications itself: IsEnabled at once, for the
    // programs started from now on, and the desktop's lasting setting (GSettings
    // toolkit-accessibility, where that schema exists), for later sessions. Never the screen
    // reader. Records that the user asked for it, whatever the outcome. Answers whether IsEnabled
    // is on now.
    static bool openAccessibilityPreferencePane();
    // Once the user has asked for it, each start of the tracker turns IsEnabled on again, before
    // anything is read (another program or the user may have turned it off since). Answers
    // whether the user had asked for it; does nothing otherwise.
    static bool switchOnAccessibilityIfAccepted();
    // Whether the user has asked for accessibility support, kept in the helper's defaults.
    static bool accessibilityAccepted();
    static inline const QString accessibilityAcceptedKey = QStringLiteral("VQHelper_accessibilityForApplicationsAccepted");

    // Overrides the helper executable (tests).
    static void setHelperExecutablePathForTesting(const QString &path);
    // Test seams: a fixed answer for accessibilityAvailable (nothing restores the bus query), and
    // what switches the desktop's accessibility on (nothing restores the real switch).
    static void setAccessibilityAvailableForTesting(std::optional<bool> available);
    using AccessibilitySwitch = std::function<bool()>;
    static void setAccessibilitySwitchForTesting(AccessibilitySwitch accessibilitySwitch);
};

} // namespace VantryLegacy
