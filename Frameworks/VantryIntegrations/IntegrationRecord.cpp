/*
 * Reads optional values out of an integration's record, with a fallback for each that is missing
 * or unusable.
 */
#include "Frameworks/VantryIntegrations/IntegrationRecord.h"

#include "Frameworks/VantryDatabase/Sync/SyncSettings.h"

namespace VantryIntegrations {

bool IntegrationRecord::isOutdated(const VantryDatabase::Integration &integration)
{
    // A missing or non-numeric version falls back to the supported one and counts as current. With
    // 1 supported, 2 is outdated and 1 is not.
    return integration.configuration.value(QStringLiteral("formatVersion")).toInt(supportedFormatVersion) > supportedFormatVersion;
}

std::optional<QUrl> IntegrationRecord::webAppURL(const VantryDatabase::Integration &integration)
{
    const QString text = integration.configuration.value(QStringLiteral("webAppURL")).toString();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!VantryDatabase::SyncSettings::isWebAddress(url))
        return std::nullopt;
    return url;
}

QString IntegrationRecord::displayTitle(const VantryDatabase::Integration &integration)
{
    // An empty title is treated like a missing one.
    if (integration.title && !integration.title->isEmpty())
        return *integration.title;
    return integration.descriptor;
}

} // namespace VantryIntegrations
