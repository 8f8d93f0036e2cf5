#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;
struct Integration;

// A project of an outside service that an integration offers.
struct IntegrationProject {
    Identifier<IntegrationProject> id;
    Identifier<Integration> integrationID;
    std::optional<QString> externalID;
    std::optional<QString> title;
    bool isHidden = false;

    bool operator==(const IntegrationProject &) const = default;

    static std::vector<IntegrationProject> fetch(const Database &db, Identifier<Integration> forIntegrationWithID, bool skippingHidden);
};

} // namespace VantryDatabase
