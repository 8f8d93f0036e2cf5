/*
 * Fetches the projects of the chosen integrations, merges them through the adapter and reports one
 * combined result. Each call has its own shared run state, whose counter tells when the last
 * answer is in. One failure does not stop the others. The counter has no lock, so answers must
 * arrive on the calling thread.
 */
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
    struct Run {
        IntegrationsUpdateResult result;
        QStringList failures;
        // Starts at 1 for the loop itself. With two services that answer at once it goes 1, 2, 1,
        // 2, 1, and only the last finishOne() reaches 0; from 0 the first answer would already
        // complete the run.
        int pending = 1;
        Completion completion;
    };
    auto run = std::make_shared<Run>();
    run->completion = completion;
    const auto finishOne = [run] {
        if (--run->pending > 0)
            return;
        if (!run->failures.isEmpty())
            run->result.error = run->failures.join(QLatin1Char('\n'));
        if (run->completion)
            run->completion(run->result);
    };
    for (const VantryDatabase::Integration &integration : m_adapter->listedIntegrations()) {
        const QString identifier = QString::number(integration.id.rawValue);
        // No identifiers means all integrations. Those filtered out here are not reported as
        // skipped.
        if (!identifiers.isEmpty() && !identifiers.contains(identifier))
            continue;
        std::shared_ptr<IntegrationService> service;
        for (const auto &candidate : std::as_const(m_services))
            if (candidate && candidate->descriptor() == integration.descriptor)
                service = candidate;
        // Skipped before the counter is raised, so no finishOne() is owed.
        if (!service || integration.configuration.value(sampleConfigurationKey).toBool()) {
            run->result.skippedIdentifiers << identifier;
            continue;
        }
        // Raised before the call, since the answer may come within it.
        ++run->pending;
        service->fetchProjectsAsynchronously(
            integration, [run, finishOne, adapter = m_adapter, integration, identifier](const IntegrationService::FetchResult &fetched) {
                std::optional<QString> error = fetched.error;
                // Merges only after a successful fetch; a merge error is then reported like a
                // fetch error.
                if (!error)
                    error = adapter->mergeProjects(integration.id, fetched.projects);
                if (error) {
                    run->failures << QStringLiteral("%1: %2").arg(integration.title.value_or(integration.descriptor), *error);
                    qCWarning(lcIntegrationsUpdater).noquote() << "Could not refresh integration" << identifier << ":" << *error;
                } else {
                    run->result.updatedIdentifiers << identifier;
                }
                finishOne();
            });
    }
    // Gives up the loop's own count, which completes the run at once when nothing is pending.
    finishOne();
}

} // namespace VantryIntegrations
