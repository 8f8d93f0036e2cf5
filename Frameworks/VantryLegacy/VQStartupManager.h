#pragma once

#include <QString>
#include <QStringList>

namespace VantryLegacy {

// Whether the helper starts at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// VantryHelper.desktop, that runs this build's helper executable (VQHelper::helperExecutablePath).
// An entry of the same name in a system folder ($XDG_CONFIG_DIRS/autostart) counts too unless the
// user's entry masks it.
class VQStartupManager {
public:
    VQStartupManager() = delete;

    static QString autostartFileName(); // "VantryHelper.desktop"
    static QString userAutostartPath();
    // The system folders' entries of that name, most important first.
    static QStringList systemAutostartPaths();

    // Whether an entry that is not switched off starts the helper at login.
    static bool shouldStartAtLogin();
    // true writes the user's entry for this build's helper; false removes it, or, when a system
    // entry would still start the helper, writes a user entry that switches it off. Answers
    // whether the entry now says what was asked.
    static bool setShouldStartAtLogin(bool start);
    // The same under the names the preferences window binds.
    static bool shouldStartHelperAtLogin() { return shouldStartAtLogin(); }
    static bool setShouldStartHelperAtLogin(bool start) { return setShouldStartAtLogin(start); }

    // Points a user entry that is switched on but runs another program (an older build's helper,
    // one that no longer exists, an Exec line that cannot be read) at this build's helper. Leaves
    // a switched-off entry, a missing entry and an entry that is already right alone, and also
    // does nothing while this build's helper is not there to be started. Answers true only when
    // it rewrote the entry, so that the caller restarts the running helpers.
    static bool migrateInvalidHelperLoginItems();
};

} // namespace VantryLegacy
