#pragma once

#include "Frameworks/VantryUI/SampleDataGeneratorConfig.h"
#include "Frameworks/VantryUI/SampleDataSource.h"

namespace VantryUI {
class DatabaseWrapper;
}

namespace VantryIntegrations {

// The integrations' part of the sample data: a sample integration of the reminders kind and the
// projects it offers. Calendar events and links to the sample projects have no storage in this database, so
// those two flags add nothing here.
class IntegrationsSampleDataSource final : public VantryUI::SampleDataSource {
public:
    explicit IntegrationsSampleDataSource(VantryUI::SampleDataGeneratorConfig::Integrations configuration) : m_configuration(configuration)
    {
    }

    const VantryUI::SampleDataGeneratorConfig::Integrations &configuration() const { return m_configuration; }

    // The one sample-data generation of both programs' start-up: the framework's default
    // sources, then this source with the integrations' part of the generator's configuration.
    // Generates only into a new database; an error is logged and dropped. Answers whether it
    // generated.
    static bool generateAllSampleDataIfNeeded(VantryUI::DatabaseWrapper &database);

    QString name() const override { return QStringLiteral("integrations"); }
    void generateSampleData(VantryDatabase::DatabaseMutator &mutator, const QDateTime &now) override;

private:
    VantryUI::SampleDataGeneratorConfig::Integrations m_configuration;
};

} // namespace VantryIntegrations
