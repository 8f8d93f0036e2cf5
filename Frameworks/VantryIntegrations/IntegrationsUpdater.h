#pragma once

#include "Frameworks/VantryIntegrations/IntegrationService.h"
#include "Frameworks/VantryIntegrations/IntegrationsDatabaseAdapter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace VantryIntegrations {

// What one update of integrations did.
struct IntegrationsUpdateResult {
    // The integrations refreshed (their identifiers as text), in the database's order.
    QStringList updatedIdentifiers;
    // Integrations of a kind without a service here, or sample ones: nothing to refresh.
    QStringList skippedIdentifiers;
    // Set when any refresh failed: the failures' descriptions, one per line.
    std::optional<QString> error;
    bool succeeded() const { return !error; }
};

// Refreshes integrations from their outside services. No service can be reached from here
// unless one is given, so by default every integration is skipped and the update succeeds.
class IntegrationsUpdater {
public:
    using Completion = std::function<void(const IntegrationsUpdateResult &result)>;

    // The configuration key that marks an integration as sample data.
    static inline const QString sampleConfigurationKey = QStringLiteral("isSample");

    explicit IntegrationsUpdater(std::shared_ptr<IntegrationsDatabaseAdapter> vantryIntegrationsDatabaseAdapter,
                                 QList<std::shared_ptr<IntegrationService>> services = {});

    // identifiers empty: all integrations. completion runs once, on the main thread, when every
    // service answered: before this returns when all answer at once.
    void updateIntegrations(const QStringList &identifiers, const Completion &completion);

    IntegrationsDatabaseAdapter &adapter() const { return *m_adapter; }

private:
    std::shared_ptr<IntegrationsDatabaseAdapter> m_adapter;
    QList<std::shared_ptr<IntegrationService>> m_services;
};

} // namespace VantryIntegrations
