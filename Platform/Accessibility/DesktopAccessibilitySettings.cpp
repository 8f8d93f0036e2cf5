#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "Platform/Accessibility/DesktopAccessibilitySettings.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcDesktopAccessibility, "vantry.accessibility.settings")

namespace Platform {

namespace {

const char interfaceSchema[] = "org.gnome.desktop.interface";
const char toolkitAccessibilityKey[] = "toolkit-accessibility";

struct SettingsDeleter {
    void operator()(GSettings *settings) const { g_object_unref(settings); }
};
using SettingsPointer = std::unique_ptr<GSettings, SettingsDeleter>;

// The interface settings, only where the installed schema has the key: GSettings aborts the
// process on a schema or key it does not know.
SettingsPointer interfaceSettings()
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return {};
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
    if (!schema)
        return {};
    SettingsPointer settings;
    if (g_settings_schema_has_key(schema, toolkitAccessibilityKey))
        settings.reset(g_settings_new_full(schema, nullptr, nullptr));
    g_settings_schema_unref(schema);
    return settings;
}

// Without a settings store GSettings keeps values in memory, and they end with the process.
bool storeKeepsValues()
{
    GSettingsBackend *backend = g_settings_backend_get_default();
    const char *kind = G_OBJECT_TYPE_NAME(backend);
    const bool keeps = g_strcmp0(kind, "GMemorySettingsBackend") != 0 && g_strcmp0(kind, "GNullSettingsBackend") != 0;
    g_object_unref(backend);
    return keeps;
}

} // namespace

DesktopAccessibilitySettings::Outcome DesktopAccessibilitySettings::switchOnToolkitAccessibility()
{
    const SettingsPointer settings = interfaceSettings();
    if (!settings)
        return Outcome::noSchema;
    if (g_settings_get_boolean(settings.get(), toolkitAccessibilityKey))
        return Outcome::alreadyOn;
    if (!storeKeepsValues()) {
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
    if (!accepted || !g_settings_get_boolean(settings.get(), toolkitAccessibilityKey)) {
        qCWarning(lcDesktopAccessibility) << "The settings store did not keep the desktop's accessibility setting";
        return Outcome::failed;
    }
    return Outcome::switchedOn;
}

std::optional<bool> DesktopAccessibilitySettings::toolkitAccessibility()
{
    const SettingsPointer settings = interfaceSettings();
    if (!settings)
        return std::nullopt;
    return bool(g_settings_get_boolean(settings.get(), toolkitAccessibilityKey));
}

} // namespace Platform
