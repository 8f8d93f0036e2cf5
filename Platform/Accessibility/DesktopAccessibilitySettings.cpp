/*
 * Reads the desktop's toolkit accessibility switch and turns it on through GSettings, reporting as
 * an outcome why nothing was written. Both public methods open the settings afresh through
 * interfaceSettings() and treat a null result as a missing setting. The GIO header stands before
 * the Qt ones because it uses "signals" as an identifier, which Qt defines as a macro.
 */
#include <gio/gio.h>

#include "Platform/Accessibility/DesktopAccessibilitySettings.h"

#include "Platform/Foundation/DesktopSettingsStore.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcDesktopAccessibility, "vantry.accessibility.settings")

namespace Platform {

namespace {

const char interfaceSchema[] = "org.gnome.desktop.interface";
const char toolkitAccessibilityKey[] = "toolkit-accessibility";

// The interface settings, only where the installed schema has the key.
DesktopSettingsStore::Settings interfaceSettings()
{
    // GLib aborts the program when a key absent from the schema is read, so callers test the
    // result before any g_settings call.
    return DesktopSettingsStore::open(interfaceSchema, {toolkitAccessibilityKey});
}

} // namespace

DesktopAccessibilitySettings::Outcome DesktopAccessibilitySettings::switchOnToolkitAccessibility()
{
    const DesktopSettingsStore::Settings settings = interfaceSettings();
    if (!settings)
        return Outcome::noSchema;
    if (g_settings_get_boolean(settings.get(), toolkitAccessibilityKey))
        return Outcome::alreadyOn;
    // Asked only while the value is off: a desktop already switched on answers alreadyOn even
    // without a store.
    if (!DesktopSettingsStore::keepsValues()) {
        qCWarning(lcDesktopAccessibility) << "The desktop has no settings store to keep its accessibility setting";
        return Outcome::failed;
    }
    if (!g_settings_is_writable(settings.get(), toolkitAccessibilityKey)) {
        qCWarning(lcDesktopAccessibility) << "The desktop's accessibility setting is locked";
        return Outcome::notWritable;
    }
    const bool accepted = g_settings_set_boolean(settings.get(), toolkitAccessibilityKey, TRUE);
    // The store writes in the background; a write it could not make shows as the old value.
    g_settings_sync();
    // TRUE from the setter does not prove that the value was stored, hence the second read after
    // the sync.
    if (!accepted || !g_settings_get_boolean(settings.get(), toolkitAccessibilityKey)) {
        qCWarning(lcDesktopAccessibility) << "The settings store did not keep the desktop's accessibility setting";
        return Outcome::failed;
    }
    return Outcome::switchedOn;
}

std::optional<bool> DesktopAccessibilitySettings::toolkitAccessibility()
{
    const DesktopSettingsStore::Settings settings = interfaceSettings();
    if (!settings)
        return std::nullopt;
    return bool(g_settings_get_boolean(settings.get(), toolkitAccessibilityKey));
}

} // namespace Platform
