#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QString>

#include <optional>

namespace Platform {

// The GNOME Shell extension the tracker ships: GNOME tells other programs nothing of the window
// in front, so the extension tells the tracker (GnomeShellWindowServer) over the session bus.
// The user enables it once; GNOME on Wayland loads a newly installed extension only at the next
// login. The extension comes in two forms from the same code: a script for GNOME 43 and 44, a
// module for 45 and later.
class GnomeShellExtension {
public:
    GnomeShellExtension() = delete;

    static inline const QString uuid = QStringLiteral("vantry-tracker@norvaxel.info");
    // What the extension serves, on GNOME Shell's own connection.
    static inline const QString busName = QStringLiteral("info.norvaxel.VantryHelper.FocusedWindow");
    static inline const QString objectPath = QStringLiteral("/info/norvaxel/VantryHelper/FocusedWindow");
    static inline const QString interfaceName = QStringLiteral("info.norvaxel.VantryHelper.FocusedWindow");
    static inline const QString shellBusName = QStringLiteral("org.gnome.Shell");

    // The oldest shell the extension runs on.
    static constexpr int oldestShellVersion = 43;

    // The files of the extension for a shell of that major version, by file name; nothing for a
    // shell older than oldestShellVersion.
    static QMap<QString, QByteArray> files(int shellMajorVersion);
    // $XDG_DATA_HOME/gnome-shell/extensions/<uuid>, where the shell looks for the user's extensions.
    static QString folder();
    // Writes the files for that shell into folder(), each atomically; false with *error set when
    // one cannot be written.
    static bool install(int shellMajorVersion, QString *error = nullptr);
    // Whether folder() holds exactly the files for that shell.
    static bool isInstalled(int shellMajorVersion);

    // The extension's place in org.gnome.shell enabled-extensions; nothing where the desktop has
    // no such setting.
    static std::optional<bool> isEnabled();
    enum class EnableOutcome { enabled, alreadyEnabled, noSchema, notWritable, failed };
    // Adds the extension to enabled-extensions (and takes it off disabled-extensions), and waits
    // until the settings store has it.
    static EnableOutcome enable();
    // org.gnome.shell disable-user-extensions: the user switched every extension of their own off.
    static bool userExtensionsDisabled();

    // The major version of the running shell (its ShellVersion property); nothing when no shell
    // answers on that bus.
    static std::optional<int> runningShellVersion(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // The major version in a version text such as "43.9" or "45.beta".
    static std::optional<int> majorVersion(const QString &version);
};

} // namespace Platform
