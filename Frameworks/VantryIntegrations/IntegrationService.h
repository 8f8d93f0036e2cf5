#pragma once

#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationProject.h"

#include <QString>

#include <functional>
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

    using FetchCompletion = std::function<void(const FetchResult &result)>;

    virtual ~IntegrationService() = default;
    // The integrations' descriptor this service serves.
    virtual QString descriptor() const = 0;
    virtual FetchResult fetchProjects(const VantryDatabase::Integration &integration) = 0;
    // The same for a service that reads off the main thread: completion runs once, on the main
    // thread. By default fetchProjects' answer, at once.
    virtual void fetchProjectsAsynchronously(const VantryDatabase::Integration &integration, FetchCompletion completion)
    {
        completion(fetchProjects(integration));
    }
};

} // namespace VantryIntegrations
