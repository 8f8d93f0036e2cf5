#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace Platform {

// The one table that maps the ids Linux gives well-known applications (desktop-file ids,
// Flatpak ids, Snap names) to the identifiers the rest of the system knows those applications
// by, so an extractor or list written for an identifier also finds the application here.
class ApplicationAliases {
public:
    ApplicationAliases() = delete;

    // The identifier for a Linux id ("google-chrome" → "com.google.Chrome"). The id may carry a
    // ".desktop" suffix. Exact match first, then letter case ignored. Nothing for an id outside
    // the table, whose identifier is the id itself.
    static std::optional<QString> bundleIdentifier(const QString &linuxId);

    // The Linux ids that map to bundleIdentifier, in table order.
    static QStringList linuxIds(const QString &bundleIdentifier);

    struct Alias {
        const char *linuxId;
        const char *bundleIdentifier;
    };
    static std::span<const Alias> table();
};

} // namespace Platform
