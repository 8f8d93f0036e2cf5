#include "Frameworks/VantryIntegrations/IntegrationsSampleDataSource.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryIntegrations/IntegrationsUpdater.h"
#include "Frameworks/VantryIntegrations/RemindersIntegrationService.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/SampleDataGenerator.h"
#include "Platform/Foundation/Localization.h"

namespace VantryIntegrations {

bool IntegrationsSampleDataSource::generateAllSampleDataIfNeeded(VantryUI::DatabaseWrapper &database)
{
    const auto integrations = VantryUI::SampleDataGenerator::sampleDataGeneratorConfig().integrations;
    // The wrapper puts the framework's default sources first and logs and drops an error.
    return database.generateAllSampleDataIfNeeded({std::make_shared<IntegrationsSampleDataSource>(integrations)});
}

void IntegrationsSampleDataSource::generateSampleData(VantryDatabase::DatabaseMutator &mutator, const QDateTime &)
{
    if (!m_configuration.includeIntegrations)
        return;
    VantryDatabase::Integration integration;
    // A kind the Integrations pane runs here, so that the sample shows as it would for real: the
    // calendar store's task lists.
    integration.descriptor = RemindersIntegrationService::remindersDescriptor;
    integration.title = VTR("Sample Calendar", "Sample Data: Title of the sample calendar integration.");
    // Marked so that the updater never tries to refresh it from an outside service.
    integration.configuration.insert(IntegrationsUpdater::sampleConfigurationKey, true);
    integration = mutator.insertIntegration(integration);
    if (!m_configuration.includeIntegrationProjects)
        return;
    const QStringList titles{
        VTR("Client Meetings", "Sample Data: Title of a sample integration project."),
        VTR("Product Launch", "Sample Data: Title of a sample integration project."),
        VTR("Team Planning", "Sample Data: Title of a sample integration project."),
    };
    for (int i = 0; i < titles.size(); ++i) {
        VantryDatabase::IntegrationProject project;
        project.integrationID = integration.id;
        project.externalID = QStringLiteral("sample-%1").arg(i + 1);
        project.title = titles.at(i);
        mutator.insertIntegrationProject(project);
    }
}

} // namespace VantryIntegrations
