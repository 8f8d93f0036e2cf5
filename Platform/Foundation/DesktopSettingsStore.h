#pragma once

#include <initializer_list>
#include <memory>

typedef struct _GSettings GSettings;

namespace Platform {

// The desktop's settings (GSettings), reached without the risks GSettings carries: it ends the
// process on a schema or key it does not know, and without a settings store it keeps written
// values in memory, where they end with the process.
class DesktopSettingsStore {
public:
    DesktopSettingsStore() = delete;

    struct Deleter {
        void operator()(GSettings *settings) const;
    };
    using Settings = std::unique_ptr<GSettings, Deleter>;

    // The settings of schema, only where the installed schema has every one of keys; null
    // otherwise.
    static Settings open(const char *schema, std::initializer_list<const char *> keys);
    // Whether values written now outlast the process.
    static bool keepsValues();
};

} // namespace Platform
