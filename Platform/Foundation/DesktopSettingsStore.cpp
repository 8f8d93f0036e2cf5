/*
 * Opens GSettings objects only after looking up the schema and its keys, and tells by the default
 * backend's type whether writes persist.
 */
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "Platform/Foundation/DesktopSettingsStore.h"

namespace Platform {

void DesktopSettingsStore::Deleter::operator()(GSettings *settings) const
{
    g_object_unref(settings);
}

DesktopSettingsStore::Settings DesktopSettingsStore::open(const char *schemaName, std::initializer_list<const char *> keys)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return {};
    // TRUE extends the lookup to the parent sources, such as the system's behind the user's.
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaName, TRUE);
    if (!schema)
        return {};
    bool hasKeys = true;
    for (const char *key : keys)
        hasKeys = hasKeys && g_settings_schema_has_key(schema, key);
    Settings settings;
    if (hasKeys)
        settings.reset(g_settings_new_full(schema, nullptr, nullptr));
    // The settings object holds its own reference to the schema, so the one from the lookup is
    // released on both outcomes.
    g_settings_schema_unref(schema);
    return settings;
}

bool DesktopSettingsStore::keepsValues()
{
    GSettingsBackend *backend = g_settings_backend_get_default();
    const char *kind = G_OBJECT_TYPE_NAME(backend);
    const bool keeps = g_strcmp0(kind, "GMemorySettingsBackend") != 0 && g_strcmp0(kind, "GNullSettingsBackend") != 0;
    g_object_unref(backend);
    return keeps;
}

} // namespace Platform
