#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace VantryIntegrations {

// What the integrations pane reads of a stored integration beyond its columns; kept in the
// record's configuration so that versions and sync can carry it.
class IntegrationRecord {
public:
    IntegrationRecord() = delete;

    // The configuration format this version writes and understands.
    static constexpr int supportedFormatVersion = 1;

    // Written by a newer version of the application (a format this one does not know).
    static bool isOutdated(const VantryDatabase::Integration &integration);
    // Where the web app edits the integration; only http(s) addresses count.
    static std::optional<QUrl> webAppURL(const VantryDatabase::Integration &integration);
    // The title the list shows: the stored title, else the kind's identifier text.
    static QString displayTitle(const VantryDatabase::Integration &integration);
};

} // namespace VantryIntegrations
