#pragma once

#include "Vantry/Preferences/Integrations/IntegrationBlueprints.h"

#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include <variant>
#include <vector>

// What the detail area of the integrations pane shows. Equal values keep the shown screen, so an
// edit form survives a refresh that changes nothing.
struct IntegrationsDetailContents {
    struct AddIntegration {
        std::vector<DisplayableIntegrationBlueprint> blueprints;
    };
    struct ConfigureIntegration {
        VantryDatabase::Integration integration;
        IntegrationDescriptor descriptor;
        std::vector<VantryDatabase::IntegrationProject> projects;
        IntegrationStatus status;
    };
    struct UnrecognizedIntegration {
        VantryDatabase::Integration integration;
    };
    struct NoAvailableBlueprints { };

    std::variant<AddIntegration, ConfigureIntegration, UnrecognizedIntegration, NoAvailableBlueprints> value;

    friend bool operator==(const IntegrationsDetailContents &a, const IntegrationsDetailContents &b);
};
