#include "Frameworks/VantryIntegrations/IntegrationsUpdater.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIntegrationsUpdater, "vantry.integrations")

namespace VantryIntegrations {

IntegrationsUpdater::IntegrationsUpdater(std::shared_ptr<IntegrationsDatabaseAdapter> vantryIntegrationsDatabaseAdapter,
                                         QList<std::shared_ptr<IntegrationService>> services)
    : m_adapter(std::move(vantryIntegrationsDatabaseAdapter)), m_services(std::move(services))
{
}

void IntegrationsUpdater::updateIntegrations(const QStringList &identifiers, const Completion &completion)
{
    IntegrationsUpdateResult result;
    QStringList failures;
    for (const VantryDatabase::Integration &integration : m_adapter->listedIntegrations()) {
        const QString identifier = QString::number(integration.id.rawValue);
        if (!identifiers.isEmpty() && !identifiers.contains(identifier))
            continue;
        std::shared_ptr<IntegrationService> service;
        for (const auto &candidate : std::as_const(m_services))
            if (candidate && candidate->descriptor() == integration.descriptor)
                service = candidate;
        if (!service || integration.configuration.value(sampleConfigurationKey).toBool()) {
            result.skippedIdentifiers << identifier;
            continue;
        }
        const IntegrationService::FetchResult fetched = service->fetchProjects(integration);
        std::optional<QString> error = fetched.error;
        if (!error)
            error = m_adapter->mergeProjects(integration.id, fetched.projects);
        if (error) {
            failures << QStringLiteral("%1: %2").arg(integration.title.value_or(integration.descriptor), *error);
            qCWarning(lcIntegrationsUpdater).noquote() << "Could not refresh integration" << identifier << ":" << *error;
        } else {
            result.updatedIdentifiers << identifier;
        }
    }
    if (!failures.isEmpty())
        result.error = failures.join(QLatin1Char('\n'));
    if (completion)
        completion(result);
}

} // namespace VantryIntegrations
