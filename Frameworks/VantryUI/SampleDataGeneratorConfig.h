#pragma once

namespace VantryUI {

// What the sample data includes. The integrations' part is handed to their own sample-data
// source, which gives the flags their meaning.
struct SampleDataGeneratorConfig {
    struct Integrations {
        bool includeIntegrations = true;
        bool includeIntegrationProjects = true;
        bool includeCalendarEvents = true;
        bool linkSampleProjects = true;
        bool operator==(const Integrations &) const = default;
    };
    Integrations integrations;
};

} // namespace VantryUI
