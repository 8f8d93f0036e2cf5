#pragma once

#include "Frameworks/VantryUI/SampleDataGeneratorConfig.h"
#include "Frameworks/VantryUI/SampleDataSource.h"

namespace VantryIntegrations {

// The integrations' part of the sample data: a sample calendar integration and the projects it
// offers. Calendar events and links to the sample projects have no storage in this database, so
// those two flags add nothing here.
class IntegrationsSampleDataSource final : public VantryUI::SampleDataSource {
public:
    explicit IntegrationsSampleDataSource(VantryUI::SampleDataGeneratorConfig::Integrations configuration)
        : m_configuration(configuration) {}

    const VantryUI::SampleDataGeneratorConfig::Integrations &configuration() const { return m_configuration; }

    QString name() const override { return QStringLiteral("integrations"); }
    void generateSampleData(VantryDatabase::DatabaseMutator &mutator, const QDateTime &now) override;

private:
    VantryUI::SampleDataGeneratorConfig::Integrations m_configuration;
};

} // namespace VantryIntegrations
