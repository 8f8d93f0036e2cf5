#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryIntegrations {

// The client of one kind of outside service (an issue tracker, a calendar): fetches what an
// integration of its kind offers.
class IntegrationService {
public:
    struct FetchResult {
        std::vector<VantryDatabase::IntegrationProject> projects;
        // Why nothing could be fetched.
        std::optional<QString> error;
    };

    virtual ~IntegrationService() = default;
    // The integrations' descriptor this service serves.
    virtual QString descriptor() const = 0;
    virtual FetchResult fetchProjects(const VantryDatabase::Integration &integration) = 0;
};

} // namespace VantryIntegrations
