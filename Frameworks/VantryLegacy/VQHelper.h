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

    // Whether the desktop's accessibility support is on, so that other programs expose their
    // windows: the session bus's org.a11y.Bus object answers IsEnabled of org.a11y.Status. Asked
    // anew on every call (one short bus call); false without a session bus or an answer.
    static bool accessibilityAvailable();
    // Opens the desktop's accessibility settings with the first settings tool found for the
    // running desktop (GNOME, KDE Plasma, Xfce, MATE, Cinnamon, in XDG_CURRENT_DESKTOP's order
    // first). Answers whether a tool was started; logs when none is installed.
    static bool openAccessibilityPreferencePane();

    // Overrides the helper executable (tests).
    static void setHelperExecutablePathForTesting(const QString &path);
    // Test seams: a fixed answer for accessibilityAvailable (nothing restores the bus query), and
    // what starts a settings tool (program, arguments → started).
    static void setAccessibilityAvailableForTesting(std::optional<bool> available);
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setLauncherForTesting(Launcher launcher);
    // Test seam: how a tool's name is looked up on PATH (empty answer: not installed).
    using ExecutableFinder = std::function<QString(const QString &name)>;
    static void setExecutableFinderForTesting(ExecutableFinder finder);
};

} // namespace VantryLegacy
